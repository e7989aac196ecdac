// prjproc: parses a project file as the project-aware tools do, evaluates
// the tree into the project model (phase 1 of project processing) and
// shows what came out: the messages, and for every project processed its
// record, imports, variables, attributes, arrays and packages.
//
//   prjproc [options] <project file>
//     -aP<dir>, -aP <dir>   add a directory to the project search path
//     -X<name>=<value>      an external reference
//     --target=<name>       the target, as given on a command line
//     --runtime=<lang>=<r>  a default runtime of a language
//     --defaults            list attributes that still have their default
//     --locations           give the line and column of every value
//     --invalid-external=<silent|warning|error>
//     --warnings-as-errors  a warning makes processing fail
//     --reprocess           run phase 1 a second time on the same tree
//     --print               print the root project back after processing
//     --packages=<p>,...    report unknown attributes only in these packages
//     --ignore-missing-with accept imports whose files are not found
//     -q, -vP2              quiet output, high project verbosity
//
// Exit status 0 when phase 1 succeeded, 1 when parsing or processing
// failed, 2 for a bad command line, 3 for an internal error.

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
#include "os/paths.hpp"
#include "project/env/prj_env.hpp"
#include "project/model/prj.hpp"
#include "project/model/prj_ext.hpp"
#include "project/parser/prj_part.hpp"
#include "project/parser/prj_pp.hpp"
#include "project/parser/prj_tree.hpp"
#include "project/proc/prj_proc.hpp"
#include "scan/errutil.hpp"
#include "scan/sinput.hpp"

namespace {

// Set by --defaults and read in Print_Decl, where it affects attributes alone: variables and array
// elements are printed whether or not their value is a default.
bool Show_Defaults = false;
bool Show_Locations = false;
// The tables that Image and Print_Decl index into. main sets it once the tree is initialized, and
// it must be set before anything is printed. Print_Tree does not switch it when it descends into
// an aggregated tree, so the ids found there are looked up in these same tables.
Prj::Shared_Project_Tree_Data *S = nullptr;

// Leaves through std::exit, so the cleanup at the end of main does not run. It is called while the
// arguments are read, before the node tree and the project tree are allocated.
[[noreturn]] void Usage(const std::string &Why) {
  std::cerr << "prjproc: " << Why << "\n"
            << "usage: prjproc [-aP<dir>] [-X<name>=<value>] [options] <project file>\n";
  std::exit(2);
}

std::string Text(Types::Name_Id N) {
  if (N == Types::No_Name)
    return "<none>";
  if (N == Prj::All_Other_Names)
    return "others";
  return std::string(Namet::Name_Spelling(N));
}

std::string Where(Types::Source_Ptr L) {
  if (!Show_Locations)
    return "";
  if (L == Types::No_Location)
    return " @-";
  return " @" + std::to_string(Sinput::Get_Logical_Line_Number(L)) + ":" +
         std::to_string(Sinput::Get_Column_Number(L));
}

// Builds the text of one value, with the default mark and then the location of the whole value at
// the end. A list of a.adb and of unit 2 in b.adb reads ("a.adb", "b.adb" at 2), and an empty list
// reads ().
std::string Image(const Prj::Variable_Value &V) {
  std::string R;
  switch (V.Kind) {
  case Prj::Variable_Kind::Undefined: R = "undefined"; break;
  case Prj::Variable_Kind::Single:
    R = "\"" + Text(V.Value) + "\"";
    if (V.Index != 0)
      R += " at " + std::to_string(V.Index);
    break;
  case Prj::Variable_Kind::List: {
    R = "(";
    for (Prj::String_List_Id E = V.Values; E != Prj::Nil_String; E = S->String_Elements[E].Next) {
      const Prj::String_Element &El = S->String_Elements[E];
      // R holds just the opening parenthesis before the first element, so a length above 1 means
      // that a separator is due.
      if (R.size() > 1)
        R += ", ";
      R += "\"" + Text(El.Value) + "\"";
      if (El.Index != 0)
        R += " at " + std::to_string(El.Index);
      R += Where(El.Location);
    }
    R += ")";
    break;
  }
  }
  if (V.Default)
    R += " [default]";
  return R + Where(V.Location);
}

// Walks the four chains of a declaration block, each linked by Next ids into the tables of S and
// ended by its own null id. Order within a chain is kept, so the output follows the order in which
// processing linked the entries.
void Print_Decl(const Prj::Declarations &D, const std::string &Indent) {
  for (Prj::Variable_Id V = D.Variables; V != Prj::No_Variable; V = S->Variable_Elements[V].Next)
    std::cout << Indent << "variable " << Text(S->Variable_Elements[V].Name) << " = "
              << Image(S->Variable_Elements[V].Value) << "\n";
  for (Prj::Variable_Id V = D.Attributes; V != Prj::No_Variable; V = S->Variable_Elements[V].Next)
    if (Show_Defaults || !S->Variable_Elements[V].Value.Default)
      std::cout << Indent << "attribute " << Text(S->Variable_Elements[V].Name) << " = "
                << Image(S->Variable_Elements[V].Value) << "\n";
  for (Prj::Array_Id A = D.Arrays; A != Prj::No_Array; A = S->Arrays[A].Next) {
    std::cout << Indent << "array " << Text(S->Arrays[A].Name) << Where(S->Arrays[A].Location)
              << "\n";
    for (Prj::Array_Element_Id E = S->Arrays[A].Value; E != Prj::No_Array_Element;
         E = S->Array_Elements[E].Next) {
      const Prj::Array_Element &El = S->Array_Elements[E];
      std::cout << Indent << "  (" << Text(El.Index);
      // A source index of 0 means that the element has none, so "at" is left out.
      if (El.Src_Index != 0)
        std::cout << " at " << El.Src_Index;
      std::cout << ")" << (El.Index_Case_Sensitive ? "" : " [case-insensitive]")
                << (El.Restricted ? " [restricted]" : "") << " = " << Image(El.Value) << "\n";
    }
  }
  for (Prj::Package_Id P = D.Packages; P != Prj::No_Package; P = S->Packages[P].Next) {
    std::cout << Indent << "package " << Text(S->Packages[P].Name) << "\n";
    // A package carries a declaration block of the same type as a project, so the same routine
    // prints it, two columns deeper.
    Print_Decl(S->Packages[P].Decl, Indent + "  ");
  }
}

void Print_Tree(Prj::Project_Tree_Ref Tree, const std::string &Indent) {
  for (Prj::Project_List L = Tree->Projects; L != nullptr; L = L->Next) {
    const Prj::Project_Id P = L->Project;
    std::cout << Indent << "project " << Text(P->Display_Name) << " (" << Text(P->Name) << ")"
              << (P->Virtual ? " virtual" : "")
              << (L->From_Encapsulated_Lib ? " from-encapsulated-lib" : "") << "\n";
    std::cout << Indent << "  path " << Text(P->Path.Display_Name) << "\n";
    std::cout << Indent << "  directory " << Text(P->Directory.Display_Name) << "\n";
    if (P->Extends != Prj::No_Project)
      std::cout << Indent << "  extends " << Text(P->Extends->Name) << "\n";
    if (P->Extended_By != Prj::No_Project)
      std::cout << Indent << "  extended by " << Text(P->Extended_By->Name) << "\n";
    // Imports are listed by name without descending into them, because the outer loop already
    // walks the project list of the tree and prints the records there.
    for (Prj::Project_List I = P->Imported_Projects; I != nullptr; I = I->Next)
      std::cout << Indent << "  imports " << Text(I->Project->Name)
                << (I->From_Encapsulated_Lib ? " from-encapsulated-lib" : "") << "\n";
    // The aggregated projects are read only under an aggregate qualifier. The path line is printed
    // for each entry, but the nested tree follows only when the qualifier is exactly Aggregate and
    // the tree has been loaded with at least one project.
    if (Prj::Is_Aggregate_Qualifier(P->Qualifier))
      for (Prj::Aggregated_Project_List A = P->Aggregated_Projects; A != nullptr; A = A->Next) {
        std::cout << Indent << "  aggregates " << Text(A->Path) << "\n";
        if (A->Tree != Prj::No_Project_Tree && A->Tree->Projects != nullptr &&
            P->Qualifier == Prj::Project_Qualifier::Aggregate)
          Print_Tree(A->Tree, Indent + "    ");
      }
    Print_Decl(P->Decl, Indent + "  ");
  }
}

} // namespace

int main(int Argc, char **Argv) {
  Start_Project_Test_Driver(Argc, Argv);

  Prj::Tree::Environment Env;
  Prj::Tree::Initialize(Env, Prj::Zorvmake_Flags);
  // Overrides what Initialize took from the flags, so an invalid external is an error unless
  // --invalid-external says otherwise. It has to come before the argument loop, or it would undo
  // that option.
  Env.Flags.Allow_Invalid_External = Prj::Error_Warning::Error;
  std::string File;
  bool Reprocess = false;
  bool Print = false;
  Prj::Tree::Package_List Packages;
  bool Have_Packages = false;

  for (int J = 1; J < Argc; ++J) {
    const std::string A = Argv[J];
    // Cuts the prefix off without checking it, so a caller must have matched the same prefix
    // first.
    auto Value = [&](const std::string &Prefix) { return A.substr(Prefix.size()); };
    // The exact form is tested before the prefix form. Otherwise a lone -aP would be taken as an
    // empty directory and the next argument as the project file.
    if (A == "-aP") {
      if (++J >= Argc)
        Usage("-aP needs a directory");
      Prj::Env::Add_Directories(Env.Project_Path, Argv[J]);
    } else if (A.rfind("-aP", 0) == 0) {
      Prj::Env::Add_Directories(Env.Project_Path, Value("-aP"));
    } else if (A.rfind("-X", 0) == 0) {
      if (!Prj::Ext::Check(Env.External, Value("-X")))
        Usage("invalid external reference " + A);
    } else if (A.rfind("--target=", 0) == 0) {
      Opt::Target_Origin = Opt::Origin_Of_Target::Specified;
      Opt::Target_Value = std::make_shared<std::string>(Value("--target="));
    } else if (A.rfind("--runtime=", 0) == 0) {
      const std::string R = Value("--runtime=");
      // Splits at the first equals sign: ada=x=y gives the language ada and the runtime x=y. A
      // missing sign or an empty language is refused, while ada= is accepted with an empty
      // runtime.
      const size_t Eq = R.find('=');
      if (Eq == std::string::npos || Eq == 0)
        Usage("--runtime needs <language>=<runtime>");
      Prj::Proc::Set_Default_Runtime_For(Namet::Name_Find(R.substr(0, Eq)), R.substr(Eq + 1));
    } else if (A == "--defaults") {
      Show_Defaults = true;
    } else if (A == "--locations") {
      Show_Locations = true;
    } else if (A.rfind("--invalid-external=", 0) == 0) {
      const std::string M = Value("--invalid-external=");
      if (M == "silent")
        Env.Flags.Allow_Invalid_External = Prj::Error_Warning::Silent;
      else if (M == "warning")
        Env.Flags.Allow_Invalid_External = Prj::Error_Warning::Warning;
      else if (M == "error")
        Env.Flags.Allow_Invalid_External = Prj::Error_Warning::Error;
      else
        Usage("unknown --invalid-external mode " + M);
    } else if (A == "--warnings-as-errors") {
      Opt::Warning_Mode = Opt::Warning_Mode_Type::Treat_As_Error;
    } else if (A.rfind("--packages=", 0) == 0) {
      // Kept apart from the list itself, since --packages= with nothing after it leaves Packages
      // empty and must still select that empty list instead of All_Packages.
      Have_Packages = true;
      const std::string List = Value("--packages=");
      // Empty items are dropped: for a,,b the loop sees a, then an empty range at 2, then b, and
      // stops when Start reaches 5, past the size of 4. Repeating the option adds to the same
      // list.
      for (size_t Start = 0; Start <= List.size();) {
        const size_t Comma = List.find(',', Start);
        const size_t End = Comma == std::string::npos ? List.size() : Comma;
        if (End > Start)
          Packages.push_back(List.substr(Start, End - Start));
        Start = End + 1;
      }
    } else if (A == "--ignore-missing-with") {
      Prj::Set_Ignore_Missing_With(Env.Flags, true);
    } else if (A == "--print") {
      Print = true;
    } else if (A == "--reprocess") {
      Reprocess = true;
    } else if (A == "-q") {
      Opt::Quiet_Output = true;
    } else if (A == "-vP2") {
      Prj::Current_Verbosity = Prj::Verbosity::High;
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

  auto *Node_Tree = new Prj::Tree::Project_Node_Tree_Data;
  Prj::Tree::Initialize(Node_Tree);
  const Prj::Tree::Project_Node_Id Root =
      Prj::Part::Parse(Node_Tree, File, Prj::Part::Errout_Mode::Always_Finalize,
                       Have_Packages ? &Packages : Prj::Tree::All_Packages, false, Os::Get_Current_Dir(), false, Env, "-");
  // Stays 1 when parsing yields no root node, in which case phase 1 and the printing are skipped.
  int Status = 1;
  Prj::Project_Tree_Ref Tree = Prj::New_Project_Tree(true);
  Prj::Initialize(Tree);
  S = Tree->Shared;
  if (Root != Prj::Tree::Empty_Node) {
    try {
      Prj::Project_Id Project = Prj::No_Project;
      bool Success = false;
      const Prj::Tree::Package_List *To_Check = Have_Packages ? &Packages : Prj::Tree::All_Packages;
      Prj::Proc::Process_Project_Tree_Phase_1(Tree, Project, To_Check, Success, Root, Node_Tree,
                                              Env, true, nullptr);
      // The second run gets the same tree, Project and Success, with false where the first run
      // passed true. The printing below therefore shows the state after both runs.
      if (Reprocess)
        Prj::Proc::Process_Project_Tree_Phase_1(Tree, Project, To_Check, Success, Root, Node_Tree,
                                                Env, false, nullptr);
      // The messages are finalized and the Output buffer is emptied before std::cout is used, so
      // that they appear ahead of the listing.
      Errutil::Finalize("project");
      Output::Flush_Buffer();
      std::cout << "root " << (Project ? Text(Project->Name) : "<none>")
                << (Success ? "" : " (failed)") << "\n";
      Print_Tree(Tree, "");
      if (Print) {
        // Pushes out the listing first, so that the project printed back by Pretty_Print follows
        // it instead of overtaking text still held by std::cout.
        std::cout.flush();
        Prj::PP::Pretty_Print(Root, Node_Tree, 3, false, false, nullptr, nullptr, nullptr, false,
                              Prj::No_Project, 255);
      }
      Status = Success ? 0 : 1;
    } catch (const Types::Program_Error &E) {
      Output::Flush_Buffer();
      std::cout << "internal error: " << E.what() << "\n";
      Status = 3;
    }
  }
  // Also serves the path on which the root was empty and the flush inside the try block was not
  // reached.
  Output::Flush_Buffer();
  Status = Standard_Output_Status("prjproc", Status);
  // S points into this tree, so nothing may be printed through Image or Print_Decl from here on.
  Prj::Free(Tree);
  Prj::Tree::Free(Node_Tree);
  Prj::Tree::Free(Env);
  return Status;
}
