// Reading 10,000 library information files (written by ali_reader.py):
// the bytes alone, then the bytes and the scan into the tables, in the
// modes the tools use. The reader should cost at most three times the
// bare reading.

#include <benchmark/benchmark.h>

#include "bench/benchlib.hpp"

#include <fstream>
#include <string>
#include <vector>

#include "core/namet.hpp"
#include "paths/ali.hpp"
#include "paths/osint.hpp"

namespace {

struct Files {
  std::vector<Types::File_Name_Type> Full; // full names, read directly
  std::vector<Types::File_Name_Type> Simple;
  Files() {
    std::ifstream List(ALI_READER_FILES "/files.txt");
    for (std::string Line; std::getline(List, Line);) {
      if (Line.empty())
        continue;
      Full.push_back(Namet::Name_Find(ALI_READER_FILES "/" + Line));
      Simple.push_back(Namet::Name_Find(Line));
    }
  }
};

Files &The_Files() {
  static Files F;
  return F;
}

void BM_Read_Bytes(benchmark::State &State) {
  Files &F = The_Files();
  int64_t Bytes = 0;
  for (auto _ : State) {
    for (Types::File_Name_Type N : F.Full) {
      Osint::Text_Buffer_Ptr Text = Osint::Read_Library_Info_From_Full(N, nullptr);
      Bytes += static_cast<int64_t>(Text->size());
      benchmark::DoNotOptimize(Text->data());
    }
  }
  State.SetBytesProcessed(Bytes);
  State.counters["files"] = static_cast<double>(F.Full.size());
}

// Read_Xref false, Ignore_Lines: "X" (the build tools and the binder), ""
// (every line, cross-references included).
void Scan_All(benchmark::State &State, bool Read_Xref, const char *Ignore_Lines) {
  Files &F = The_Files();
  int64_t Bytes = 0;
  for (auto _ : State) {
    Ali::Initialize_ALI();
    Ali::Args.Init();
    for (size_t I = 0; I < F.Full.size(); ++I) {
      Osint::Text_Buffer_Ptr Text = Osint::Read_Library_Info_From_Full(F.Full[I], nullptr);
      Bytes += static_cast<int64_t>(Text->size());
      const Ali::ALI_Id Id =
          Ali::Scan_ALI(F.Simple[I], *Text, false, true, Read_Xref, "", Ignore_Lines, false, false);
      if (Id == Ali::No_ALI_Id)
        State.SkipWithError("a generated file was rejected");
    }
  }
  State.SetBytesProcessed(Bytes);
}

void BM_Scan_ALI_Without_Xref(benchmark::State &State) { Scan_All(State, false, "X"); }
void BM_Scan_ALI_All_Lines(benchmark::State &State) { Scan_All(State, false, ""); }
void BM_Scan_ALI_Read_Xref(benchmark::State &State) { Scan_All(State, true, ""); }

BENCHMARK(BM_Read_Bytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan_ALI_Without_Xref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan_ALI_All_Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan_ALI_Read_Xref)->Unit(benchmark::kMillisecond);

} // namespace

int main(int Argc, char **Argv) { return Bench::Run_Main(Argc, Argv); }
