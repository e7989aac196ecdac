// Project file parsing: a generated tree of N project files (each imports
// two further projects, as in a binary tree, and one project shared by
// all) is parsed into a syntax tree; in the same run the same files are
// loaded and scanned to their end by the project-file scanner alone. The
// counter vs_scan is the ratio of the two times and should stay flat as
// the tree grows.

#include <benchmark/benchmark.h>

#include "bench/benchlib.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/csets.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "project/env/prj_env.hpp"
#include "project/model/prj_err.hpp"
#include "project/parser/prj_part.hpp"
#include "project/parser/prj_tree.hpp"
#include "project/parser/sinput_p.hpp"
#include "scan/errutil.hpp"
#include "scan/scans.hpp"
#include "scan/sinput.hpp"
#include "tree/atree.hpp"

namespace {

std::string Project_Text(int K, int N) {
  const std::string Name = "P" + std::to_string(K);
  std::string T;
  for (int C : {2 * K + 1, 2 * K + 2})
    if (C < N - 1)
      T += "with \"p" + std::to_string(C) + "\";\n";
  if (K != N - 1)
    T += "with \"p" + std::to_string(N - 1) + "\";\n";
  T += "project " + Name + " is\n";
  T += "   type Mode_Type is (\"debug\", \"release\", \"profile\");\n";
  T += "   Mode : Mode_Type := external (\"MODE\", \"debug\");\n";
  T += "   for Source_Dirs use (\"src\", \"src/" + Name + "/**\");\n";
  T += "   for Object_Dir use \"obj/\" & Mode;\n";
  T += "   Extra := (\"-gnatwa\", \"-gnaty\") & external_as_list (\"EXTRA\", \",\");\n";
  T += "   case Mode is\n";
  T += "      when \"debug\" => for Exec_Dir use \"bin/debug\";\n";
  T += "      when \"release\" | \"profile\" => for Exec_Dir use \"bin\";\n";
  T += "   end case;\n";
  T += "   package Compiler is\n";
  T += "      for Default_Switches (\"Ada\") use (\"-O2\", \"-g\") & Extra;\n";
  T += "      for Switches (\"main.adb\") use Compiler'Default_Switches (\"Ada\");\n";
  T += "   end Compiler;\n";
  T += "   package Naming is\n";
  T += "      for Spec_Suffix (\"Ada\") use \".ads\";\n";
  T += "      for Body (\"" + Name + "_Main\") use \"main_" + std::to_string(K) + ".adb\";\n";
  T += "   end Naming;\n";
  T += "end " + Name + ";\n";
  return T;
}

struct Generated {
  std::string Dir;
  std::vector<std::string> Files;
  long long Bytes = 0;

  explicit Generated(int N) {
    char Template[] = "/tmp/prj_parse_bench.XXXXXX";
    if (mkdtemp(Template) == nullptr)
      std::abort();
    Dir = std::string(Template) + "/";
    for (int K = 0; K < N; ++K) {
      const std::string Text = Project_Text(K, N);
      Files.push_back(Dir + "p" + std::to_string(K) + ".vqo");
      std::ofstream(Files.back()) << Text;
      Bytes += static_cast<long long>(Text.size());
    }
  }
  ~Generated() { std::filesystem::remove_all(Dir); }
};

void Set_Up() {
  static bool Done = false;
  if (Done)
    return;
  Done = true;
  Snames::Initialize();
  Csets::Initialize();
  Stringt::Initialize();
  Uintp::Initialize();
  Urealp::Initialize();
  Sinput::Initialize();
  Prj::Initialize(Prj::No_Project_Tree);
}

// The parse of the whole tree; the number of projects parsed.
Types::Nat Parse(const Generated &G) {
  Sinput::P::Clear_Source_File_Table();
  Errutil::Initialize();
  auto *Tree = new Prj::Tree::Project_Node_Tree_Data;
  Prj::Tree::Initialize(Tree);
  Prj::Tree::Environment Env;
  Prj::Tree::Initialize(Env, Prj::Zorvmake_Flags);
  Prj::Env::Initialize_Empty(Env.Project_Path);
  const Prj::Tree::Project_Node_Id Root =
      Prj::Part::Parse(Tree, G.Files.front(), Prj::Part::Errout_Mode::Never_Finalize,
                       Prj::Tree::All_Packages, false, G.Dir, false, Env, "-");
  const Types::Nat Count = Root == Prj::Tree::Empty_Node ? 0 : Tree->Projects_HT.Size();
  Prj::Tree::Free(Tree);
  Prj::Tree::Free(Env);
  return Count;
}

// The same files loaded and scanned to their end; the number of tokens.
long long Scan_Only(const Generated &G) {
  Sinput::P::Clear_Source_File_Table();
  long long Tokens = 0;
  for (const std::string &F : G.Files) {
    const Types::Source_File_Index X = Sinput::P::Load_Project_File(F);
    Prj::Err::Scanner::Initialize_Scanner(X);
    do {
      Prj::Err::Scanner::Scan();
      ++Tokens;
    } while (Scans::Token != Scans::Tok_EOF);
  }
  return Tokens;
}

void BM_Parse_Project_Tree(benchmark::State &State) {
  Set_Up();
  const Generated G(static_cast<int>(State.range(0)));
  using Clock = std::chrono::steady_clock;
  Bench::Paired_Times Times;
  Types::Nat Projects = 0;
  for (auto _ : State) {
    const auto T0 = Clock::now();
    Projects = Parse(G);
    const auto T1 = Clock::now();
    State.PauseTiming();
    benchmark::DoNotOptimize(Scan_Only(G));
    const auto T2 = Clock::now();
    State.ResumeTiming();
    Times.Add(std::chrono::duration<double, std::nano>(T1 - T0).count(),
              std::chrono::duration<double, std::nano>(T2 - T1).count());
  }
  if (Projects != static_cast<Types::Nat>(G.Files.size()) || Atree::Total_Errors_Detected != 0)
    State.SkipWithError("the generated tree did not parse");
  State.SetBytesProcessed(static_cast<int64_t>(G.Bytes) * State.iterations());
  State.counters["files"] = static_cast<double>(G.Files.size());
  State.counters["us_per_file"] = Times.Ours_Median() / 1000.0 / static_cast<double>(G.Files.size());
  State.counters["vs_scan"] = Times.Ratio();
}
BENCHMARK(BM_Parse_Project_Tree)->ArgName("files")->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
// The pairs of every iteration give the medians: one repetition.
int main(int Argc, char **Argv) { return Bench::Run_Main(Argc, Argv, 1); }
