// prjcheck: parses a project file as the project-aware tools do and shows
// what a user sees: the messages, and with --print the tree written back,
// with --projects the projects parsed and how they refer to one another.
//
//   prjcheck [options] <project file>
//     -aP<dir>, -aP <dir>   add a directory to the project search path
//     -X<name>=<value>      an external reference
//     --print               pretty-print the root project
//     --projects            list the projects parsed, root first
//     --comments            keep comments (for --print)
//     --config              parse as a configuration project
//     --ignore-missing-with accept imports whose files are not found
//     --packages=<p>,...    report unknown attributes only in these packages
//     --errout=<always|if-error|never>
//     --target=<name>       target of the default project path ("-": none)
//     -q, -v                quiet or verbose output
//   printer options: --increment=<n> --max-line=<n> --minimize --eliminate
//                    --backward
//
// Exit status 0 when a project tree was parsed, 1 when the parse gave no
// project, 2 for a bad command line.

#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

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
#include "scan/sinput.hpp"

namespace {

using namespace Prj::Tree;

// Ends the process with status 2 and never returns, so callers need no fallback after it: Number
// has no return statement after its call, and the option loop simply carries on with values that
// passed.
[[noreturn]] void Usage(const std::string &Why) {
  std::cerr << "prjcheck: " << Why << "\n"
            << "usage: prjcheck [-aP<dir>] [-X<name>=<value>] [--print] [--projects] "
               "[options] <project file>\n";
  std::exit(2);
}

// The whole of S must be a number. std::stoi sets End to the count of characters it used, so "12x"
// gives End 2 against a size of 3 and is refused. Empty or out-of-range text throws and, once
// caught, falls through to the same Usage call. A sign is accepted, so callers test the range
// themselves.
int Number(const std::string &S, const std::string &Option) {
  try {
    size_t End = 0;
    const int V = std::stoi(S, &End);
    if (End == S.size())
      return V;
  } catch (const std::exception &) {
  }
  Usage("invalid value for " + Option + ": " + S);
}

// No_Name becomes an empty string and is never passed on to Name_Spelling.
std::string Text(Types::Name_Id N) {
  return N == Types::No_Name ? "" : std::string(Namet::Name_Spelling(N));
}

const char *Qualifier_Image(Prj::Project_Qualifier Q) {
  switch (Q) {
  case Prj::Project_Qualifier::Unspecified: return "unspecified";
  case Prj::Project_Qualifier::Standard: return "standard";
  case Prj::Project_Qualifier::Library: return "library";
  case Prj::Project_Qualifier::Configuration: return "configuration";
  case Prj::Project_Qualifier::Abstract_Project: return "abstract";
  case Prj::Project_Qualifier::Aggregate: return "aggregate";
  case Prj::Project_Qualifier::Aggregate_Library: return "aggregate library";
  }
  // Reached only by a value that matches no case. Leaving out a default label lets compilers that
  // check enum switches point at an enumerator added later.
  return "?";
}

// Root first, then what each project imports and extends, each once.
void List_Projects(Project_Node_Tree_Ref T, Project_Node_Id Root) {
  // Work is a queue that grows while it is walked, hence the index: push_back may reallocate and
  // would invalidate iterators. Seen starts with Root, so an import cycle leading back to it does
  // not list it twice.
  std::vector<Project_Node_Id> Work{Root};
  std::set<Project_Node_Id> Seen{Root};
  for (size_t J = 0; J < Work.size(); ++J) {
    const Project_Node_Id P = Work[J];
    std::cout << "project " << Text(Display_Name_Of(P, T)) << " ("
              << Qualifier_Image(Project_Qualifier_Of(P, T)) << ") " << Text(Path_Name_Of(P, T))
              << "\n";
    // insert(N).second is true only the first time N is met, so a project reached by two routes is
    // queued once. Empty_Node is never queued.
    auto Visit = [&](Project_Node_Id N) {
      if (N != Empty_Node && Seen.insert(N).second)
        Work.push_back(N);
    };
    for (Project_Node_Id W = First_With_Clause_Of(P, T); W != Empty_Node;
         W = Next_With_Clause_Of(W, T)) {
      // A clause is shown as limited when it has no non-limited project node. The line is printed
      // for each clause, even if its project is already in Seen.
      std::cout << "  " << (Non_Limited_Project_Node_Of(W, T) == Empty_Node ? "limited with "
                                                                            : "with ")
                << Text(Name_Of(W, T)) << "\n";
      Visit(Project_Node_Of(W, T));
    }
    const Project_Node_Id D = Project_Declaration_Of(P, T);
    // The extended project hangs off the declaration node, not the project node, so D has to be
    // tested before it is asked.
    if (D != Empty_Node && Extended_Project_Of(D, T) != Empty_Node) {
      std::cout << "  extends " << (Is_Extending_All(P, T) ? "all " : "")
                << Text(Name_Of(Extended_Project_Of(D, T), T)) << "\n";
      Visit(Extended_Project_Of(D, T));
    }
    // The parent is only named, not queued; it gets an entry of its own only if a with clause or
    // an extension leads to it.
    if (Parent_Project_Of(P, T) != Empty_Node)
      std::cout << "  parent " << Text(Name_Of(Parent_Project_Of(P, T), T)) << "\n";
  }
}

} // namespace

int main(int Argc, char **Argv) {
  Start_Project_Test_Driver(Argc, Argv);

  Environment Env;
  // Must come before the option loop, because -aP, -X and --ignore-missing-with write straight
  // into Env.
  Initialize(Env, Prj::Zorvmake_Flags);
  std::vector<std::string> Externals;
  std::string File;
  std::string Target = "-";
  bool Print = false, Projects = false, Comments = false, Config = false;
  Prj::Part::Errout_Mode Errout = Prj::Part::Errout_Mode::Always_Finalize;
  Package_List Packages;
  // Tells "--packages=" with an empty list from no such option at all: the first passes an empty
  // list to the parser, the second All_Packages.
  bool Have_Packages = false;
  int Increment = 3, Max_Line = 255;
  bool Minimize = false, Eliminate = false, Backward = false;

  for (int J = 1; J < Argc; ++J) {
    const std::string A = Argv[J];
    // Cuts off the prefix without checking it; each caller has already matched it with rfind(...,
    // 0) == 0, which can match only at the start.
    auto Value = [&](const std::string &Prefix) { return A.substr(Prefix.size()); };
    // The exact match has to precede the prefix test, which would otherwise take a bare "-aP" as
    // one with an empty directory.
    if (A == "-aP") {
      if (++J >= Argc)
        Usage("-aP needs a directory");
      Prj::Env::Add_Directories(Env.Project_Path, Argv[J]);
    } else if (A.rfind("-aP", 0) == 0) {
      Prj::Env::Add_Directories(Env.Project_Path, Value("-aP"));
    } else if (A.rfind("-X", 0) == 0) {
      if (!Prj::Ext::Check(Env.External, Value("-X")))
        Usage("invalid external reference " + A);
    } else if (A == "--print") {
      Print = true;
    } else if (A == "--projects") {
      Projects = true;
    } else if (A == "--comments") {
      Comments = true;
    } else if (A == "--config") {
      Config = true;
    } else if (A == "--ignore-missing-with") {
      Prj::Set_Ignore_Missing_With(Env.Flags, true);
    } else if (A.rfind("--packages=", 0) == 0) {
      Have_Packages = true;
      std::string List = Value("--packages=");
      // Splits at commas and drops empty pieces. For "a,,b", Start goes 0, 2, 3 and then 5, past
      // the size of 4, and "a" and "b" are kept.
      for (size_t Start = 0; Start <= List.size();) {
        const size_t Comma = List.find(',', Start);
        const size_t End = Comma == std::string::npos ? List.size() : Comma;
        if (End > Start)
          Packages.push_back(List.substr(Start, End - Start));
        Start = End + 1;
      }
    } else if (A.rfind("--errout=", 0) == 0) {
      const std::string M = Value("--errout=");
      if (M == "always")
        Errout = Prj::Part::Errout_Mode::Always_Finalize;
      else if (M == "if-error")
        Errout = Prj::Part::Errout_Mode::Finalize_If_Error;
      else if (M == "never")
        Errout = Prj::Part::Errout_Mode::Never_Finalize;
      else
        Usage("unknown --errout mode " + M);
    } else if (A.rfind("--target=", 0) == 0) {
      Target = Value("--target=");
    } else if (A == "-q") {
      Opt::Quiet_Output = true;
    } else if (A == "-v") {
      Opt::Verbose_Mode = true;
    } else if (A.rfind("--increment=", 0) == 0) {
      Increment = Number(Value("--increment="), "--increment");
      if (Increment < 1)
        Usage("--increment must be positive");
    } else if (A.rfind("--max-line=", 0) == 0) {
      Max_Line = Number(Value("--max-line="), "--max-line");
      if (Max_Line < 50 || Max_Line > 255)
        Usage("--max-line must lie in 50 .. 255");
    } else if (A == "--minimize") {
      Minimize = true;
    } else if (A == "--eliminate") {
      Eliminate = true;
    } else if (A == "--backward") {
      Backward = true;
    } else if (!A.empty() && A[0] == '-') {
      // Has to stay after the known options, since it catches whatever else begins with a dash, a
      // lone "-" included.
      Usage("unknown option " + A);
    } else if (File.empty()) {
      File = A;
    } else {
      Usage("only one project file may be given");
    }
  }
  if (File.empty())
    Usage("no project file given");

  auto *Tree = new Project_Node_Tree_Data;
  Initialize(Tree);
  // Root is Empty_Node when the parse gives no project; listing and printing are then skipped and
  // the status becomes 1.
  const Project_Node_Id Root = Prj::Part::Parse(
      Tree, File, Errout, Have_Packages ? &Packages : All_Packages, Comments,
      Os::Get_Current_Dir(), Config, Env, Target);

  if (Root != Empty_Node) {
    if (Projects)
      List_Projects(Tree, Root);
    if (Print) {
      // Pushes the project listing out first, so that it stays ahead of the tree the printer
      // writes.
      std::cout.flush();
      Prj::PP::Pretty_Print(Root, Tree, Increment, Eliminate, Minimize, nullptr, nullptr,
                            nullptr, Backward, Prj::No_Project, Max_Line);
    }
  }
  Output::Flush_Buffer();
  // Worked out after both flushes, so a failed write to std::cout turns 0 or 1 into 4.
  const int Status = Standard_Output_Status("prjcheck", Root != Empty_Node ? 0 : 1);
  Free(Tree);
  Free(Env);
  return Status;
}
