// Lookup of sources along a search path of 20 directories holding 50
// files each, with and without the file-info cache, and whole-file reading.

#include <benchmark/benchmark.h>

#include "bench/benchlib.hpp"

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "core/namet.hpp"
#include "os/paths.hpp"
#include "paths/osint.hpp"

namespace fs = std::filesystem;

namespace {

// Creates a temporary tree of 1,000 small source files, registers its directories as the source
// search path, and times finding and reading those files by simple name. Both benchmarks share one
// tree, built on first use before their timed loops and removed when the program exits normally.
// Each steps through the names in turn and wraps round at the end.
struct Tree {
  fs::path Root;
  std::vector<Types::File_Name_Type> Names;
  Tree() {
    // The process number keeps the trees of simultaneous runs apart.
    Root = fs::temp_directory_path() / ("zorv-lookup-bench-" + std::to_string(::getpid()));
    fs::create_directories(Root);
    Osint::Initialize();
    for (int D = 0; D < 20; ++D) {
      fs::path Dir = Root / ("d" + std::to_string(D));
      fs::create_directories(Dir);
      Osint::Add_Src_Search_Dir(Dir.string());
      for (int F = 0; F < 50; ++F) {
        // The directory number is part of the name, so each name exists in one directory only:
        // unit_3_7.adb is found in d3 alone.
        std::string Name = "unit_" + std::to_string(D) + "_" + std::to_string(F) + ".adb";
        std::ofstream(Dir / Name) << std::string(2000, 'x');
        Names.push_back(Namet::Name_Find(Name));
      }
    }
  }
  ~Tree() {
    std::error_code EC;
    // The overload with an error code reports failure without throwing a filesystem error, which
    // would end the program if it left a destructor.
    fs::remove_all(Root, EC);
  }
};

Tree &The_Tree() {
  static Tree T;
  return T;
}

void BM_Find_File(benchmark::State &State) {
  Tree &T = The_Tree();
  Osint::Source_File_Data(State.range(0) != 0);
  size_t J = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(Osint::Full_Source_Name(T.Names[J]));
    J = (J + 1) % T.Names.size();
  }
  // The setting is global, so it is switched off again for whichever benchmark runs next.
  Osint::Source_File_Data(false);
}
BENCHMARK(BM_Find_File)->Arg(0)->Arg(1);

void BM_Read_Source_File(benchmark::State &State) {
  Tree &T = The_Tree();
  size_t J = 0;
  for (auto _ : State) {
    Types::Source_Ptr Hi;
    Types::Source_Buffer_Ptr Src;
    Osint::Read_Source_File(T.Names[J], 1, Hi, Src);
    benchmark::DoNotOptimize(Src);
    Osint::Free_Source_Buffer(Src, 1);
    J = (J + 1) % T.Names.size();
  }
}
BENCHMARK(BM_Read_Source_File);

} // namespace

int main(int Argc, char **Argv) { return Bench::Run_Main(Argc, Argv); }
