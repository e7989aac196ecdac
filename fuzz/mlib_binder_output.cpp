// Fuzzes the reader of the object and option list of a bound body: the
// input is the body's text. No input may crash the reader; a text without
// a complete list ends in the failure routine, which throws here.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "build/lib/mlib.hpp"
#include "build/lib/mlib_prj.hpp"

namespace {

struct Failed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Throw(std::string_view Message) {
  throw Failed(std::string(Message));
}

const std::string &Body_File() {
  static const std::string Name = "mlib-fuzz-" + std::to_string(::getpid()) + ".adb";
  return Name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  Mlib::Fail = &Throw;
  std::FILE *F = std::fopen(Body_File().c_str(), "wb");
  if (F == nullptr)
    return 0;
  std::fwrite(Data, 1, Size, F);
  std::fclose(F);
  Mlib::Prj::Reset_Tables();
  try {
    Mlib::Prj::Process_Binder_File(Body_File());
  } catch (const Failed &) {
  }
  for (Types::Int J = 1; J <= Mlib::Prj::Opts.Last(); ++J)
    if (Mlib::Prj::Opts[J].size() > 999)
      __builtin_trap();
  std::remove(Body_File().c_str());
  return 0;
}
