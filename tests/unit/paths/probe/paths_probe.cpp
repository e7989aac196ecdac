// Prints what a program of the toolset finds about its installation: the
// installation directory, the runtime directories and the default search
// paths. Run from a copied or moved tree by the unit tests.

#include <cstdio>
#include <string>

#include "core/opt.hpp"
#include "os/command_line.hpp"
#include "paths/osint.hpp"

int main(int argc, char **argv) {
  Os::Initialize_Command_Line(argc, argv);
  std::printf("prefix=%s\n", Osint::Executable_Prefix().c_str());
  std::printf("include=%s\n", Osint::Include_Dir_Default_Prefix().c_str());
  std::printf("object=%s\n", Osint::Object_Dir_Default_Prefix().c_str());
  std::string Name = "Main.ADB";
  Osint::Canonical_Case_File_Name(Name);
  std::printf("case=%s\n", Name.c_str());
  for (int J = 1; J < argc; ++J) {
    std::string Arg = argv[J];
    if (Arg.rfind("--RTS=", 0) == 0) {
      std::string Value = Arg.substr(6);
      auto Src = Osint::Get_RTS_Search_Dir(Value, Osint::Search_File_Type::Include);
      auto Lib = Osint::Get_RTS_Search_Dir(Value, Osint::Search_File_Type::Objects);
      std::printf("rts-src=%s\n", Src ? Src->c_str() : "(none)");
      std::printf("rts-lib=%s\n", Lib ? Lib->c_str() : "(none)");
    }
  }
  Osint::Add_Default_Search_Dirs();
  for (int J = 1; J < Osint::Src_Search_Directories_Count(); ++J)
    std::printf("src=%s\n", Osint::Src_Search_Directory(J).c_str());
  for (int J = 1; J < Osint::Lib_Search_Directories_Count(); ++J)
    std::printf("obj=%s\n", Osint::Lib_Search_Directory(J).c_str());
  return 0;
}
