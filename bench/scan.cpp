// Scanner throughput: a generated source text of about 20 MB is scanned
// into tokens (checksum included) and, in the same run, read byte by byte
// by a plain loop; both report bytes per second.

#include <benchmark/benchmark.h>

#include "bench/benchlib.hpp"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/csets.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "scan/ali_util_scanner.hpp"
#include "scan/scans.hpp"
#include "scan/sinput.hpp"
#include "scan/sinput_c.hpp"

namespace {

// 20u << 20 is 20 * 1,048,576 = 20,971,520 bytes. Generate tests the size only between units, so
// the text ends a little past this.
constexpr std::size_t Target_Size = 20u << 20;

// A deterministic Ada-like text: declarations, expressions, literals of
// every kind, comments and indentation.
std::string Generate() {
  std::string T;
  // The slack gives the last unit room to run past the target; a longer one would only cost a
  // reallocation.
  T.reserve(Target_Size + 4096);
  unsigned Seed = 12345;
  // A linear congruential step in wrapping unsigned arithmetic, so every run scans the same text.
  // N must not be zero.
  auto Next = [&Seed](unsigned N) {
    Seed = Seed * 1103515245u + 12345u;
    // The high half is used because the low bits of such a generator repeat after short periods.
    // The first call turns the seed into 3554416254; shifted that is 54236, and modulo 12 it is 8,
    // so the first word is "Right".
    return (Seed >> 16) % N;
  };
  const char *Words[] = {"Count", "Total_Size", "Buffer", "Index", "Next_Item", "Result",
                         "Value", "Left_Operand", "Right", "Data_Table", "Ptr", "Length"};
  int Unit = 0;
  while (T.size() < Target_Size) {
    const std::string Name = "Unit_" + std::to_string(Unit++);
    T += "--  Generated unit " + Name + ", for the scanner benchmark.\n";
    T += "package body " + Name + " is\n\n";
    for (int J = 0; J < 40; ++J) {
      const char *W = Words[Next(12)];
      const char *V = Words[Next(12)];
      switch (Next(6)) {
        case 0:
          T += "   " + std::string(W) + " : constant Integer := " + std::to_string(Next(100000)) +
               ";\n";
          break;
        case 1:
          T += "   " + std::string(W) + " := " + V + " + 16#" + "FF_" + std::to_string(Next(90)) +
               "# * (" + V + " - 1);  -- adjust\n";
          break;
        case 2:
          // The apostrophe before Image is an attribute tick, while the one in 'x' below opens a
          // character literal; the scanner has to tell them apart.
          T += "   Put_Line (\"Value of " + std::string(W) + " is \" & " + V + "'Image);\n";
          break;
        case 3:
          T += "   if " + std::string(W) + " >= " + V + " and then " + W +
               " /= 0 then\n      return 1.5E-3;\n   end if;\n";
          break;
        case 4:
          T += "   for I in 1 .. " + std::string(W) + "'Length loop\n      C := 'x';\n   end loop;\n";
          break;
        default:
          T += "   procedure Do_" + std::string(W) + " (X : in out " + V + ") is null;\n";
          break;
      }
    }
    T += "end " + Name + ";\n\n";
  }
  return T;
}

struct Text {
  Types::Source_File_Index File;
  std::size_t Size;
};

// The static is built once, on the first call, so both benchmarks share one text and its cost
// stays outside their timed loops. The tables are initialized before Load_File uses them.
const Text &The_Text() {
  static const Text T = [] {
    Snames::Initialize();
    Csets::Initialize();
    Stringt::Initialize();
    Uintp::Initialize();
    Urealp::Initialize();
    Sinput::Initialize();
    const std::string Source = Generate();
    char Path[] = "/tmp/scan_benchXXXXXX";
    const int FD = mkstemp(Path);
    if (FD >= 0) close(FD);
    {
      // The inner block closes the stream, which flushes it; otherwise Load_File could miss the
      // tail of the text.
      std::ofstream Out(Path, std::ios::binary);
      Out << Source;
    }
    const Types::Source_File_Index X = Sinput::C::Load_File(Path);
    // From here on the text is reached through its index, not its path.
    std::remove(Path);
    return Text{X, Source.size()};
  }();
  return T;
}

void BM_Scan_Tokens(benchmark::State &State) {
  const Text &T = The_Text();
  std::size_t Tokens = 0;
  for (auto _ : State) {
    Ali::Util::Scanner::Initialize_Scanner(T.File);
    // The end-of-file token is counted too, since the test comes after the increment.
    do {
      Ali::Util::Scanner::Scan();
      ++Tokens;
    } while (Scans::Token != Scans::Tok_EOF);
    benchmark::DoNotOptimize(Scans::Checksum);
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * T.Size));
  // Tokens adds up over all iterations, hence the division.
  State.counters["tokens"] = static_cast<double>(Tokens) / static_cast<double>(State.iterations());
}

void BM_Read_Bytes(benchmark::State &State) {
  const Text &T = The_Text();
  const char *S = Sinput::Source_Text(T.File);
  const Types::Source_Ptr First = Sinput::Source_First(T.File);
  const Types::Source_Ptr Last = Sinput::Source_Last(T.File);
  for (auto _ : State) {
    unsigned Sum = 0;
    // P is an absolute source position that indexes S directly, from First to Last inclusive.
    for (Types::Source_Ptr P = First; P <= Last; ++P) Sum += static_cast<unsigned char>(S[P]);
    benchmark::DoNotOptimize(Sum);
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * T.Size));
}

BENCHMARK(BM_Read_Bytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan_Tokens)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int Argc, char **Argv) { return Bench::Run_Main(Argc, Argv); }
