// Check_Source_Info_In_ALI over a library information file that names every
// unit of a generated tree (a with line and a dependency line per unit) and
// every subunit (a dependency line per subunit). Reported per line of the
// file ("ns_per_line", which should stay flat as the tree grows), and
// against the same look-ups of unit and file names in standard hash sets
// ("vs_peer").

#include <benchmark/benchmark.h>

#include "bench/benchlib.hpp"

#include <chrono>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "build/util/makeutl.hpp"
#include "core/namet.hpp"
#include "paths/ali.hpp"
#include "project/model/prj.hpp"

namespace {

// Builds a project tree and a matching library information record directly in memory, without
// scanning a real file, then times the check against equivalent look-ups in standard containers.
// The constructor fills the tree, the global Ali tables and the two peer containers from the same
// generated names, so the lines agree with the tree and the peer has to walk all of them. Each
// iteration runs both sides once, records their times as a pair and compares their verdicts, so
// that a wrong answer cannot pass for a fast one.
struct Generated {
  Prj::Project_Tree_Ref Tree = Prj::New_Project_Tree(true);
  Ali::ALI_Id ALI = Ali::No_ALI_Id;
  std::unordered_map<Types::Name_Id, Types::File_Name_Type> Peer_Units;
  std::unordered_set<Types::File_Name_Type> Peer_Files;
  long long Lines = 0;

  explicit Generated(int Count) {
    Prj::Initialize(Tree);
    Prj::Project_Id P = Prj::New_Project(Prj::Project_Qualifier::Standard);
    P->Name = Namet::Name_Find("generated");
    P->Path.Name = P->Path.Display_Name = Namet::Name_Find("/generated/generated.vqo");
    Tree->Projects = new Prj::Project_List_Element{P, false, nullptr};
    auto *L = new Prj::Language_Data;
    L->Name = Namet::Name_Find("ada");
    P->Languages = L;
    // Link is the address of the pointer that the next source goes into: first L->First_Source,
    // then the Next_In_Lang of the source just added. Sources are thus chained in order of
    // creation without walking the list.
    Prj::Source_Id *Link = &L->First_Source;
    auto Add_Source = [&](const std::string &File, Prj::Source_Kind Kind, Prj::Unit_Index U) {
      auto *S = new Prj::Source_Data;
      S->Project = P;
      S->Language = L;
      S->File = S->Display_File = Namet::Name_Find(File);
      S->Kind = Kind;
      S->Unit = U;
      S->Path.Name = S->Path.Display_Name = Namet::Name_Find("/generated/" + File);
      *Link = S;
      Link = &S->Next_In_Lang;
      Tree->Source_Files_HT.Set(S->File, S);
      return S;
    };

    Ali::Initialize_ALI();
    Ali::ALIs.Append({});
    ALI = Ali::ALIs.Last();
    Ali::Unit_Record Main;
    Main.Uname = Namet::Name_Find("main%b");
    Main.Sfile = Namet::Name_Find("main.adb");
    // The range of withs starts one past the current end, and Last_With is read after the loop.
    // Nothing else may append to Withs in between, or the foreign entries would count as Main's.
    Main.First_With = Ali::Withs.Last() + 1;
    Ali::ALIs[ALI].First_Sdep = Ali::Sdep.Last() + 1;
    for (int J = 0; J < Count; ++J) {
      // For J = 7 the unit is unit_7, its body unit_7.adb, its subunit's file unit_7-sep.adb, its
      // with line unit_7%b and its subunit unit_7.sep.
      const std::string Name = "unit_" + std::to_string(J);
      auto *U = new Prj::Unit_Data;
      U->Name = Namet::Name_Find(Name);
      Tree->Units_HT.Set(U->Name, U);
      U->File_Name(Prj::Source_Kind::Impl) = Add_Source(Name + ".adb", Prj::Source_Kind::Impl, U);
      // The subunit's source points to U, but unlike the body it gets no link back from the unit.
      Add_Source(Name + "-sep.adb", Prj::Source_Kind::Sep, U);
      Peer_Units.emplace(U->Name, Namet::Name_Find(Name + ".adb"));
      Peer_Files.insert(Namet::Name_Find(Name + "-sep.adb"));

      Ali::With_Record W;
      W.Uname = Namet::Name_Find(Name + "%b");
      W.Sfile = Namet::Name_Find(Name + ".adb");
      Ali::Withs.Append(W);
      Ali::Sdep_Record Body;
      Body.Sfile = W.Sfile;
      Body.Unit_Name = U->Name;
      Ali::Sdep.Append(Body);
      Ali::Sdep_Record Sub;
      Sub.Sfile = Namet::Name_Find(Name + "-sep.adb");
      Sub.Subunit_Name = Namet::Name_Find(Name + ".sep");
      Ali::Sdep.Append(Sub);
      // One with, one body dependency and one subunit dependency: 1,000 units make 3,000 lines.
      Lines += 3;
    }
    Main.Last_With = Ali::Withs.Last();
    // Main is a local record, so it is appended only once both ends of its range are set.
    Ali::Units.Append(Main);
    Ali::ALIs[ALI].First_Unit = Ali::ALIs[ALI].Last_Unit = Ali::Units.Last();
    Ali::ALIs[ALI].Last_Sdep = Ali::Sdep.Last();
  }
  ~Generated() { Prj::Free(Tree); }

  // The peer: each with and dependency line a probe of the unit map and a
  // comparison, each subunit line a probe of the file set.
  bool Peer() const {
    const Ali::ALIs_Record &A = Ali::ALIs[ALI];
    const Ali::Unit_Record &U = Ali::Units[A.First_Unit];
    for (Ali::With_Id W = U.First_With; W <= U.Last_With; ++W) {
      const std::string_view Uname = Namet::Name_Spelling(Ali::Withs[W].Uname);
      // The unit map is keyed by plain names, so the two-character suffix is cut off first:
      // unit_7%b is looked up as unit_7. A unit that is not in the map is accepted; only a known
      // unit with another file fails.
      const auto It = Peer_Units.find(Namet::Name_Find(Uname.substr(0, Uname.size() - 2)));
      if (It != Peer_Units.end() && It->second != Ali::Withs[W].Sfile)
        return false;
    }
    for (Ali::Sdep_Id D = A.First_Sdep; D <= A.Last_Sdep; ++D) {
      const Ali::Sdep_Record &S = Ali::Sdep[D];
      if (S.Subunit_Name == Types::No_Name) {
        const auto It = Peer_Units.find(S.Unit_Name);
        if (It != Peer_Units.end() && It->second != S.Sfile)
          return false;
      } else if (!Peer_Files.contains(S.Sfile)) {
        // Stricter than the unit probes above: a subunit's file that is missing from the set fails
        // the whole check.
        return false;
      }
    }
    return true;
  }
};

void BM_Check_Source_Info_In_ALI(benchmark::State &State) {
  Generated G(static_cast<int>(State.range(0)));
  using Clock = std::chrono::steady_clock;
  Bench::Paired_Times Times;
  bool Same = true;
  for (auto _ : State) {
    const auto T0 = Clock::now();
    const Types::Name_Id Result = Makeutl::Check_Source_Info_In_ALI(G.ALI, G.Tree);
    const auto T1 = Clock::now();
    // The peer is kept out of the time the library reports for this benchmark; the ratio comes
    // from the separate clock readings T0 to T2.
    State.PauseTiming();
    const bool Peer_OK = G.Peer();
    const auto T2 = Clock::now();
    State.ResumeTiming();
    // Only yes or no is compared: any name other than No_Name counts as agreement. One mismatch
    // keeps Same false for the rest of the run.
    Same = Same && (Result != Types::No_Name) == Peer_OK;
    Times.Add(std::chrono::duration<double, std::nano>(T1 - T0).count(),
              std::chrono::duration<double, std::nano>(T2 - T1).count());
  }
  if (!Same)
    State.SkipWithError("answers differ from the peer's");
  State.counters["lines"] = static_cast<double>(G.Lines);
  State.counters["ns_per_line"] = Times.Ours_Median() / static_cast<double>(G.Lines);
  State.counters["vs_peer"] = Times.Ratio();
}
// The largest tree has 50 times the units of the smallest, 150,000 lines against 3,000, so a cost
// that grows faster than the file shows up in ns_per_line.
BENCHMARK(BM_Check_Source_Info_In_ALI)
    ->ArgNames({"units"})
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

} // namespace
// The pairs of every iteration give the medians: one repetition.
int main(int Argc, char **Argv) { return Bench::Run_Main(Argc, Argv, 1); }
