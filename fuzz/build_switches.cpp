// Fuzzes the readers of switch texts and project search paths. The first
// byte chooses the reader: 0 the normalisation of compiler switches, 1 the
// project search path from VQO_PROJECT_PATH, 2 the same from a project path
// file. No input may crash them; a normalised switch begins with "-" (a
// front-end one with "-zorv"), and the initialised path begins with ".".

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "os/env.hpp"
#include "paths/switch_m.hpp"
#include "project/env/prj_env.hpp"

namespace {

void Normalize(const std::string &Text) {
  Switch::M::Argument_List_Access List;
  Types::Nat Last = 0;
  Switch::M::Normalize_Compiler_Switches(Text, List, Last);
  if (Last < 0 || (Last > 0 && (!List || static_cast<std::size_t>(Last) > List->size())))
    std::abort();
  const bool Front_End = Text.size() >= 5 && Text.compare(1, 4, "zorv") == 0;
  for (Types::Nat I = 0; I < Last; ++I) {
    const std::string &S = *(*List)[static_cast<std::size_t>(I)];
    if (S.empty() || S[0] != '-' || (Front_End && S.compare(0, 5, "-zorv") != 0))
      std::abort();
  }
}

void Search_Path(const std::string &Text, bool From_File) {
  static const std::string File = "build_switches_fuzz." + std::to_string(getpid()) + ".txt";
  Os::Unsetenv("VQO_PROJECT_PATH_FILE");
  Os::Unsetenv("VQO_PROJECT_PATH");
  Os::Unsetenv("ADA_PROJECT_PATH");
  if (From_File) {
    std::ofstream(File, std::ios::binary) << Text;
    Os::Setenv("VQO_PROJECT_PATH_FILE", File);
  } else if (Text.find('\0') == std::string::npos) {
    Os::Setenv("VQO_PROJECT_PATH", Text);
  }
  Prj::Env::Project_Search_Path P;
  Prj::Env::Initialize_Default_Project_Path(P, "-");
  if (Prj::Env::Get_Path(P).empty() || Prj::Env::Get_Path(P)[0] != '.')
    std::abort();
  if (From_File)
    std::remove(File.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  if (Size == 0)
    return 0;
  const std::string Text(reinterpret_cast<const char *>(Data) + 1, Size - 1);
  switch (Data[0] % 3) {
  case 0: Normalize(Text); break;
  case 1: Search_Path(Text, false); break;
  default: Search_Path(Text, true); break;
  }
  return 0;
}
