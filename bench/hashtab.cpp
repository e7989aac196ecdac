// Insert, find and remove of 100,000 pointer keys through the generic hash
// table and through std::unordered_set, and of integer keys through the
// splay tree and std::map, timed in the same iteration; the counters are
// the ratios of the two (below 1: ours is faster).

#include "util/hashtab.hpp"
#include "util/splay_tree.hpp"

#include <benchmark/benchmark.h>

#include "bench/benchlib.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <unordered_set>
#include <vector>

namespace {

constexpr int Key_Count = 100000;

std::vector<int> &keys() {
  static std::vector<int> v = [] {
    std::vector<int> k(Key_Count);
    std::mt19937 rng(1);
    for (int &x : k)
      x = int(rng() >> 1);
    return k;
  }();
  return v;
}

// Pointers to the keys in a random order, so that neither container gains
// from the keys lying next to each other in memory.
std::vector<int *> &pointers() {
  static std::vector<int *> v = [] {
    std::vector<int *> p;
    for (int &x : keys())
      p.push_back(&x);
    std::shuffle(p.begin(), p.end(), std::mt19937(2));
    return p;
  }();
  return v;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_HashtabVsUnorderedSet(benchmark::State &state) {
  std::vector<int *> &k = pointers();
  Bench::Paired_Times times;
  double ours = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    htab_t t = htab_create(0, htab_hash_pointer, htab_eq_pointer, nullptr);
    for (int *x : k)
      *htab_find_slot(t, x, INSERT) = x;
    std::size_t found = 0;
    for (int *x : k)
      found += htab_find(t, x) != nullptr;
    for (std::size_t i = 0; i < k.size(); i += 2)
      htab_remove_elt(t, k[i]);
    benchmark::DoNotOptimize(found);
    htab_delete(t);
    ours = seconds_since(start);

    start = std::chrono::steady_clock::now();
    std::unordered_set<const int *> s;
    for (int *x : k)
      s.insert(x);
    found = 0;
    for (int *x : k)
      found += s.count(x);
    for (std::size_t i = 0; i < k.size(); i += 2)
      s.erase(k[i]);
    benchmark::DoNotOptimize(found);
    times.Add(ours, seconds_since(start));
  }
  state.counters["ratio"] = times.Ratio();
}
BENCHMARK(BM_HashtabVsUnorderedSet)->Unit(benchmark::kMillisecond);

void BM_SplayTreeVsMap(benchmark::State &state) {
  std::vector<int> &k = keys();
  Bench::Paired_Times times;
  double ours = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    splay_tree sp = splay_tree_new(splay_tree_compare_ints, nullptr, nullptr);
    for (int x : k)
      splay_tree_insert(sp, splay_tree_key(x), 1);
    std::size_t found = 0;
    for (int x : k)
      found += splay_tree_lookup(sp, splay_tree_key(x)) != nullptr;
    for (std::size_t i = 0; i < k.size(); i += 2)
      splay_tree_remove(sp, splay_tree_key(k[i]));
    benchmark::DoNotOptimize(found);
    splay_tree_delete(sp);
    ours = seconds_since(start);

    start = std::chrono::steady_clock::now();
    std::map<int, int> m;
    for (int x : k)
      m[x] = 1;
    found = 0;
    for (int x : k)
      found += m.count(x);
    for (std::size_t i = 0; i < k.size(); i += 2)
      m.erase(k[i]);
    benchmark::DoNotOptimize(found);
    times.Add(ours, seconds_since(start));
  }
  state.counters["ratio"] = times.Ratio();
}
BENCHMARK(BM_SplayTreeVsMap)->Unit(benchmark::kMillisecond);

} // namespace

// The pairs of every iteration give the medians: one repetition.
int main(int Argc, char **Argv) { return Bench::Run_Main(Argc, Argv, 1); }
