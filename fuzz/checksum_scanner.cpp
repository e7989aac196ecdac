// Fuzzes the silent scanner behind the source checksums of the library
// information checks: the input is a source file, scanned to its end under
// every wide-character encoding method. No input may crash the scanner or
// read outside the text, and a file gives the same checksum every time it
// is scanned.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/csets.hpp"
#include "core/opt.hpp"
#include "core/snames.hpp"
#include "core/widechar.hpp"
#include "fuzz/fuzz_tables.hpp"
#include "scan/ali_util_checksum.hpp"
#include "scan/sinput.hpp"

namespace {

std::string Path;

void Set_Up() {
  Csets::Initialize();
  Snames::Initialize();
}

void First_Set_Up() {
  char Template[] = "/tmp/checksum_fuzz.XXXXXX";
  if (mkdtemp(Template) == nullptr) std::abort();
  Path = std::string(Template) + "/source.adb";
  Set_Up();
}

Types::Word Checksum_Of_File() {
  Types::Word Checksum = 0;
  if (!Ali::Util::Scan_File_Checksum(Path, Checksum)) std::abort();
  return Checksum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  static const bool Ready = (First_Set_Up(), true);
  (void)Ready;
  Fuzz_Tables::Bound_Names(Set_Up);
  std::ofstream(Path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char *>(Data), static_cast<std::streamsize>(Size));
  for (Widechar::WC_Encoding_Method M = Widechar::WCEM_Hex; M <= Widechar::WCEM_Brackets; ++M) {
    Opt::Wide_Character_Encoding_Method = M;
    // Each scan loads the file into the text space afresh.
    Sinput::Initialize();
    const Types::Word First = Checksum_Of_File();
    Sinput::Initialize();
    if (Checksum_Of_File() != First) std::abort();
  }
  Sinput::Initialize();
  return 0;
}
