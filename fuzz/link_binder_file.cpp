// Fuzzes the link driver's reader of the object and option list at the end
// of a bound body. The first byte chooses the mode (bit 0 an object list
// file required, as "-f" asks; bit 1 no run path, as "-R" asks); the rest
// is the body's text. The reader runs in a scratch directory, where it may
// make its response file; its error exit throws here. No input may crash
// the reader, and the objects that went into a response file are the
// file's lines.

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/opt.hpp"
#include "tools/link/zorvlink.hpp"

namespace {

struct Failed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Throw(std::string_view Message) {
  throw Failed(std::string(Message));
}

std::string Dir, Back;

void Set_Up() {
  Zorvlink::Exit_With_Error_Hook = &Throw;
  char Template[] = "/tmp/link_binder_file_fuzz.XXXXXX";
  char Here[PATH_MAX];
  if (mkdtemp(Template) == nullptr || getcwd(Here, sizeof Here) == nullptr)
    std::abort();
  Dir = Template;
  Back = Here;
}

// The reader makes its response file in the current directory.
struct In_Scratch {
  In_Scratch() {
    if (chdir(Dir.c_str()) != 0)
      std::abort();
  }
  ~In_Scratch() {
    if (chdir(Back.c_str()) != 0)
      std::abort();
  }
};

void Check(const Zorvlink::Binder_File_Tables &T) {
  if (T.Tname.empty())
    return;
  std::ifstream In(Dir + "/" + T.Tname, std::ios::binary);
  std::ostringstream Text;
  Text << In.rdbuf();
  std::string Expected;
  for (const std::string &O : T.Response_File_Objects)
    Expected += Zorvlink::Response_File_Line(O);
  if (Text.str() != Expected)
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  static const bool Ready = (Set_Up(), true);
  (void)Ready;
  if (Size == 0)
    return 0;
  const std::string Body = Dir + "/b~main.adb";
  std::ofstream(Body, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char *>(Data + 1), static_cast<std::streamsize>(Size - 1));
  Opt::Run_Path_Option = (Data[0] & 2) == 0;
  In_Scratch Here;
  Zorvlink::Reset_Binder_File_Tables((Data[0] & 1) != 0);
  try {
    Zorvlink::Process_Binder_File(Body);
    Check(Zorvlink::Binder_File_Read());
  } catch (const Failed &) {
  }
  Zorvlink::Reset_Binder_File_Tables(false);
  return 0;
}
