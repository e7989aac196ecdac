// Demangler throughput: 100,000 mangled names collected from the object
// files of this build (by collect_mangled_names.sh, run when the benchmark
// starts) are demangled with the option word of the internal-error report;
// reported as names per second. And the bound on hostile names: the crafted
// names of the fuzzer's seeds whose parse backtracks through nested
// conversion operators and substitutions (time exponential in their length
// but for the parser's work budget, a multiple of the length) against real
// names of as many characters, reported as the ratio of the two times.

#include "util/demangle.hpp"

#include <benchmark/benchmark.h>

#include "bench/benchlib.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Name_Count = 100000;
constexpr int Report_Options = DEMANGLE_OPT_V3 | DEMANGLE_OPT_VERBOSE | DEMANGLE_OPT_ANSI | DEMANGLE_OPT_PARAMS;

const std::vector<std::string> &names() {
  static std::vector<std::string> list = [] {
    std::vector<std::string> v;
    // DEMANGLE_BENCH_OBJECTS names another build tree to take the names from.
    const char *objects = std::getenv("DEMANGLE_BENCH_OBJECTS");
    if (objects == nullptr || *objects == '\0')
      objects = DEMANGLE_BENCH_BUILD_DIR;
    pid_t pid = fork();
    if (pid == 0) {
      std::string count = std::to_string(Name_Count);
      execl("/bin/sh", "sh", DEMANGLE_BENCH_SCRIPT, objects, count.c_str(), DEMANGLE_BENCH_NAMES,
            static_cast<char *>(nullptr));
      _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "demangle_bench: collecting names from %s failed\n", objects);
      std::exit(1);
    }
    std::ifstream in(DEMANGLE_BENCH_NAMES);
    for (std::string line; std::getline(in, line);)
      v.push_back(line);
    return v;
  }();
  return list;
}

void BM_Demangle(benchmark::State &state) {
  const std::vector<std::string> &list = names();
  std::size_t demangled = 0;
  for (auto _ : state) {
    for (const std::string &name : list) {
      char *s = cplus_demangle_v3(name.c_str(), Report_Options);
      demangled += s != nullptr;
      benchmark::DoNotOptimize(s);
      std::free(s);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(list.size()));
  state.counters["names"] = static_cast<double>(list.size());
  state.counters["demangled"] = static_cast<double>(demangled) / static_cast<double>(state.iterations());
}

// The crafted names, without the option byte that leads each fuzz input.
// (The printer's caps, which bound the other hostile shapes, do not grow
// with the length of a name.)
const std::vector<std::string> &crafted_names() {
  static std::vector<std::string> list = [] {
    std::vector<std::string> v;
    for (const char *file : {"slow_conversion_args", "slow_conversion_args_2k", "slow_conversion_mix",
                             "slow_nested_substitutions", "conversion_template_nesting"}) {
      std::ifstream in(std::string(DEMANGLE_BENCH_CRAFTED) + "/" + file, std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (text.size() < 2) {
        std::fprintf(stderr, "demangle_bench: crafted name %s missing\n", file);
        std::exit(1);
      }
      v.push_back(text.substr(1));
    }
    return v;
  }();
  return list;
}

// What a hostile name may cost against a real name of as many characters.
constexpr double Crafted_Name_Bound = 50;
double Crafted_Vs_Real = 0;

void BM_Demangle_Crafted_Vs_Real(benchmark::State &state) {
  const std::vector<std::string> &crafted = crafted_names();
  std::size_t chars = 0;
  for (const std::string &name : crafted)
    chars += name.size();
  // Real names, in the order collected, up to as many characters.
  std::vector<const std::string *> real;
  std::size_t real_chars = 0;
  for (const std::string &name : names()) {
    if (real_chars >= chars)
      break;
    real.push_back(&name);
    real_chars += name.size();
  }
  auto demangle = [](const std::string &name) {
    char *s = cplus_demangle_v3(name.c_str(), Report_Options);
    benchmark::DoNotOptimize(s);
    std::free(s);
  };
  Bench::Paired_Times times;
  for (auto _ : state)
    times.Time(
        [&] {
          for (const std::string &name : crafted)
            demangle(name);
        },
        [&] {
          for (const std::string *name : real)
            demangle(*name);
        });
  state.counters["crafted_chars"] = static_cast<double>(chars);
  state.counters["real_chars"] = static_cast<double>(real_chars);
  state.counters["crafted_us"] = times.Ours_Median() / 1e3;
  state.counters["real_us"] = times.Peer_Median() / 1e3;
  state.counters["vs_real"] = times.Ratio();
  Crafted_Vs_Real = times.Ratio();
}

} // namespace

BENCHMARK(BM_Demangle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demangle_Crafted_Vs_Real)->Unit(benchmark::kMicrosecond)->Iterations(101);

int main(int Argc, char **Argv) {
  return Bench::Run_Main(Argc, Argv, 11, [] {
    if (Crafted_Vs_Real > 0)
      Bench::Goal("hostile names / real names of as many characters", Crafted_Vs_Real,
                  Crafted_Name_Bound);
  });
}
