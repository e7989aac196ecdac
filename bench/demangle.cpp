// Demangler throughput: 100,000 mangled names collected from the object
// files of this build (by collect_mangled_names.sh, run when the benchmark
// starts) are demangled with the option word of the internal-error report;
// reported as names per second.

#include "util/demangle.hpp"

#include <benchmark/benchmark.h>

#include "bench/benchlib.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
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

} // namespace

BENCHMARK(BM_Demangle)->Unit(benchmark::kMillisecond);

int main(int Argc, char **Argv) { return Bench::Run_Main(Argc, Argv); }
