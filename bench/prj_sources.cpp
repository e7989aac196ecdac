// The checks and the source search of one project whose Source_Dirs is
// "src/**" over a generated tree of 2,000 directories, each holding 25
// units as spec and body (50 files): parsing, evaluation, directory
// expansion, naming and registration of 100,000 sources.  The peer, timed
// in the same run, is a bare recursive walk of the same tree with the
// standard library that counts its regular files ("vs_peer" is the median
// of our times over the median of the walk's, the two interleaved; the
// goal, printed after the run, is at most 2).

#include <benchmark/benchmark.h>

#include "bench/benchlib.hpp"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "project/parser/prj_part.hpp"
#include "project/parser/prj_tree.hpp"
#include "project/proc/prj_nmsc.hpp"
#include "project/proc/prj_proc.hpp"
#include "scan/errutil.hpp"
#include "scan/sinput.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int Groups = 40;
constexpr int Dirs_Per_Group = 50;
constexpr int Units_Per_Dir = 25;

const char *Project_Text = R"(project P is
   for Source_Dirs use ("src/**");
   for Languages use ("ada");
   package Naming is
      for Spec_Suffix ("ada") use ".ads";
      for Body_Suffix ("ada") use ".adb";
      for Dot_Replacement use "-";
   end Naming;
   package Compiler is
      for Language_Kind ("ada") use "unit_based";
      for Driver ("ada") use "ruz";
      for Dependency_Kind ("ada") use "ali_file";
      for Object_File_Suffix ("ada") use ".o";
   end Compiler;
end P;
)";

struct Generated_Tree {
  fs::path Root;
  long long Files = 0;

  Generated_Tree() {
    Root = fs::temp_directory_path() / ("prj_sources_bench." + std::to_string(::getpid()));
    fs::remove_all(Root);
    for (int G = 0; G < Groups; ++G)
      for (int D = 0; D < Dirs_Per_Group; ++D) {
        const std::string Tag = std::to_string(G) + "_" + std::to_string(D);
        const fs::path Dir = Root / "src" / ("g" + std::to_string(G)) / ("d" + Tag);
        fs::create_directories(Dir);
        for (int U = 0; U < Units_Per_Dir; ++U) {
          const std::string Unit = "u" + Tag + "_" + std::to_string(U);
          std::ofstream(Dir / (Unit + ".ads")) << "package " << Unit << " is end;\n";
          std::ofstream(Dir / (Unit + ".adb")) << "package body " << Unit << " is end;\n";
          Files += 2;
        }
      }
    std::ofstream(Root / "p.vqo") << Project_Text;
  }
  ~Generated_Tree() { fs::remove_all(Root); }
};

// The peer: every regular file of the tree, by a standard recursive walk.
long long Bare_Walk(const fs::path &Dir) {
  long long Count = 0;
  for (const fs::directory_entry &E : fs::recursive_directory_iterator(Dir))
    if (E.is_regular_file())
      ++Count;
  return Count;
}

// Parses, evaluates and checks the project; the number of sources found.
// The trees are released after the clock stops (Release).
struct Trees {
  Prj::Tree::Project_Node_Tree_Ref Node_Tree = nullptr;
  Prj::Tree::Environment Env;
  Prj::Project_Tree_Ref Tree = nullptr;
  void Release() {
    Prj::Free(Tree);
    Prj::Tree::Free(Node_Tree);
    Prj::Tree::Free(Env);
  }
};

long long Process(const fs::path &Root, Trees &T) {
  Errutil::Initialize();
  Prj::Tree::Project_Node_Tree_Ref Node_Tree = T.Node_Tree = new Prj::Tree::Project_Node_Tree_Data;
  Prj::Tree::Initialize(Node_Tree);
  Prj::Tree::Environment &Env = T.Env;
  Prj::Tree::Initialize(Env, Prj::Zorvmake_Flags);
  Prj::Project_Tree_Ref Tree = T.Tree = Prj::New_Project_Tree(true);
  Prj::Initialize(Tree);
  long long Sources = -1;
  const Prj::Tree::Project_Node_Id Node =
      Prj::Part::Parse(Node_Tree, (Root / "p.vqo").string(), Prj::Part::Errout_Mode::Never_Finalize,
                       Prj::Tree::All_Packages, false, Root.string() + "/", false, Env, "-");
  if (Node != Prj::Tree::Empty_Node) {
    Prj::Project_Id Project = Prj::No_Project;
    bool Success = false;
    Prj::Proc::Process_Project_Tree_Phase_1(Tree, Project, Prj::Tree::All_Packages, Success, Node,
                                            Node_Tree, Env, true, nullptr);
    if (Project != Prj::No_Project) {
      Prj::Nmsc::Process_Naming_Scheme(Tree, Project, Node_Tree, Env.Flags);
      Sources = 0;
      for (Prj::Source_Iterator It = Prj::For_Each_Source(Tree); Prj::Element(It) != Prj::No_Source;
           Prj::Next(It))
        ++Sources;
    }
  }
  return Sources;
}

double Vs_Peer = 0;
long long Source_Count = 0;

void BM_Look_For_Sources(benchmark::State &State) {
  Snames::Initialize();
  Csets::Initialize();
  Stringt::Initialize();
  Uintp::Initialize();
  Urealp::Initialize();
  Sinput::Initialize();
  Prj::Initialize(Prj::No_Project_Tree);
  const Generated_Tree G;
  Bench::Paired_Times Times;
  long long Sources = 0, Files = 0;
  for (auto _ : State) {
    Trees T;
    Times.Time([&] { Sources = Process(G.Root, T); },
               [&] { Files = Bare_Walk(G.Root / "src"); });
    State.PauseTiming();
    T.Release();
    State.ResumeTiming();
  }
  if (Sources != G.Files || Files != G.Files)
    State.SkipWithError("not every file of the tree was found");
  State.counters["sources"] = static_cast<double>(Sources);
  State.counters["ours_ms"] = Times.Ours_Median() / 1e6;
  State.counters["peer_ms"] = Times.Peer_Median() / 1e6;
  State.counters["vs_peer"] = Times.Ratio();
  Vs_Peer = Times.Ratio();
  Source_Count = Sources;
}
BENCHMARK(BM_Look_For_Sources)->Unit(benchmark::kMillisecond)->Iterations(11);

} // namespace

int main(int Argc, char **Argv) {
  // The pairs of every iteration give the medians: one repetition.
  return Bench::Run_Main(Argc, Argv, 1, [] {
    if (Source_Count > 0)
      Bench::Goal("the \"**\" source search, " + std::to_string(Source_Count) +
                      " sources / a bare directory walk",
                  Vs_Peer, 2.0);
  });
}
