// Fuzzes update_path and the path-list splitting of Osint: no input may
// crash them, a path without ".." steps and without a key comes back as it
// went in, and splitting never yields an empty entry.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "os/env.hpp"
#include "paths/osint.hpp"
#include "paths/relocation.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0)
    return 0;
  const unsigned Mode = Data[0];
  std::string Text(reinterpret_cast<const char *>(Data + 1), Size - 1);
  std::string Path = Text.substr(0, Text.find('\0'));

  static bool Once = [] {
    set_std_prefix("/inst", 5);
    Os::Setenv("FZ_ROOT", "@FZ/loop");
    Os::Setenv("FZV", "$FZV");
    return true;
  }();
  (void)Once;

  targetm_common.always_strip_dotdot = (Mode & 1) != 0;
  const char *Keys[] = {nullptr, "RUZ", "FZ", "$FZV", "$HOME"};
  const char *Key = Keys[(Mode >> 1) % 5];
  char *R = update_path(Path.c_str(), Key);
  if (R == nullptr)
    std::abort();
  if (Key == nullptr && Path.find("..") == std::string::npos && Path != R)
    std::abort();
  std::free(R);

  Osint::Get_Next_Dir_In_Path_Init(Text);
  size_t Total = 0;
  while (Types::String_Ptr D = Osint::Get_Next_Dir_In_Path(Text)) {
    if (D->empty() || D->find(':') != std::string::npos)
      std::abort();
    Total += D->size() + 1;
    if (Total > Text.size() + 1)
      std::abort();
  }
  std::string N = Osint::Normalize_Directory_Name(Path);
  if (N.empty() || N.back() != '/')
    std::abort();
  return 0;
}
