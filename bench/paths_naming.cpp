// The crunch rule on short and long names, and Get_File_Name for units
// named by explicit entries, by the mapping tables and by the default
// patterns (with the one file lookup each such unit costs).

#include <benchmark/benchmark.h>

#include "bench/benchlib.hpp"

#include <climits>
#include <string>
#include <vector>

#include "core/namet.hpp"
#include "paths/fmap.hpp"
#include "paths/fname_uf.hpp"
#include "paths/krunch.hpp"
#include "paths/osint.hpp"

namespace {

// Times the shortening of names by Krunch and the mapping of unit names to file names by
// Get_File_Name. Inputs are prepared before the timed loops, apart from the copy that each Krunch
// call works on. The file name benchmarks reset the shared naming tables first, so that neither
// depends on what ran before.
void BM_Krunch_Unit_Name(benchmark::State &State) {
  const std::string Name = "our_very_long_unit_name-child_of_the_parent-grandchild";
  for (auto _ : State) {
    std::string Buffer = Name;
    int Len = static_cast<int>(Buffer.size());
    Krunch(Buffer, Len, 8, false);
    benchmark::DoNotOptimize(Len);
  }
}
BENCHMARK(BM_Krunch_Unit_Name);

void BM_Krunch_Long_Name(benchmark::State &State) {
  std::string Name;
  for (int J = 0; J < State.range(0); ++J)
    Name += "piece" + std::to_string(J) + "-";
  for (auto _ : State) {
    // Buffer and Len are set afresh each time, so every call gets the full name; the copy is
    // included in the time.
    std::string Buffer = Name;
    int Len = static_cast<int>(Buffer.size());
    Krunch(Buffer, Len, 8, false);
    benchmark::DoNotOptimize(Len);
  }
  // N is the number of pieces, not of characters: 8 pieces make piece0- to piece7-, 56 characters.
  State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_Krunch_Long_Name)->Range(8, 8 << 10)->Complexity();

std::vector<Types::Unit_Name_Type> Units(int Count, const char *Suffix) {
  std::vector<Types::Unit_Name_Type> Result;
  for (int J = 0; J < Count; ++J)
    Result.push_back(Namet::Name_Find("project.subsystem_" + std::to_string(J) + ".unit" + Suffix));
  return Result;
}

void BM_Get_File_Name_Explicit(benchmark::State &State) {
  Fname::UF::Initialize();
  Fmap::Reset_Tables();
  const auto U = Units(1000, "%s");
  // All 1,000 units get their entry before timing, so each timed call asks for a unit that has
  // one.
  for (std::size_t J = 0; J < U.size(); ++J)
    Fname::UF::Set_File_Name(U[J], Namet::Name_Find("file_" + std::to_string(J) + ".ada"), 0);
  std::size_t J = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(Fname::UF::Get_File_Name(U[J], false));
    J = (J + 1) % U.size();
  }
  Fname::UF::Initialize();
}
BENCHMARK(BM_Get_File_Name_Explicit);

void BM_Get_File_Name_Default_Patterns(benchmark::State &State) {
  Fname::UF::Initialize();
  Fmap::Reset_Tables();
  Osint::Initialize();
  // No entries are made for these units after the reset, which leaves them to the default
  // patterns.
  const auto U = Units(1000, "%b");
  std::size_t J = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(Fname::UF::Get_File_Name(U[J], false));
    J = (J + 1) % U.size();
  }
}
BENCHMARK(BM_Get_File_Name_Default_Patterns);

} // namespace
int main(int Argc, char **Argv) { return Bench::Run_Main(Argc, Argv); }
