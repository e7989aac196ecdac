// The name table against std::unordered_map<std::string, int32_t> doing the
// same work in the same run: entering one million distinct names (find or
// insert), then looking all of them up again.

#include <benchmark/benchmark.h>

#include "bench/benchlib.hpp"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/namet.hpp"

namespace {

// Times entering and looking up one shared list of names, once through the global name table and
// once through a standard map that hands out consecutive numbers. The enter benchmarks start from
// a reset table or a new map in every iteration, while the lookup benchmarks fill theirs once
// before the timed loop. All of them fetch the list before timing starts, so generating it is
// never measured.
constexpr int Count = 1'000'000;

// Identifier-like and file-like spellings of varied length.
const std::vector<std::string> &Names() {
  static const std::vector<std::string> All = [] {
    static const char *const Stems[] = {
        "ada__text_io__",   "system__",  "p",
        "my_package_body_", "src/unit_", "interfaces__c__strings__"};
    std::vector<std::string> V;
    V.reserve(Count);
    for (int I = 0; I < Count; ++I) {
      std::string S = Stems[I % 6];
      S += std::to_string(static_cast<int64_t>(I) * 7919 % 1'000'003);
      if (I % 3 == 0)
        S += "%s";
      else if (I % 3 == 1)
        S += ".adb";
      V.push_back(std::move(S));
    }
    return V;
  }();
  return All;
}

void Namet_Find_Enter(benchmark::State &State) {
  const auto &N = Names();
  for (auto _ : State) {
    Namet::Reinitialize();
    for (const std::string &S : N)
      benchmark::DoNotOptimize(Namet::Name_Find(S));
  }
  State.SetItemsProcessed(State.iterations() * Count);
}

void Map_Find_Enter(benchmark::State &State) {
  const auto &N = Names();
  for (auto _ : State) {
    // Built and destroyed inside the iteration, so allocation and release of the map are part of
    // the time.
    std::unordered_map<std::string, int32_t> Map;
    int32_t Next = 0;
    for (const std::string &S : N)
      benchmark::DoNotOptimize(Map.try_emplace(S, Next++).first->second);
  }
  State.SetItemsProcessed(State.iterations() * Count);
}

void Namet_Enter(benchmark::State &State) {
  const auto &N = Names();
  for (auto _ : State) {
    Namet::Reinitialize();
    for (const std::string &S : N)
      benchmark::DoNotOptimize(Namet::Name_Enter(S));
  }
  State.SetItemsProcessed(State.iterations() * Count);
}

void Namet_Lookup(benchmark::State &State) {
  const auto &N = Names();
  // Names left by an earlier benchmark are reset first; the fill below then makes every timed
  // Name_Find a hit.
  Namet::Reinitialize();
  for (const std::string &S : N)
    Namet::Name_Find(S);
  for (auto _ : State)
    for (const std::string &S : N)
      benchmark::DoNotOptimize(Namet::Name_Find(S));
  State.SetItemsProcessed(State.iterations() * Count);
}

void Map_Lookup(benchmark::State &State) {
  const auto &N = Names();
  std::unordered_map<std::string, int32_t> Map;
  int32_t Next = 0;
  for (const std::string &S : N)
    Map.try_emplace(S, Next++);
  for (auto _ : State)
    for (const std::string &S : N)
      benchmark::DoNotOptimize(Map.find(S)->second);
  State.SetItemsProcessed(State.iterations() * Count);
}

} // namespace

BENCHMARK(Namet_Find_Enter)->Unit(benchmark::kMillisecond);
BENCHMARK(Map_Find_Enter)->Unit(benchmark::kMillisecond);
BENCHMARK(Namet_Enter)->Unit(benchmark::kMillisecond);
BENCHMARK(Namet_Lookup)->Unit(benchmark::kMillisecond);
BENCHMARK(Map_Lookup)->Unit(benchmark::kMillisecond);

int main(int Argc, char **Argv) { return Bench::Run_Main(Argc, Argv); }
