// makeutl-check: runs the shared messages and exit routines of the
// project-aware tools as a tool would, for the program tests.
//
//   makeutl-check [SWITCH...] ACTION [ARG...]
//
// Switches before the action: "-X..." is tried as an external assignment,
// "--temp=FILE" creates FILE and records it as a temporary file of the
// project tree, "--config-temp=FILE" creates FILE as the generated
// configuration pragmas file of a project of the tree, "--include-path-
// file=FILE" names FILE in ADA_PRJ_INCLUDE_FILE as the tree's current
// include path file; any other switch goes to the build tool's switch
// scanner, and one that is no build switch is reported as passed on.
//
// Actions: finish CODE [MESSAGE], fail [MESSAGE], inform NAME|- MESSAGE,
// verbose N1 S1 N2|- S2 PREFIX LEVEL, prefix, path NAME.
// At the end the value of ADA_PRJ_INCLUDE_FILE is written on standard
// error when it is set.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "build/util/makeutl.hpp"
#include "build/util/switch_m.hpp"
#include "core/namet.hpp"
#include "core/output.hpp"
#include "os/command_line.hpp"
#include "os/env.hpp"
#include "project/model/prj.hpp"
#include "project/model/prj_ext.hpp"

namespace {

using Osint::Exit_Code_Type;

void Report_Include_Path_File() {
  if (auto V = Os::Getenv(Osint::Project_Include_Path_File))
    std::cerr << Osint::Project_Include_Path_File << "=" << *V << std::endl;
}

[[noreturn]] void Usage(const std::string &Why) {
  std::cerr << "makeutl-check: " << Why << std::endl;
  std::exit(2);
}

Exit_Code_Type Code_Of(const std::string &S) {
  if (S == "success") return Exit_Code_Type::E_Success;
  if (S == "warnings") return Exit_Code_Type::E_Warnings;
  if (S == "no-code") return Exit_Code_Type::E_No_Code;
  if (S == "no-compile") return Exit_Code_Type::E_No_Compile;
  if (S == "errors") return Exit_Code_Type::E_Errors;
  if (S == "fatal") return Exit_Code_Type::E_Fatal;
  Usage("unknown exit code " + S);
}

Opt::Verbosity_Level_Type Level_Of(const std::string &S) {
  if (S == "none") return Opt::Verbosity_Level_Type::None;
  if (S == "low") return Opt::Verbosity_Level_Type::Low;
  if (S == "medium") return Opt::Verbosity_Level_Type::Medium;
  if (S == "high") return Opt::Verbosity_Level_Type::High;
  Usage("unknown level " + S);
}

Types::Name_Id Name_Or_None(const std::string &S) {
  return S == "-" ? Types::No_Name : Namet::Name_Find(S);
}

void Create(const std::string &File) { std::ofstream(File) << "temporary\n"; }

} // namespace

int main(int argc, char **argv) {
  Os::Initialize_Command_Line(argc, argv);
  std::atexit(Report_Include_Path_File);

  Prj::Project_Tree_Ref Tree = Prj::New_Project_Tree(true);
  Prj::Initialize(Tree);
  Prj::Env::Project_Search_Path Project_Path;
  Prj::Ext::External_References External;
  Prj::Ext::Initialize(External);

  std::vector<std::string> Args(argv + 1, argv + argc);
  std::size_t I = 0;
  for (; I < Args.size() && !Args[I].empty() && Args[I][0] == '-'; ++I) {
    const std::string &A = Args[I];
    if (A.starts_with("-X")) {
      const bool Recorded = Makeutl::Is_External_Assignment(External, A);
      std::cout << (Recorded ? "external assignment: " : "no external assignment: ") << A
                << std::endl;
    } else if (A.starts_with("--temp=")) {
      Create(A.substr(7));
      Prj::Record_Temp_File(Tree->Shared, Namet::Name_Find(A.substr(7)));
    } else if (A.starts_with("--config-temp=")) {
      Create(A.substr(14));
      Prj::Project_Id P = Prj::New_Project(Prj::Project_Qualifier::Standard);
      P->Config_File_Name = Namet::Name_Find(A.substr(14));
      P->Config_File_Temp = true;
      Tree->Projects = new Prj::Project_List_Element{P, false, Tree->Projects};
    } else if (A.starts_with("--include-path-file=")) {
      Create(A.substr(20));
      Prj::Set_Path_File_Var(Osint::Project_Include_Path_File, A.substr(20));
      Prj::Set_Current_Source_Path_File_Of(Tree->Shared, Namet::Name_Find(A.substr(20)));
    } else {
      bool Success = false;
      Switch::M::Scan_Make_Switches(Project_Path, A, Success);
      if (!Success)
        std::cout << "passed on: " << A << std::endl;
    }
  }
  if (Project_Path.Path)
    std::cout << "project path: " << *Project_Path.Path << std::endl;
  if (I == Args.size())
    Usage("no action");

  const std::string Action = Args[I++];
  auto Arg = [&](std::size_t K) -> std::string {
    if (I + K >= Args.size())
      Usage("missing argument of " + Action);
    return Args[I + K];
  };
  auto Optional_Arg = [&](std::size_t K) { return I + K < Args.size() ? Args[I + K] : ""; };

  if (Action == "finish") {
    Makeutl::Finish_Program(Tree, Code_Of(Arg(0)), Optional_Arg(1));
  } else if (Action == "fail") {
    Makeutl::Fail_Program(Tree, Optional_Arg(0));
  } else if (Action == "inform") {
    Makeutl::Inform(Name_Or_None(Arg(0)), Arg(1));
  } else if (Action == "verbose") {
    Makeutl::Verbose_Msg(Name_Or_None(Arg(0)), Arg(1), Name_Or_None(Arg(2)), Arg(3), Arg(4),
                         Level_Of(Arg(5)));
  } else if (Action == "prefix") {
    std::cout << "prefix: [" << Makeutl::Executable_Prefix_Path() << "]" << std::endl;
  } else if (Action == "path") {
    std::cout << Makeutl::Path_Or_File_Name(Namet::Name_Find(Arg(0))) << std::endl;
  } else {
    Usage("unknown action " + Action);
  }
  Output::Flush_Buffer();
  Prj::Free(Tree);
  return 0;
}
