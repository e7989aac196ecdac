// The two elaboration order algorithms and the choice among ready units.
//
// The No_Pred list is doubly linked, so a chosen unit leaves it at once. Its
// order is the reverse of the order in which units joined it, which every
// unit does once: a join stamp gives each unit its place in the scan.
//
// Choosing scans the list for the best unit by Better_Choice. The rules up to
// the last tie-break compare a few facts of the two units one after the
// other, so they sort the ready units into classes, and the scan's result is
// always the unit that the tie-break prefers within the best class present;
// where it meets two units it cannot tell apart, the one met first. The index
// keeps the ready units of each class ordered by that tie-break (the
// elaboration position of a waiting body's spec, the predecessor count of
// the body, the unit name, then the scan place), so a choice costs a
// logarithm. The one tie-break that does not order a class (two specs of one
// component compared by their bodies' counts, other pairs by name) is
// decided by scanning the members of that class in list order. Under the
// tracing debug flags every choice scans the whole list.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <queue>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "bind/binde.hpp"
#include "bind/binde_graph.hpp"
#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "paths/binderr.hpp"
#include "paths/butil.hpp"

namespace Binde {

using Ali::Unit_Type;
using Ali::Units;

namespace {

constexpr int Class_Count = 64;

// How the last tie-break orders a unit within its class.
enum class Tie : std::uint8_t { Waiting, Body_Count, Name };

using Key = std::tuple<std::int64_t, std::int64_t, Unit_Id>;

// The ready units of one class: a heap of their keys, smallest on top. A
// unit that leaves the class leaves its key behind, to be dropped when it
// comes to the top (a key is the unit's own while the unit is in the class
// under that key); Live counts the units in the class.
struct Class_Heap {
  std::vector<Key> Heap;
  Int Live = 0;
};

struct Run_State {
  bool Indexed = false;
  bool Listed = false; // the No_Pred list has been started

  std::vector<Unit_Id> Prevnp;
  std::vector<bool> In_List;
  std::vector<std::int64_t> Stamp;
  std::int64_t Next_Stamp = 0;

  // Components of the new algorithm: the member lists and each unit's place
  // in its list.
  std::vector<Unit_Id> SCC_Members;
  std::vector<Int> Pos_In_SCC;

  // The index of ready units: for each candidate its class (-1: none), tie
  // kind and key.
  std::vector<std::int8_t> Cls;
  std::vector<Tie> Ties;
  std::vector<Key> Keys;
  std::array<Class_Heap, Class_Count> Classes;
  std::uint64_t Mask = 0;
  std::vector<Int> Name_Rank;
  // Candidate specs per component and class, and per class the number of
  // components with two or more of them (the classes that need a scan).
  std::unordered_map<std::int64_t, Int> Spec_Count;
  std::array<Int, Class_Count> Shared_Components{};

  // The component being drained, the place last chosen in the current pass
  // and the ready places of this pass and of the next.
  Unit_Id Draining = Ali::No_Unit_Id;
  Int Cursor = -1;
  std::priority_queue<Int, std::vector<Int>, std::greater<Int>> This_Pass, Next_Pass;
};

Run_State R;

bool Pessimistic() { return Opt::Pessimistic_Elab_Order; }

Int Body_Count(Unit_Id U) { return U - 1 >= UNR.First ? UNR[U - 1].Num_Pred : 0; }

void Write_Name(Unit_Id U) { Butil::Write_Unit_Name(Units[U].Uname); }

// ---------------------------------------------------------------------------
// The index of ready units

bool Is_Candidate(Unit_Id U) {
  if (!R.In_List[static_cast<size_t>(U)])
    return false;
  return !Doing_New || Elab_New::SCC_Num_Pred(U) == 0;
}

// Whether U counts as a spec for the component tie-break of its class.
bool Shares_Component_Rule(Unit_Id U, Tie T) {
  return Doing_New && !Pessimistic() && T == Tie::Name && Units[U].Utype == Unit_Type::Is_Spec;
}

void Count_Spec(Unit_Id U, int Cls, int Delta) {
  const std::int64_t K = static_cast<std::int64_t>(Elab_New::SCC(U)) * Class_Count + Cls;
  Int &C = R.Spec_Count[K];
  if (Delta > 0 && ++C == 2)
    ++R.Shared_Components[static_cast<size_t>(Cls)];
  if (Delta < 0 && C-- == 2)
    --R.Shared_Components[static_cast<size_t>(Cls)];
}

void Index_Add(Unit_Id U) {
  const size_t I = static_cast<size_t>(U);
  const bool W = Is_Waiting_Body(U);
  const bool Pd = Units[U].Predefined;
  const bool In = Units[U].Internal;
  const bool PP = Is_Pure_Or_Preelab_Unit(U);
  const bool Bd = Is_Body_Unit(U);
  const bool E = !Debug::Debug_Flag_O && Units[U].Elaborate_Body_Desirable;
  const std::int64_t S = R.Stamp[I];
  int C;
  Tie T;
  Key K;
  if (!Pessimistic()) {
    C = (!W) << 5 | (!Pd) << 4 | (!In) << 3 | (!PP) << 2 | (!Bd) << 1 | (!W && E);
    if (W) {
      T = Tie::Waiting;
      K = {-static_cast<std::int64_t>(UNR[U + 1].Elab_Position), -S, U};
    } else if (E) {
      T = Tie::Body_Count;
      K = {Body_Count(U), -S, U};
    } else {
      T = Tie::Name;
      K = {R.Name_Rank[I], -S, U};
    }
  } else {
    C = (!Pd) << 5 | (!In) << 4 | (!PP) << 3 | W << 2 | Bd << 1 | (!W && !E);
    if (W) {
      T = Tie::Waiting;
      K = {static_cast<std::int64_t>(UNR[U + 1].Elab_Position), -S, U};
    } else if (E) {
      T = Tie::Body_Count;
      K = {-static_cast<std::int64_t>(Body_Count(U)), S, U};
    } else {
      T = Tie::Name;
      K = {-static_cast<std::int64_t>(R.Name_Rank[I]), -S, U};
    }
  }
  R.Cls[I] = static_cast<std::int8_t>(C);
  R.Ties[I] = T;
  R.Keys[I] = K;
  Class_Heap &H = R.Classes[static_cast<size_t>(C)];
  H.Heap.push_back(K);
  std::push_heap(H.Heap.begin(), H.Heap.end(), std::greater<Key>());
  ++H.Live;
  R.Mask |= std::uint64_t{1} << C;
  if (Shares_Component_Rule(U, T))
    Count_Spec(U, C, +1);
}

void Index_Remove(Unit_Id U) {
  const size_t I = static_cast<size_t>(U);
  const int C = R.Cls[I];
  if (C < 0)
    return;
  Class_Heap &H = R.Classes[static_cast<size_t>(C)];
  if (--H.Live == 0) {
    H.Heap.clear();
    R.Mask &= ~(std::uint64_t{1} << C);
  }
  if (Shares_Component_Rule(U, R.Ties[I]))
    Count_Spec(U, C, -1);
  R.Cls[I] = -1;
}

void Index_Refresh(Unit_Id U) {
  if (U < UNR.First || U > UNR.Last() || R.Cls[static_cast<size_t>(U)] < 0)
    return;
  Index_Remove(U);
  Index_Add(U);
}

void Index_Consider(Unit_Id U) {
  if (R.Indexed && R.Cls[static_cast<size_t>(U)] < 0 && Is_Candidate(U))
    Index_Add(U);
}

// The best candidate of the index, 0 when there is none.
Unit_Id Index_Best() {
  if (R.Mask == 0)
    return Ali::No_Unit_Id;
  const int C = std::countr_zero(R.Mask);
  Class_Heap &H = R.Classes[static_cast<size_t>(C)];
  const auto Is_Live = [C](const Key &K) {
    const size_t U = static_cast<size_t>(std::get<2>(K));
    return R.Cls[U] == C && R.Keys[U] == K;
  };
  while (!Is_Live(H.Heap.front())) {
    std::pop_heap(H.Heap.begin(), H.Heap.end(), std::greater<Key>());
    H.Heap.pop_back();
  }
  if (R.Shared_Components[static_cast<size_t>(C)] == 0)
    return std::get<2>(H.Heap.front());
  // Two specs of one component compete: the scan decides. A unit's keys
  // never repeat (the count of its body only falls, and a body only turns
  // waiting), so each unit of the class has one live key.
  std::vector<Unit_Id> Members;
  Members.reserve(static_cast<size_t>(H.Live));
  for (const Key &K : H.Heap)
    if (Is_Live(K))
      Members.push_back(std::get<2>(K));
  std::sort(Members.begin(), Members.end(), [](Unit_Id A, Unit_Id B) {
    return R.Stamp[static_cast<size_t>(A)] > R.Stamp[static_cast<size_t>(B)];
  });
  Unit_Id Best = Ali::No_Unit_Id;
  for (Unit_Id U : Members)
    if (Better_Choice(U, Best))
      Best = U;
  return Best;
}

// ---------------------------------------------------------------------------
// The No_Pred list

void Push_No_Pred(Unit_Id U) {
  const size_t I = static_cast<size_t>(U);
  UNR[U].Nextnp = No_Pred;
  if (No_Pred != Ali::No_Unit_Id)
    R.Prevnp[static_cast<size_t>(No_Pred)] = U;
  R.Prevnp[I] = Ali::No_Unit_Id;
  No_Pred = U;
  R.In_List[I] = true;
  R.Stamp[I] = ++R.Next_Stamp;
  Index_Consider(U);
}

void Unlink_No_Pred(Unit_Id U) {
  const size_t I = static_cast<size_t>(U);
  if (!R.In_List[I])
    return;
  const Unit_Id Prev = R.Prevnp[I];
  const Unit_Id Next = UNR[U].Nextnp;
  if (Prev == Ali::No_Unit_Id)
    No_Pred = Next;
  else
    UNR[Prev].Nextnp = Next;
  if (Next != Ali::No_Unit_Id)
    R.Prevnp[static_cast<size_t>(Next)] = Prev;
  R.In_List[I] = false;
  if (R.Indexed)
    Index_Remove(U);
}

// A unit name to sort by, with its first 16 characters as two numbers
// that order as the characters do (padded with zeros), so that most
// comparisons need not reach the text; equal names keep the order of
// their units.
struct Name_Key {
  std::uint64_t High, Low;
  std::string_view Text;
  Unit_Id U;
  bool operator<(const Name_Key &Other) const {
    if (High != Other.High)
      return High < Other.High;
    if (Low != Other.Low)
      return Low < Other.Low;
    if (const int C = Text.compare(Other.Text); C != 0)
      return C < 0;
    return U < Other.U;
  }
};

Name_Key Make_Name_Key(std::string_view Text, Unit_Id U) {
  std::uint64_t Part[2] = {0, 0};
  for (size_t J = 0; J < 16 && J < Text.size(); ++J)
    Part[J / 8] |= std::uint64_t{static_cast<unsigned char>(Text[J])} << (8 * (7 - J % 8));
  return Name_Key{Part[0], Part[1], Text, U};
}

void Start_No_Pred_List() {
  if (R.Indexed) {
    // The name order of the units, as the final tie-break compares them.
    const size_t N = static_cast<size_t>(UNR.Last()) + 1;
    std::vector<Name_Key> By_Name;
    By_Name.reserve(N);
    for (Unit_Id U = UNR.First; U <= UNR.Last(); ++U)
      By_Name.push_back(Make_Name_Key(Namet::Name_Spelling(Units[U].Uname), U));
    std::sort(By_Name.begin(), By_Name.end());
    R.Name_Rank.assign(N, 0);
    Int Rank = 0;
    for (size_t J = 0; J < By_Name.size(); ++J) {
      if (J > 0 && By_Name[J].Text != By_Name[J - 1].Text)
        ++Rank;
      R.Name_Rank[static_cast<size_t>(By_Name[J].U)] = Rank;
    }
  }
  R.Listed = true;
  for (Unit_Id U = UNR.First; U <= UNR.Last(); ++U)
    if (UNR[U].Num_Pred == 0)
      Push_No_Pred(U);
}

// The debug-flag "n" lines of one unit of a scan.
void Trace_Consider(Unit_Id U) {
  Output::Write_Str("  considering choice of ");
  Write_Name(U);
  Output::Write_Eol();
  if (Units[U].Elaborate_Body) {
    Output::Write_Str("    Elaborate_Body = True, Num_Pred for body = ");
    Output::Write_Int(Body_Count(U));
  } else {
    Output::Write_Str("    Elaborate_Body = False");
  }
  Output::Write_Eol();
}

// The best ready unit (of a component without unchosen predecessors outside
// it, for the new algorithm), 0 when there is none.
Unit_Id Best_Ready_Unit() {
  if (R.Indexed)
    return Index_Best();
  Unit_Id Best = Ali::No_Unit_Id;
  for (Unit_Id U = No_Pred; U != Ali::No_Unit_Id; U = UNR[U].Nextnp) {
    if (Debug::Debug_Flag_N)
      Trace_Consider(U);
    if (Doing_New && Elab_New::SCC_Num_Pred(U) != 0)
      continue;
    if (Best == Ali::No_Unit_Id || Better_Choice(U, Best)) {
      Best = U;
      if (Debug::Debug_Flag_N)
        Output::Write_Line("    tentatively chosen (best so far)");
    }
  }
  return Best;
}

// Chooses what is ready of the component of U, in passes over its member
// list, until a pass chooses nothing.
void Drain_Component(Unit_Id_Tables::Instance &Elab_Order, Unit_Id U) {
  const std::span<const Unit_Id> Members = Elab_New::Nodes(U);
  if (!R.Indexed) {
    bool Chose_One_Or_More;
    do {
      Chose_One_Or_More = false;
      for (size_t J = 0; J < Members.size(); ++J) {
        const Unit_Id M = Members[J];
        if (UNR[M].Elab_Position == 0 && UNR[M].Num_Pred == 0) {
          Choose(Elab_Order, M);
          Chose_One_Or_More = true;
        }
      }
    } while (Chose_One_Or_More);
    return;
  }
  // A member that becomes ready behind the place of the current pass is
  // chosen in this pass, one before it in the next.
  R.This_Pass = {};
  R.Next_Pass = {};
  for (size_t J = 0; J < Members.size(); ++J)
    if (UNR[Members[J]].Elab_Position == 0 && UNR[Members[J]].Num_Pred == 0)
      R.This_Pass.push(static_cast<Int>(J));
  R.Draining = Elab_New::SCC(U);
  R.Cursor = -1;
  while (true) {
    if (R.This_Pass.empty()) {
      if (R.Next_Pass.empty())
        break;
      std::swap(R.This_Pass, R.Next_Pass);
      R.Cursor = -1;
    }
    const Int P = R.This_Pass.top();
    R.This_Pass.pop();
    const Unit_Id M = Members[static_cast<size_t>(P)];
    if (UNR[M].Elab_Position != 0)
      continue;
    R.Cursor = P;
    Choose(Elab_Order, M);
  }
  R.Draining = Ali::No_Unit_Id;
}

} // namespace

void Graph::Reset_Run() {
  const size_t N = static_cast<size_t>(UNR.Last()) + 1;
  R.Indexed = !Force_Linear_Choice && !Debug::Debug_Flag_B && !Debug::Debug_Flag_N;
  R.Listed = false;
  R.Prevnp.assign(N, Ali::No_Unit_Id);
  R.In_List.assign(N, false);
  R.Stamp.assign(N, 0);
  R.Next_Stamp = 0;
  R.SCC_Members.clear();
  R.Pos_In_SCC.assign(N, 0);
  R.Cls.assign(N, -1);
  R.Ties.assign(N, Tie::Name);
  R.Keys.assign(N, Key{});
  for (Class_Heap &H : R.Classes) {
    H.Heap.clear();
    H.Live = 0;
  }
  R.Mask = 0;
  R.Spec_Count.clear();
  R.Shared_Components.fill(0);
  R.Draining = Ali::No_Unit_Id;
}

// ---------------------------------------------------------------------------
// Choosing

void Choose(Unit_Id_Tables::Instance &Elab_Order, Unit_Id Chosen) {
  while (true) {
    if (Debug::Debug_Flag_C) {
      Output::Write_Str("Choosing Unit ");
      Write_Name(Chosen);
      Output::Write_Eol();
    }
    Elab_Order.Append(Chosen);
    Unlink_No_Pred(Chosen);

    for (Successor_Id S = UNR[Chosen].Successors; S != No_Successor; S = Succ[S].Next) {
      const Unit_Id A = Succ[S].After;
      const Int Count = --UNR[A].Num_Pred;
      if (Debug::Debug_Flag_N) {
        Output::Write_Str("  decrementing Num_Pred for unit ");
        Write_Name(A);
        Output::Write_Str(" new value = ");
        Output::Write_Int(Count);
        Output::Write_Eol();
      }
      if (Count == 0 && R.Listed && UNR[A].Elab_Position == 0) {
        Push_No_Pred(A);
        if (R.Draining != Ali::No_Unit_Id && UNR[A].SCC_Root == R.Draining) {
          const Int P = R.Pos_In_SCC[static_cast<size_t>(A)];
          (P > R.Cursor ? R.This_Pass : R.Next_Pass).push(P);
        }
      }
      if (R.Indexed && A + 1 <= UNR.Last() && R.Ties[static_cast<size_t>(A) + 1] == Tie::Body_Count)
        Index_Refresh(A + 1);
      if (Doing_New && Elab_New::SCC(A) != Elab_New::SCC(Chosen)) {
        const Unit_Id Root = Elab_New::SCC(A);
        const Int Left = --UNR[Root].SCC_Num_Pred;
        if (Debug::Debug_Flag_N) {
          Output::Write_Str("  decrementing SCC_Num_Pred for unit ");
          Write_Name(A);
          Output::Write_Str(" new value = ");
          Output::Write_Int(Left);
          Output::Write_Eol();
        }
        if (Left == 0 && R.Indexed)
          for (Unit_Id M : UNR[Root].Nodes)
            Index_Consider(M);
      }
    }

    Num_Left -= 1;
    Num_Chosen += 1;
    UNR[Chosen].Elab_Position = static_cast<Nat>(Num_Chosen);

    // Its body, if ready, has just become a waiting body.
    if (R.Indexed && Chosen - 1 >= UNR.First && Units[Chosen - 1].Utype == Unit_Type::Is_Body)
      Index_Refresh(Chosen - 1);

    // The body of a spec with Elaborate_Body follows it at once. A spec
    // without a body of its own (Is_Spec_Only, as an RCI unit may be) has
    // none to choose.
    if (Units[Chosen].Elaborate_Body && Units[Chosen].Utype == Unit_Type::Is_Spec &&
        UNR[Chosen - 1].Elab_Position == 0) {
      Chosen = Chosen - 1;
      continue;
    }
    return;
  }
}

// ---------------------------------------------------------------------------
// Preference rules

bool Better_Choice(Unit_Id U1, Unit_Id U2) {
  if (U2 == Ali::No_Unit_Id)
    return true;
  return Pessimistic() ? Better_Choice_Pessimistic(U1, U2) : Better_Choice_Optimistic(U1, U2);
}

namespace {

bool Decide(bool Result, const char *Trace) {
  if (Debug::Debug_Flag_B)
    Output::Write_Line(Trace);
  return Result;
}

void Trace_Header(const char *Title, Unit_Id U1, Unit_Id U2) {
  if (!Debug::Debug_Flag_B)
    return;
  Output::Write_Str(Title);
  Write_Name(U1);
  Output::Write_Str(", ");
  Write_Name(U2);
  Output::Write_Line(")");
}

} // namespace

bool Better_Choice_Optimistic(Unit_Id U1, Unit_Id U2) {
  Trace_Header("Better_Choice_Optimistic (", U1, U2);
  const Ali::Unit_Record &R1 = Units[U1];
  const Ali::Unit_Record &R2 = Units[U2];
  const bool W1 = Is_Waiting_Body(U1), W2 = Is_Waiting_Body(U2);
  if (W1 && !W2)
    return Decide(true, "  True: u1 is waiting body, u2 is not");
  if (W2 && !W1)
    return Decide(false, "  False: u2 is waiting body, u1 is not");
  if (R1.Predefined && !R2.Predefined)
    return Decide(true, "  True: u1 is predefined, u2 is not");
  if (R2.Predefined && !R1.Predefined)
    return Decide(false, "  False: u2 is predefined, u1 is not");
  if (R1.Internal && !R2.Internal)
    return Decide(true, "  True: u1 is internal, u2 is not");
  if (R2.Internal && !R1.Internal)
    return Decide(false, "  False: u2 is internal, u1 is not");
  const bool P1 = Is_Pure_Or_Preelab_Unit(U1), P2 = Is_Pure_Or_Preelab_Unit(U2);
  if (P1 && !P2)
    return Decide(true, "  True: u1 is pure/preelab, u2 is not");
  if (P2 && !P1)
    return Decide(false, "  False: u2 is pure/preelab, u1 is not");
  const bool B1 = Is_Body_Unit(U1), B2 = Is_Body_Unit(U2);
  if (B1 && !B2)
    return Decide(true, "  True: u1 is body, u2 is not");
  if (B2 && !B1)
    return Decide(false, "  False: u2 is body, u1 is not");
  if (W1 && W2) {
    const bool Result = UNR[U1 + 1].Elab_Position > UNR[U2 + 1].Elab_Position;
    return Decide(Result, Result ? "  True: based on waiting body elab positions"
                                 : "  False: based on waiting body elab positions");
  }
  if (!Debug::Debug_Flag_O) {
    const bool E1 = R1.Elaborate_Body_Desirable, E2 = R2.Elaborate_Body_Desirable;
    if (!E1 && E2)
      return Decide(true, "  True: u1 is not elab body desirable, u2 is");
    if (E1 && !E2)
      return Decide(false, "  False: u1 is elab body desirable, u2 is not");
    if (E1 && E2) {
      const bool Result = Body_Count(U1) < Body_Count(U2);
      return Decide(Result, Result ? "  True based on Num_Pred compare"
                                   : "  False based on Num_Pred compare");
    }
  }
  if (Doing_New && Elab_New::SCC(U1) == Elab_New::SCC(U2) &&
      R1.Utype == Unit_Type::Is_Spec && R2.Utype == Unit_Type::Is_Spec &&
      Body_Count(U1) != Body_Count(U2)) {
    const bool Result = Body_Count(U1) < Body_Count(U2);
    if (Debug::Debug_Flag_B) {
      Output::Write_Str(Result ? "  True: same SCC; " : "  False: same SCC; ");
      Output::Write_Int(Body_Count(U1));
      Output::Write_Str(Result ? " < " : " > ");
      Output::Write_Int(Body_Count(U2));
      Output::Write_Eol();
    }
    return Result;
  }
  return Decide(Butil::Uname_Less(R1.Uname, R2.Uname), "  choose on alpha order");
}

bool Better_Choice_Pessimistic(Unit_Id U1, Unit_Id U2) {
  Trace_Header("Better_Choice_Pessimistic (", U1, U2);
  const Ali::Unit_Record &R1 = Units[U1];
  const Ali::Unit_Record &R2 = Units[U2];
  if (R1.Predefined && !R2.Predefined)
    return Decide(true, "  True: u1 is predefined, u2 is not");
  if (R2.Predefined && !R1.Predefined)
    return Decide(false, "  False: u2 is predefined, u1 is not");
  if (R1.Internal && !R2.Internal)
    return Decide(true, "  True: u1 is internal, u2 is not");
  if (R2.Internal && !R1.Internal)
    return Decide(false, "  False: u2 is internal, u1 is not");
  const bool P1 = Is_Pure_Or_Preelab_Unit(U1), P2 = Is_Pure_Or_Preelab_Unit(U2);
  if (P1 && !P2)
    return Decide(true, "  True: u1 is pure/preelab, u2 is not");
  if (P2 && !P1)
    return Decide(false, "  False: u2 is pure/preelab, u1 is not");
  const bool W1 = Is_Waiting_Body(U1), W2 = Is_Waiting_Body(U2);
  if (W1 && !W2)
    return Decide(false, "  False: u1 is waiting body, u2 is not");
  if (W2 && !W1)
    return Decide(true, "  True: u2 is waiting body, u1 is not");
  const bool B1 = Is_Body_Unit(U1), B2 = Is_Body_Unit(U2);
  if (B1 && !B2)
    return Decide(false, "  False: u1 is body, u2 is not");
  if (B2 && !B1)
    return Decide(true, "  True: u2 is body, u1 is not");
  if (W1 && W2) {
    const bool Result = UNR[U1 + 1].Elab_Position < UNR[U2 + 1].Elab_Position;
    return Decide(Result, Result ? "  True: based on waiting body elab positions"
                                 : "  False: based on waiting body elab positions");
  }
  if (!Debug::Debug_Flag_O) {
    const bool E1 = R1.Elaborate_Body_Desirable, E2 = R2.Elaborate_Body_Desirable;
    if (!E1 && E2)
      return Decide(false, "  False: u1 is not elab body desirable, u2 is");
    if (E1 && !E2)
      return Decide(true, "  True: u1 is elab body desirable, u2 is not");
    if (E1 && E2) {
      const bool Result = Body_Count(U1) >= Body_Count(U2);
      return Decide(Result, Result ? "  True based on Num_Pred compare"
                                   : "  False based on Num_Pred compare");
    }
  }
  return Decide(Butil::Uname_Less(R2.Uname, R1.Uname), "  choose on reverse alpha order");
}

// ---------------------------------------------------------------------------
// The new algorithm

Unit_Id Elab_New::SCC(Unit_Id U) { return UNR[U].SCC_Root; }

std::span<const Unit_Id> Elab_New::Nodes(Unit_Id U) { return UNR[SCC(U)].Nodes; }

Int Elab_New::SCC_Num_Pred(Unit_Id U) { return UNR[SCC(U)].SCC_Num_Pred; }

void Elab_New::Compute_Unit_SCCs() {
  // The member lists of all components, one after the other: no unit is in
  // two, so the room for every unit keeps the lists where they are.
  R.SCC_Members.clear();
  R.SCC_Members.reserve(static_cast<size_t>(UNR.Last()) + 1);
  Graph::Components(true, false, [](std::span<const Unit_Id> Members) {
    const Unit_Id Root = Members.front();
    if (Debug::Debug_Flag_V) {
      Output::Write_Str("Root = ");
      Output::Write_Int(Root);
      Output::Write_Str(" ");
      Write_Name(Root);
      Output::Write_Str(" -- ");
      Output::Write_Int(static_cast<Int>(Members.size()));
      Output::Write_Line(" units:");
      for (Unit_Id M : Members) {
        Output::Write_Str("   ");
        Output::Write_Int(M);
        Output::Write_Str(" ");
        Write_Name(M);
        Output::Write_Eol();
      }
    }
    const size_t Start = R.SCC_Members.size();
    R.SCC_Members.insert(R.SCC_Members.end(), Members.begin(), Members.end());
    UNR[Root].Nodes = std::span<const Unit_Id>(R.SCC_Members).subspan(Start);
    for (size_t J = 0; J < Members.size(); ++J) {
      UNR[Members[J]].SCC_Root = Root;
      R.Pos_In_SCC[static_cast<size_t>(Members[J])] = static_cast<Int>(J);
    }
  });
  // Every link from outside a component into it counts once.
  for (Unit_Id U = UNR.First; U <= UNR.Last(); ++U)
    UNR[U].Visited = true;
  for (Successor_Id S = Succ.First; S <= Succ.Last(); ++S) {
    const Unit_Id Root = UNR[Succ[S].After].SCC_Root;
    if (UNR[Succ[S].Before].SCC_Root != Root)
      UNR[Root].SCC_Num_Pred += 1;
  }
}

void Elab_New::Find_Elab_All_Errors() {
  for (Unit_Id U = Units.First; U <= Units.Last(); ++U) {
    if (Units[U].SAL_Interface)
      continue;
    for (Ali::With_Id W = std::max(Units[U].First_With, Ali::First_With_Entry);
         W <= Units[U].Last_With; ++W) {
      const Ali::With_Record &Rec = Ali::Withs[W];
      if (Rec.Sfile == Types::No_File || Rec.SAL_Interface)
        continue;
      const Unit_Id Withed = Unit_Id_Of(Rec.Uname);
      if (Withed == Ali::No_Unit_Id)
        continue;
      if ((Rec.Elaborate_All || Rec.Elab_All_Desirable) && SCC(U) == SCC(Withed))
        Illegal_Elab_All = true;
    }
  }
}

void Elab_New::Write_SCC(Unit_Id U) {
  for (Unit_Id M : Nodes(U)) {
    Output::Write_Int(static_cast<Int>(UNR[M].Elab_Position));
    Output::Write_Str(". ");
    Write_Name(M);
    Output::Write_Eol();
  }
  Output::Write_Eol();
}

void Elab_New::Find_Elab_Order(Unit_Id_Tables::Instance &Elab_Order) {
  Gather_Dependencies();
  Compute_Unit_SCCs();
  Start_No_Pred_List();

  while (No_Pred != Ali::No_Unit_Id) {
    const Unit_Id Best = Best_Ready_Unit();
    if (Best == Ali::No_Unit_Id)
      Diagnose_Elaboration_Problem(Elab_Order);
    Choose(Elab_Order, Best);

    if (Units[Best].Utype == Unit_Type::Is_Spec && UNR[Best - 1].Elab_Position == 0) {
      const bool Choose_The_Body = UNR[Best - 1].Num_Pred == 0;
      if (Debug::Debug_Flag_B) {
        Output::Write_Str("Can we choose the body?... ");
        Output::Write_Line(Choose_The_Body ? "Yes!" : "No.");
      }
      if (Choose_The_Body)
        Choose(Elab_Order, Best - 1);
    }

    Drain_Component(Elab_Order, Best);
  }

  if (Num_Left > 0)
    Diagnose_Elaboration_Problem(Elab_Order);
  Find_Elab_All_Errors();
}

// ---------------------------------------------------------------------------
// The old algorithm

void Elab_Old::Find_Elab_Order(Unit_Id_Tables::Instance &Elab_Order) {
  Gather_Dependencies();
  Start_No_Pred_List();
  while (No_Pred != Ali::No_Unit_Id)
    Choose(Elab_Order, Best_Ready_Unit());
  if (Num_Left > 0)
    Diagnose_Elaboration_Problem(Elab_Order);
}

// ---------------------------------------------------------------------------
// The driver

void Find_Elab_Order(Unit_Id_Tables::Instance &Elab_Order, File_Name_Type First_Main_Lib_File) {
  (void)First_Main_Lib_File;

  if (Opt::Pessimistic_Elab_Order && !Ali::Dynamic_Elaboration_Checks_Specified) {
    Binderr::Error_Msg("?use of -p switch questionable");
    Binderr::Error_Msg("?since all units compiled with static elaboration model");
  }

  if (Debug::Debug_Flag_V)
    Output::Write_Line("Doing new...");
  Doing_New = true;
  Init();
  Elab_New::Find_Elab_Order(Elab_Order);

  if (Opt::Pessimistic_Elab_Order || Debug::Debug_Flag_P || Elab_New::Illegal_Elab_All) {
    if (Debug::Debug_Flag_V)
      Output::Write_Line("Doing old...");
    Doing_New = false;
    Init();
    Unit_Id_Tables::Instance Old_Order;
    Elab_Old::Find_Elab_Order(Old_Order);
    if (Opt::Pessimistic_Elab_Order || Debug::Debug_Flag_P) {
      Elab_Order.Set_Last(0);
      for (Int J = Old_Order.First; J <= Old_Order.Last(); ++J)
        Elab_Order.Append(Old_Order[J]);
    }
  }

  for (Int J = Elab_Order.First; J <= Elab_Order.Last(); ++J)
    Units[Elab_Order[J]].Elab_Position = static_cast<Nat>(J);

  if (Binderr::Errors_Detected == 0) {
    if (Opt::Elab_Order_Output)
      Write_Elab_Order(Elab_Order, Opt::Zero_Formatting ? "" : "ELABORATION ORDER");
    if (Opt::List_Closure)
      Write_Closure(Elab_Order);
  }
}

// ---------------------------------------------------------------------------
// Self-check

void Validate(const Unit_Id_Tables::Instance &Order, bool Doing_New) {
  if (!Doing_New)
    return;
  const char *Prefix = Doing_New ? "New: " : "Old: ";
  for (Int J = Order.First; J <= Order.Last(); ++J) {
    const Unit_Id U = Order[J];
    if (Elab_New::Nodes(U).size() != 2)
      continue;
    if (Units[U].Utype == Unit_Type::Is_Spec &&
        (J == Order.Last() || Order[J + 1] != U - 1)) {
      Output::Write_Str(Prefix);
      Output::Write_Line("Bad spec with SCC of size 2:");
      Elab_New::Write_SCC(Elab_New::SCC(U));
    }
    if (Units[U].Utype == Unit_Type::Is_Body && (J == Order.First || Order[J - 1] != U + 1)) {
      Output::Write_Str(Prefix);
      Output::Write_Line("Bad body with SCC of size 2:");
      Elab_New::Write_SCC(Elab_New::SCC(U));
    }
  }
  Unit_Id Cur_SCC = Ali::No_Unit_Id;
  for (Int J = Order.First; J <= Order.Last(); ++J) {
    const Unit_Id S = Elab_New::SCC(Order[J]);
    if (S == Cur_SCC)
      continue;
    Cur_SCC = S;
    if (UNR[S].Validate_Seen) {
      Output::Write_Str(Prefix);
      Output::Write_Line("SCC not elaborated together:");
      Elab_New::Write_SCC(S);
    }
    UNR[S].Validate_Seen = true;
  }
}

} // namespace Binde
