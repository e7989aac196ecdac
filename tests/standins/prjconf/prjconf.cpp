// prjconf: parses and processes a project file with its configuration and
// shows what a user of a project-aware tool sees: the messages, then for
// every project of the tree the configuration it received (target, default
// language, compiler driver and naming scheme of Ada) and its sources, and
// the status.
//
//   prjconf [options] <project file>
//     -aP<dir>, -aP <dir>   add a directory to the project search path
//     -X<name>=<value>      an external reference
//     -vP0, -vP1, -vP2      project verbosity
//     -v, -q                verbose or quiet output
//     -p                    create missing object directories
//     --subdirs=<dir>       subdirectory of the object directories
//     --source-info=<file>  the source info file of the tree
//   By default the project goes through the tools' parse entry, with the
//   built-in configuration. These options go through the entry that finds
//   or generates a configuration project file instead:
//     --config-file=<name>  the configuration project file ("" for the
//                           default name)
//     --autoconf            a target mismatch regenerates the configuration
//     --generate            a missing configuration file may be generated
//     --target=<t>          the target requested
//     --host=<h>            the normalised host name
//     --default-config      the built-in configuration when no file is used
//     --obj-dirs=<error|warning|silent>  missing object directories
//
// Exit status 0 when a processed project resulted, 1 when parsing or
// processing failed, 4 when a configuration failure ended the run, 2 for a
// bad command line, 3 for an internal error.

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "tests/standins/prj_startup.hpp"
#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "os/command_line.hpp"
#include "paths/osint.hpp"
#include "project/env/prj_conf.hpp"
#include "project/env/prj_env.hpp"
#include "project/model/prj.hpp"
#include "project/model/prj_ext.hpp"
#include "project/parser/prj_pars.hpp"
#include "project/parser/prj_tree.hpp"
#include "project/proc/prj_util.hpp"
#include "scan/errutil.hpp"
#include "scan/sinput.hpp"

namespace {

[[noreturn]] void Usage(const std::string &Why) {
  std::cerr << "prjconf: " << Why << "\n"
            << "usage: prjconf [-aP<dir>] [-X<name>=<value>] [options] <project file>\n";
  std::exit(2);
}

std::string Text(Types::Name_Id N) {
  if (N == Types::No_Name)
    return "<none>";
  std::string Quoted = "\"";
  Quoted += Namet::Name_Spelling(N);
  Quoted += '"';
  return Quoted;
}

// The configuration values a project ended with, one line each when set.
void Print_Configuration(Prj::Project_Id P, const Prj::Shared_Project_Tree_Data *S,
                         const std::string &Indent) {
  using Prj::Util::Value_Of;
  for (const auto &[Name, Label] : {std::pair{Snames::Name_Target, "target"},
                                    std::pair{Snames::Name_Default_Language, "default_language"}}) {
    const Prj::Variable_Value V = Value_Of(Name, Prj::Util::In_Variables{P->Decl.Attributes}, S);
    if (V.Kind == Prj::Variable_Kind::Single && !V.Default)
      std::cout << Indent << "  " << Label << " " << Text(V.Value) << "\n";
  }
  const struct {
    Types::Name_Id Package, Attribute;
    const char *Label;
    bool Indexed;
  } Items[] = {
      {Snames::Name_Compiler, Snames::Name_Driver, "compiler driver", true},
      {Snames::Name_Naming, Snames::Name_Spec_Suffix, "naming spec_suffix", true},
      {Snames::Name_Naming, Snames::Name_Body_Suffix, "naming body_suffix", true},
      {Snames::Name_Naming, Snames::Name_Dot_Replacement, "naming dot_replacement", false},
      {Snames::Name_Naming, Snames::Name_Casing, "naming casing", false},
  };
  for (const auto &I : Items) {
    const Prj::Package_Id Pkg = Value_Of(I.Package, Prj::Util::In_Packages{P->Decl.Packages}, S);
    if (Pkg == Prj::No_Package)
      continue;
    const Prj::Variable_Value V =
        I.Indexed
            ? Value_Of(Snames::Name_Ada, 0, I.Attribute, Prj::Util::In_Package{Pkg}, S)
            : Value_Of(I.Attribute, Prj::Util::In_Variables{S->Packages[Pkg].Decl.Attributes}, S);
    if (V.Kind == Prj::Variable_Kind::Single && !V.Default)
      std::cout << Indent << "  " << I.Label << (I.Indexed ? " (ada) " : " ") << Text(V.Value)
                << "\n";
  }
  for (Prj::Language_Ptr L = P->Languages; L != Prj::No_Language_Index; L = L->Next)
    for (Prj::Source_Id Src = L->First_Source; Src != Prj::No_Source; Src = Src->Next_In_Lang)
      std::cout << Indent << "  source " << Namet::Name_Spelling(Src->File) << " ("
                << Namet::Name_Spelling(L->Name) << ")\n";
}

void Print_Tree(Prj::Project_Tree_Ref Tree, const std::string &Indent) {
  for (Prj::Project_List L = Tree->Projects; L != nullptr; L = L->Next) {
    const Prj::Project_Id P = L->Project;
    std::cout << Indent
              << (P->Qualifier == Prj::Project_Qualifier::Configuration ? "configuration " : "")
              << "project " << Namet::Name_Spelling(P->Display_Name) << "\n";
    if (P->Qualifier == Prj::Project_Qualifier::Configuration)
      continue;
    Print_Configuration(P, Tree->Shared, Indent);
    if (Prj::Is_Aggregate_Qualifier(P->Qualifier))
      for (Prj::Aggregated_Project_List A = P->Aggregated_Projects; A != nullptr; A = A->Next)
        if (A->Tree != Prj::No_Project_Tree && A->Tree != Tree)
          Print_Tree(A->Tree, Indent + "    ");
  }
}

} // namespace

int main(int Argc, char **Argv) {
  Start_Project_Test_Driver(Argc, Argv);

  Prj::Tree::Environment Env;
  Prj::Tree::Initialize(Env, Prj::Zorvmake_Flags);
  std::string File;
  bool Full_Entry = false, Autoconf = false, Generate = false, Default_Config = false;
  std::string Config_File, Target, Host, Source_Info;

  for (int J = 1; J < Argc; ++J) {
    const std::string A = Argv[J];
    auto Value = [&](const std::string &Prefix) { return A.substr(Prefix.size()); };
    auto Has = [&](const std::string &Prefix) { return A.rfind(Prefix, 0) == 0; };
    if (A == "-aP") {
      if (++J >= Argc)
        Usage("-aP needs a directory");
      Prj::Env::Add_Directories(Env.Project_Path, Argv[J]);
    } else if (Has("-aP")) {
      Prj::Env::Add_Directories(Env.Project_Path, Value("-aP"));
    } else if (Has("-X")) {
      if (!Prj::Ext::Check(Env.External, Value("-X")))
        Usage("invalid external reference " + A);
    } else if (A == "-vP0" || A == "-vP1" || A == "-vP2") {
      Prj::Pars::Set_Verbosity(A[3] == '0'   ? Prj::Verbosity::Default
                               : A[3] == '1' ? Prj::Verbosity::Medium
                                             : Prj::Verbosity::High);
    } else if (A == "-v") {
      Opt::Verbose_Mode = true;
    } else if (A == "-q") {
      Opt::Quiet_Output = true;
    } else if (A == "-p") {
      Opt::Setup_Projects = true;
    } else if (Has("--subdirs=")) {
      Prj::Subdirs = std::make_shared<std::string>(Value("--subdirs="));
    } else if (Has("--source-info=")) {
      Source_Info = Value("--source-info=");
    } else if (Has("--config-file=")) {
      Full_Entry = true;
      Config_File = Value("--config-file=");
    } else if (A == "--autoconf") {
      Full_Entry = Autoconf = true;
    } else if (A == "--generate") {
      Full_Entry = Generate = true;
    } else if (A == "--default-config") {
      Full_Entry = Default_Config = true;
    } else if (Has("--target=")) {
      Full_Entry = true;
      Target = Value("--target=");
    } else if (Has("--host=")) {
      Full_Entry = true;
      Host = Value("--host=");
    } else if (Has("--obj-dirs=")) {
      const std::string M = Value("--obj-dirs=");
      if (M == "error")
        Env.Flags.Require_Obj_Dirs = Prj::Error_Warning::Error;
      else if (M == "warning")
        Env.Flags.Require_Obj_Dirs = Prj::Error_Warning::Warning;
      else if (M == "silent")
        Env.Flags.Require_Obj_Dirs = Prj::Error_Warning::Silent;
      else
        Usage("unknown --obj-dirs mode " + M);
    } else if (!A.empty() && A[0] == '-') {
      Usage("unknown option " + A);
    } else if (File.empty()) {
      File = A;
    } else {
      Usage("only one project file may be given");
    }
  }
  if (File.empty())
    Usage("no project file given");

  Prj::Project_Tree_Ref Tree = Prj::New_Project_Tree(true);
  Prj::Initialize(Tree);
  if (!Source_Info.empty())
    Tree->Source_Info_File_Name = std::make_shared<std::string>(Source_Info);
  Prj::Project_Id Project = Prj::No_Project;
  bool Internal_Error = false;

  if (!Full_Entry) {
    Project = Prj::Pars::Parse(Tree, File, Prj::Tree::All_Packages, true, nullptr, Env);
  } else {
    auto *Node_Tree = new Prj::Tree::Project_Node_Tree_Data;
    Prj::Tree::Initialize(Node_Tree);
    Prj::Env::Initialize_Default_Project_Path(Env.Project_Path, Target);
    Prj::Tree::Project_Node_Id Node = Prj::Tree::Empty_Node;
    bool Generated = false;
    Types::String_Ptr Config_Path;
    try {
      Prj::Conf::Parse_Project_And_Apply_Config(
          Project, Node, Config_File, Autoconf, File, Tree, Node_Tree, Env, Prj::Tree::All_Packages,
          Generate, Generated, Config_Path, Target, Host,
          Default_Config ? &Prj::Conf::Add_Default_Zorv_Naming_Scheme : nullptr);
    } catch (const Prj::Conf::Invalid_Config &E) {
      Osint::Fail(E.what());
    } catch (const std::exception &E) {
      Output::Flush_Buffer();
      std::cout << "internal error: " << E.what() << "\n";
      Internal_Error = true;
    }
    Errutil::Finalize("project");
    Output::Flush_Buffer();
    if (Config_Path)
      std::cout << "configuration file " << *Config_Path << (Generated ? " (generated)" : "")
                << "\n";
    Prj::Tree::Free(Node_Tree);
  }

  Output::Flush_Buffer();
  if (Project != Prj::No_Project && !Internal_Error)
    Print_Tree(Tree, "");
  if (!Internal_Error)
    std::cout << "status: " << (Project != Prj::No_Project ? "processed" : "failed") << "\n";
  const int Status =
      Standard_Output_Status("prjconf", Internal_Error ? 3 : Project != Prj::No_Project ? 0 : 1);
  Prj::Free(Tree);
  Prj::Tree::Free(Env);
  return Status;
}
