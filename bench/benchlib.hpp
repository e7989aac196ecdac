#pragma once
// The in-process side of the benchmarks' shared reporting (bench/benchlib.py
// is the whole-process side): our code and its peer are timed in the same
// iteration, the order of the two turned every iteration, each iteration's
// two times kept, and the ratio reported is the quotient of the two
// medians, so that a burst of load on the shared machine moves neither
// side alone. Run_Main gives every benchmark program the same
// interleaved, repeated runs and median reports. Goal lines read as those
// of benchlib.py:
//     goal: <what>: <figure> x (goal <= <limit> x): met

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace Bench {

class Paired_Times {
public:
  // Times Ours and Peer once each, Peer first on every other call.
  template <class Ours_Fn, class Peer_Fn> void Time(Ours_Fn &&Ours, Peer_Fn &&Peer) {
    const bool Peer_First = (Ours_Ns.size() % 2) == 1;
    double O = 0, P = 0;
    if (Peer_First)
      P = Nanoseconds(Peer);
    O = Nanoseconds(Ours);
    if (!Peer_First)
      P = Nanoseconds(Peer);
    Add(O, P);
  }

  // Records one iteration's two times, for a benchmark that times its two
  // sides itself.
  void Add(double Ours, double Peer) {
    Ours_Ns.push_back(Ours);
    Peer_Ns.push_back(Peer);
  }

  double Ours_Median() const { return Median(Ours_Ns); }
  double Peer_Median() const { return Median(Peer_Ns); }
  double Ratio() const {
    const double P = Peer_Median();
    return P > 0 ? Ours_Median() / P : 0;
  }

private:
  template <class Fn> static double Nanoseconds(Fn &&F) {
    const auto T0 = std::chrono::steady_clock::now();
    F();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - T0)
        .count();
  }

  static double Median(std::vector<double> V) {
    if (V.empty())
      return 0;
    const std::size_t Mid = V.size() / 2;
    std::nth_element(V.begin(), V.begin() + static_cast<std::ptrdiff_t>(Mid), V.end());
    if (V.size() % 2 == 1)
      return V[Mid];
    const double Upper = V[Mid];
    return (Upper + *std::max_element(V.begin(), V.begin() + static_cast<std::ptrdiff_t>(Mid))) /
           2;
  }

  std::vector<double> Ours_Ns, Peer_Ns;
};

// The main of a benchmark program. Unless the command line says
// otherwise, each benchmark runs Repetitions times, its repetitions
// interleaved at random with those of the program's other benchmarks, and
// only the aggregates (median among them) are reported. After, when given,
// runs once the benchmarks are done (to print goal lines).
inline int Run_Main(int Argc, char **Argv, int Repetitions = 11, void (*After)() = nullptr) {
  std::vector<std::string> Defaults = {
      "--benchmark_repetitions=" + std::to_string(Repetitions),
      "--benchmark_enable_random_interleaving=true",
      "--benchmark_report_aggregates_only=true"};
  std::vector<char *> Args;
  Args.push_back(Argv[0]);
  for (std::string &D : Defaults)
    Args.push_back(D.data());
  // The caller's own flags come later and so win.
  for (int J = 1; J < Argc; ++J)
    Args.push_back(Argv[J]);
  Args.push_back(nullptr);
  int N = static_cast<int>(Args.size()) - 1;
  benchmark::Initialize(&N, Args.data());
  if (benchmark::ReportUnrecognizedArguments(N, Args.data()))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (After)
    After();
  return 0;
}

// Prints one goal line, the figure against an upper bound; returns whether
// it is met.
inline bool Goal(const std::string &What, double Figure, double At_Most) {
  const bool Met = Figure <= At_Most;
  std::printf("goal: %s: %.2f x (goal <= %.2f x): %s\n", What.c_str(), Figure, At_Most,
              Met ? "met" : "not met");
  std::fflush(stdout);
  return Met;
}

} // namespace Bench
