// The import closure (All_Imported_Projects of every project) of generated
// trees: a chain, where each project imports the next, and a diamond
// lattice of layers ten projects wide, where each project imports two of
// the next layer.  Reported per closure element ("ns_per_element", which
// should stay flat as the tree grows), and against the same closures
// computed by a depth-first search over vectors with a standard hash set
// ("vs_peer").

#include <benchmark/benchmark.h>

#include "bench/benchlib.hpp"

#include <chrono>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/namet.hpp"
#include "project/model/prj.hpp"

namespace {

using Prj::Project_Id;

enum Shape { Chain, Lattice };
constexpr int Width = 10;

struct Generated {
  Prj::Project_Tree_Ref Tree = Prj::New_Project_Tree(true);
  std::vector<Project_Id> Projects;
  std::vector<std::vector<int>> Imports; // the same graph, for the peer

  Generated(Shape S, int Count) {
    Prj::Initialize(Tree);
    Prj::Project_List *Link = &Tree->Projects;
    for (int J = 0; J < Count; ++J) {
      Project_Id P = Prj::New_Project(Prj::Project_Qualifier::Standard);
      P->Name = Namet::Name_Find("project_" + std::to_string(J));
      P->Path.Name = Namet::Name_Find("/generated/project_" + std::to_string(J) + ".vqo");
      P->Path.Display_Name = P->Path.Name;
      *Link = new Prj::Project_List_Element{P, false, nullptr};
      Link = &(*Link)->Next;
      Projects.push_back(P);
    }
    Imports.resize(static_cast<size_t>(Count));
    for (int J = 0; J < Count; ++J) {
      if (S == Chain) {
        if (J + 1 < Count)
          Imports[static_cast<size_t>(J)].push_back(J + 1);
      } else {
        const int Next_Layer = (J / Width + 1) * Width;
        for (int K : {Next_Layer + J % Width, Next_Layer + (J + 1) % Width})
          if (K < Count)
            Imports[static_cast<size_t>(J)].push_back(K);
      }
      Prj::Project_List *Imp = &Projects[static_cast<size_t>(J)]->Imported_Projects;
      for (int K : Imports[static_cast<size_t>(J)]) {
        *Imp = new Prj::Project_List_Element{Projects[static_cast<size_t>(K)], false, nullptr};
        Imp = &(*Imp)->Next;
      }
    }
  }
  ~Generated() { Prj::Free(Tree); }

  long long Closure_Elements() const {
    long long Total = 0;
    for (Project_Id P : Projects)
      for (Prj::Project_List L = P->All_Imported_Projects; L != nullptr; L = L->Next)
        ++Total;
    return Total;
  }

  // The peer: the same closures, most recent first, in vectors.
  long long Peer_Closures() const {
    long long Total = 0;
    std::vector<int> Stack, Closure;
    for (size_t Root = 0; Root < Imports.size(); ++Root) {
      std::unordered_set<int> Seen{static_cast<int>(Root)};
      Closure.clear();
      Stack.assign(1, static_cast<int>(Root));
      while (!Stack.empty()) {
        const int P = Stack.back();
        Stack.pop_back();
        if (P != static_cast<int>(Root))
          Closure.push_back(P);
        const std::vector<int> &Next = Imports[static_cast<size_t>(P)];
        for (auto It = Next.rbegin(); It != Next.rend(); ++It)
          if (Seen.insert(*It).second)
            Stack.push_back(*It);
      }
      Total += static_cast<long long>(Closure.size());
      benchmark::DoNotOptimize(Closure.data());
    }
    return Total;
  }
};

void BM_Compute_All_Imported_Projects(benchmark::State &State) {
  Generated G(static_cast<Shape>(State.range(0)), static_cast<int>(State.range(1)));
  using Clock = std::chrono::steady_clock;
  Bench::Paired_Times Times;
  long long Elements = 0, Peer_Elements = 0;
  for (auto _ : State) {
    const auto T0 = Clock::now();
    Prj::Compute_All_Imported_Projects(G.Projects.front(), G.Tree);
    const auto T1 = Clock::now();
    State.PauseTiming();
    Peer_Elements = G.Peer_Closures();
    const auto T2 = Clock::now();
    State.ResumeTiming();
    Times.Add(std::chrono::duration<double, std::nano>(T1 - T0).count(),
              std::chrono::duration<double, std::nano>(T2 - T1).count());
  }
  Elements = G.Closure_Elements();
  if (Elements != Peer_Elements)
    State.SkipWithError("closures differ from the peer's");
  State.counters["elements"] = static_cast<double>(Elements);
  State.counters["ns_per_element"] = Times.Ours_Median() / static_cast<double>(Elements);
  State.counters["vs_peer"] = Times.Ratio();
}
BENCHMARK(BM_Compute_All_Imported_Projects)
    ->ArgNames({"lattice", "projects"})
    ->ArgsProduct({{Chain, Lattice}, {100, 1000, 5000}})
    ->Unit(benchmark::kMillisecond);

} // namespace
// The pairs of every iteration give the medians: one repetition.
int main(int Argc, char **Argv) { return Bench::Run_Main(Argc, Argv, 1); }
