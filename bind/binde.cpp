// The elaboration dependency graph of the partition, its listings and the
// circularity diagnosis. The ordering algorithms that choose from the graph
// are in binde_order.cpp.
//
// Every walk whose depth grows with the number of units (the Elaborate_All
// closure, the component search, the cycle search) keeps its own stack.

#include "bind/binde.hpp"

#include <string>
#include <string_view>
#include <unordered_set>

#include "bind/binde_graph.hpp"
#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/files.hpp"
#include "paths/binderr.hpp"
#include "paths/butil.hpp"
#include "paths/fname.hpp"
#include "paths/osint.hpp"

namespace Binde {

using Ali::Unit_Type;
using Ali::Units;
using Ali::Withs;

namespace Graph {

// Unit ids run up to and including this value, so a vector indexed directly by unit id needs
// Last_Unit() + 1 elements.
Unit_Id Last_Unit() { return Units.Last(); }

bool Is_Internal(Unit_Id U) { return Fname::Is_Internal_File_Name(Units[U].Sfile, true); }

} // namespace Graph

namespace {

// Generation of the Elaborate_All walk: a node is visited by the current walk
// when its mark equals the generation, so no walk has to clear every flag.
std::vector<std::uint32_t> Elab_All_Mark;
std::uint32_t Elab_All_Generation = 0;

// Starts a new Elaborate_All walk by moving to the next generation, which makes every earlier mark
// stale at once. It must run before each independent call of Elab_All_Links; without it, units
// marked by the previous walk would be taken as done and get no link.
void Start_Elab_All_Walk() {
  const size_t N = static_cast<size_t>(Graph::Last_Unit()) + 1;
  if (Elab_All_Mark.size() != N)
    Elab_All_Mark.assign(N, 0);
  // Zero is the value of a mark never set, so it may not serve as a generation. When the counter
  // wraps to 0, old marks could match later generations again; they are therefore cleared and
  // counting restarts at 1.
  if (++Elab_All_Generation == 0) {
    std::fill(Elab_All_Mark.begin(), Elab_All_Mark.end(), 0);
    Elab_All_Generation = 1;
  }
}

// The with records of U, for loops that must not read record 0.
std::pair<Ali::With_Id, Ali::With_Id> With_Range(Unit_Id U) {
  // Both ends are inclusive. A unit without with records gives a range whose last id lies below
  // its first, so the callers' loops run zero times.
  const Ali::Unit_Record &R = Units[U];
  return {std::max<Ali::With_Id>(R.First_With, Ali::First_With_Entry), R.Last_With};
}

// A unit name for a fatal message: the first letter and every letter after
// an underscore in upper case, the others in lower case (Latin-1 letters
// too), without its "%s"/"%b".
std::string Fatal_Unit_Name(Unit_Name_Type N) {
  // Only an underscore raises the next letter, a dot does not: "text_io%b" becomes "Text_Io" and
  // "a.b_c%s" becomes "A.b_C".
  std::string S(Namet::Name_Spelling(N));
  bool Up = true;
  for (char &Ch : S) {
    const unsigned char C = static_cast<unsigned char>(Ch);
    // In Latin-1 the two cases lie 0x20 apart. 0xF7 and 0xD7 sit inside the letter ranges but are
    // the division and multiplication signs, and 0xDF and 0xFF have no partner in the other case,
    // so all four stay unchanged.
    const bool Lower = (C >= 'a' && C <= 'z') || (C >= 0xE0 && C <= 0xFE && C != 0xF7);
    const bool Upper = (C >= 'A' && C <= 'Z') || (C >= 0xC0 && C <= 0xDE && C != 0xD7);
    if (Up && Lower)
      Ch = static_cast<char>(C - 0x20);
    else if (!Up && Upper)
      Ch = static_cast<char>(C + 0x20);
    Up = C == '_';
  }
  if (S.size() > 2 && S[S.size() - 2] == '%')
    S.resize(S.size() - 2);
  return S;
}

} // namespace

// A body is stored directly before its spec, so the partner is one id away. Neither function
// checks that a partner exists: the caller must first know from Utype that the unit has both parts
// (Is_Spec here, Is_Body for Corresponding_Spec).
Unit_Id Corresponding_Body(Unit_Id U) { return U - 1; }
Unit_Id Corresponding_Spec(Unit_Id U) { return U + 1; }

Unit_Id Unit_Id_Of(Unit_Name_Type Uname) {
  if (Uname == Types::No_Name)
    return Ali::No_Unit_Id;
  // The name-table integer of a file name holds a file or source index, so
  // only an id whose unit carries this very name is one.
  const Int Id = Namet::Get_Name_Table_Int(Uname);
  // The range is tested before the record is read, so an integer that belongs to some other use of
  // the name cannot index outside Units.
  if (Id < Units.First || Id > Units.Last() || Units[Id].Uname != Uname)
    return Ali::No_Unit_Id;
  return Id;
}

// Includes bodies that have no separate spec. Code that goes on to read U + 1 as the spec has to
// test for Is_Body alone instead.
bool Is_Body_Unit(Unit_Id U) {
  return Units[U].Utype == Unit_Type::Is_Body || Units[U].Utype == Unit_Type::Is_Body_Only;
}

// True for a body whose spec already has a place in the order; an Elab_Position of 0 means not yet
// chosen. The body's own position is not looked at.
bool Is_Waiting_Body(Unit_Id U) {
  return Units[U].Utype == Unit_Type::Is_Body && U + 1 <= UNR.Last() &&
         UNR[U + 1].Elab_Position != 0;
}

// For a body with a spec the flags of the spec decide; other units answer from their own record.
bool Is_Pure_Or_Preelab_Unit(Unit_Id U) {
  if (Units[U].Utype == Unit_Type::Is_Body && U + 1 <= Units.Last())
    return Units[U + 1].Preelab || Units[U + 1].Pure;
  return Units[U].Preelab || Units[U].Pure;
}

// ---------------------------------------------------------------------------
// Building the graph

void Init() {
  // Units must be complete before this runs. One node is appended per unit so that UNR can be
  // indexed by the same ids as Units, and Build_Link relies on those nodes being there.
  Num_Chosen = 0;
  Num_Left = Units.Last() - Units.First + 1;
  Succ.Init();
  Elab_All_Entries.Init();
  UNR.Init();
  for (Unit_Id U = Units.First; U <= Units.Last(); ++U)
    UNR.Append(Unit_Node_Record{});
  No_Pred = Ali::No_Unit_Id;
  Graph::Reset_Run();
}

// Puts the new link at the head of the list of Before, so a walk over Successors meets the newest
// link first. Duplicates are not filtered: two links between the same units raise Num_Pred by two,
// and each must be accounted for when Before is chosen.
void Build_Link(Unit_Id Before, Unit_Id After, Succ_Reason R, Elab_All_Id Ea_Id) {
  Successor_Link L{Before, After, UNR[Before].Successors, R, false, Cur_Unit, Ea_Id};
  // With Elaborate_Body on the spec, what must precede the body must precede the spec too, so the
  // link is moved to the spec. With body 4 and spec 5, a link 9 to 4 is stored as 9 to 5 with
  // Elab_Body set, and Elab_Error_Msg gets the body back as After - 1. The link from the spec to
  // its own body is exempt, since moving it would make the spec its own predecessor.
  if (Units[After].Utype == Unit_Type::Is_Body && After + 1 <= Units.Last() &&
      Units[After + 1].Elaborate_Body && After + 1 != Before) {
    L.After = After + 1;
    L.Elab_Body = true;
  }
  Succ.Append(L);
  UNR[Before].Successors = Succ.Last();
  // The count goes to L.After, which may be the spec, and not to the parameter After.
  UNR[L.After].Num_Pred += 1;
}

// Entries are chained from the unit reached back to the with clause where the walk began. Several
// chains can share one tail, so an entry must not be changed once another links to it.
Elab_All_Id Make_Elab_All_Entry(Unit_Name_Type Unam, Elab_All_Id Link) {
  Elab_All_Entries.Append(Elab_All_Entry{Unam, Link});
  return Elab_All_Entries.Last();
}

// Links every unit in the closure of Before to After, depth first: a unit's withs are followed
// first, then, for a spec, its body. After is not excluded, so a closure that leads back to it
// closes a cycle in the graph, which the diagnosis can then report.
void Elab_All_Links(Unit_Id Before, Unit_Id After, Succ_Reason Reason, Elab_All_Id Link) {
  // One frame per unit of the closure: the next with record to follow and
  // whether the step to the body is still to come.
  struct Frame {
    Unit_Id Unit;
    Elab_All_Id Link;
    Ali::With_Id Next_With;
    Ali::With_Id Last_With;
    bool Body_Pending;
  };
  std::vector<Frame> Stack;
  // Only makes sure the marks fit the number of units. If they already do, the call continues the
  // current generation and passes over units marked in it.
  if (Elab_All_Mark.size() != static_cast<size_t>(Graph::Last_Unit()) + 1)
    Start_Elab_All_Walk();

  auto Enter = [&](Unit_Id U, Elab_All_Id L) {
    if (Elab_All_Mark[static_cast<size_t>(U)] == Elab_All_Generation)
      return;
    // Marking before the withs are followed gives each unit one link per walk and ends the walk
    // when units with each other in a circle.
    Elab_All_Mark[static_cast<size_t>(U)] = Elab_All_Generation;
    UNR[U].Visited = true;
    Build_Link(U, After, Reason, L);
    auto [First, Last] = With_Range(U);
    Stack.push_back(Frame{U, L, First, Last, Units[U].Utype == Unit_Type::Is_Spec});
  };

  Enter(Before, Link);
  while (!Stack.empty()) {
    // Enter can grow Stack and move its frames, so F is fetched anew in each round and not touched
    // after a call of Enter.
    Frame &F = Stack.back();
    if (F.Next_With <= F.Last_With) {
      // The cursor moves on before the tests, so that a skipped with is not read again for ever.
      const Ali::With_Record &W = Withs[F.Next_With++];
      if (W.SAL_Interface || W.Afile == Types::No_File || W.Limited_With)
        continue;
      const Unit_Id Withed = Unit_Id_Of(W.Uname);
      // A missing unit stops the run here, whereas Gather_Dependencies passes over a with it
      // cannot resolve.
      if (Withed == Ali::No_Unit_Id)
        Osint::Fail("could not find unit " + Fatal_Unit_Name(W.Uname) + " needed by " +
                    Fatal_Unit_Name(Units[F.Unit].Uname) +
                    (Is_Body_Unit(F.Unit) ? " (Body)" : " (Spec)"));
      const Elab_All_Id E = Make_Elab_All_Entry(W.Uname, F.Link);
      Enter(Withed, E);
    } else if (F.Body_Pending) {
      // Cleared before entering the body, because this frame comes up again once the body's
      // closure is done and must then be popped.
      F.Body_Pending = false;
      const Unit_Id Body = F.Unit - 1;
      const Elab_All_Id E = Make_Elab_All_Entry(Units[Body].Uname, F.Link);
      Enter(Body, E);
    } else {
      Stack.pop_back();
    }
  }
}

// Reads one unit name per line and links each usable unit to the one before it. Lines naming
// absent or internal units leave Prev_Unit alone, so "a", "missing", "b" still yields the link
// from a to b.
void Force_Elab_Order() {
  const std::string File_Name = *Opt::Force_Elab_Order_File;
  std::string Buf;
  if (!Os::Read_Whole_File(File_Name, Buf))
    Osint::Fail("cannot read elaboration order file " + File_Name);

  const Namet::Name_Id Empty_Name = Namet::Name_Find(std::string_view(""));
  Unit_Id Prev_Unit = Ali::No_Unit_Id;
  const size_t Len = Buf.size();
  size_t Cur = 0;

  while (Cur < Len) {
    size_t Line_End = Cur;
    while (Line_End < Len && Buf[Line_End] != '\n' && Buf[Line_End] != '\r')
      ++Line_End;
    size_t First = Cur;
    size_t Last = Line_End; // one past the line's last character
    if (First < Last && Buf[First] == ' ')
      while (First < Last && Buf[First] == ' ')
        ++First;
    const std::string_view Whole(Buf.data() + First, Last - First);
    // For the line "  foo (body)  -- note", the text from "--" on is cut, trimming leaves "foo
    // (body)", the suffix is taken off and trimmed again, and the name looked up is "foo%b". The
    // first Trim has to come before the suffix test, which looks at the last six characters only.
    if (size_t Comment = Whole.find("--"); Comment != std::string_view::npos)
      Last = First + Comment;
    auto Trim = [&] {
      while (Last > First && Buf[Last - 1] == ' ')
        --Last;
    };
    Trim();
    char Suffix = ' ';
    if (Last - First >= 6) {
      const std::string_view Tail(Buf.data() + Last - 6, 6);
      if (Tail == "(spec)")
        Suffix = 's';
      else if (Tail == "(body)")
        Suffix = 'b';
      if (Suffix != ' ') {
        Last -= 6;
        Trim();
      }
    }

    // Cur passes the line end before any lookup, since the continue for an empty name would
    // otherwise repeat the same line. CR, LF and CR LF each count as one line end.
    Cur = Line_End;
    if (Cur < Len && Buf[Cur] == '\r')
      ++Cur;
    if (Cur < Len && Buf[Cur] == '\n')
      ++Cur;

    std::string Name(Buf.data() + First, Last - First);
    if (Suffix != ' ') {
      Name += '%';
      Name += Suffix;
    }

    Unit_Id U = Ali::No_Unit_Id;
    // A name longer than the name buffer is never entered in the table; U stays No_Unit_Id and the
    // line is treated as not present.
    if (Name.size() <= static_cast<size_t>(Namet::Name_Buffer_Max)) {
      const Unit_Name_Type Uname = Namet::Name_Find(Name);
      if (Uname == Empty_Name)
        continue;
      U = Unit_Id_Of(Uname);
    }

    if (U == Ali::No_Unit_Id) {
      if (Doing_New)
        Output::Write_Line("\"" + Name + "\": not present; ignored");
    } else if (Graph::Is_Internal(U)) {
      if (Doing_New)
        Output::Write_Line("\"" + Name + "\": predefined unit ignored");
    } else {
      if (Prev_Unit != Ali::No_Unit_Id) {
        if (Doing_New) {
          Butil::Write_Unit_Name(Units[Prev_Unit].Uname);
          Output::Write_Str(" <-- ");
          Butil::Write_Unit_Name(Units[U].Uname);
          Output::Write_Eol();
        }
        Build_Link(Prev_Unit, U, Succ_Reason::Forced);
      }
      Prev_Unit = U;
    }
  }
}

void Gather_Dependencies() {
  for (Unit_Id U = Units.First; U <= Units.Last(); ++U) {
    // Build_Link stores Cur_Unit as the Reason_Unit of each link, so it must be set before the
    // first link of U is made.
    Cur_Unit = U;
    if (Units[U].SAL_Interface)
      continue;
    if (Units[U].Utype == Unit_Type::Is_Body)
      Build_Link(U + 1, U, Succ_Reason::Spec_First);

    auto [First, Last] = With_Range(U);
    for (Ali::With_Id Wid = First; Wid <= Last; ++Wid) {
      const Ali::With_Record &W = Withs[Wid];
      if (W.Sfile == Types::No_File || W.SAL_Interface)
        continue;
      const Unit_Id Withed_Unit = Unit_Id_Of(W.Uname);
      if (Withed_Unit == Ali::No_Unit_Id) {
        if (Doing_New) {
          Binderr::Error_Msg_File_1 = Units[U].Sfile;
          Binderr::Error_Msg_Unit_1 = W.Uname;
          Binderr::Error_Msg("{ depends on $ which no longer exists");
        }
        continue;
      }

      // The branches run from the strongest demand to the weakest and the first match wins. Under
      // Doing_New no closure is walked: a with that carries only Elaborate_All falls through to
      // the last branch and gives a single Withed link.
      if (W.Elaborate_All && !Doing_New) {
        // Each with clause gets its own generation, as a unit reached through an earlier clause
        // needs a link to this U as well.
        Start_Elab_All_Walk();
        Elab_All_Links(Withed_Unit, U, Succ_Reason::Elab_All,
                       Make_Elab_All_Entry(W.Uname, No_Elab_All_Link));
      } else if (W.Elab_All_Desirable && !Doing_New) {
        Start_Elab_All_Walk();
        Elab_All_Links(Withed_Unit, U, Succ_Reason::Elab_All_Desirable,
                       Make_Elab_All_Entry(W.Uname, No_Elab_All_Link));
      } else if (W.Elaborate && W.Afile != Types::No_File) {
        Build_Link(Withed_Unit, U, Succ_Reason::Withed);
        // Is_Spec implies a body at the preceding id. That body must come before U too, but unlike
        // Elaborate_All the demand does not extend to the units it withs.
        if (Units[Withed_Unit].Utype == Unit_Type::Is_Spec)
          Build_Link(Withed_Unit - 1, U, Succ_Reason::Elab);
      } else if (W.Elab_Desirable) {
        Build_Link(Withed_Unit, U, Succ_Reason::Withed);
        if (Units[Withed_Unit].Utype == Unit_Type::Is_Spec)
          Build_Link(Withed_Unit - 1, U, Succ_Reason::Elab_Desirable);
      } else if (W.Limited_With) {
        // No link.
      } else {
        Build_Link(Withed_Unit, U, Succ_Reason::Withed);
      }
    }
  }

  // Forced links are made last and therefore stand at the head of their successor lists, ahead of
  // those from with clauses.
  if (Opt::Force_Elab_Order_File != nullptr)
    Force_Elab_Order();
  if ((Opt::Elab_Dependency_Output || Debug::Debug_Flag_E) && Doing_New)
    Write_Dependencies();
}

// ---------------------------------------------------------------------------
// Listings

void Write_Dependencies() {
  if (!Opt::Zero_Formatting) {
    Output::Write_Eol();
    Output::Write_Line("                 ELABORATION ORDER DEPENDENCIES");
    Output::Write_Eol();
  }
  // The links are explained by the same routine as a circularity, here with the prefix suppressed.
  // Links that touch internal units are left out there unless Debug_Flag_A is set.
  Binderr::Info_Prefix_Suppress = true;
  for (Successor_Id S = Succ.First; S <= Succ.Last(); ++S)
    Elab_Error_Msg(S);
  Binderr::Info_Prefix_Suppress = false;
  if (!Opt::Zero_Formatting)
    Output::Write_Eol();
}

void Write_Elab_Order(const Unit_Id_Tables::Instance &Order, const char *Title) {
  // A null or empty title means a bare listing, without heading or surrounding blank lines.
  const std::string_view T = Title == nullptr ? std::string_view() : std::string_view(Title);
  if (!T.empty()) {
    Output::Write_Eol();
    Output::Write_Line(T);
  }
  for (Int J = Order.First; J <= Order.Last(); ++J) {
    const Unit_Id U = Order[J];
    if (Units[U].SAL_Interface)
      continue;
    if (!Opt::Zero_Formatting)
      Output::Write_Str("   ");
    Butil::Write_Unit_Name(Units[U].Uname);
    Output::Write_Eol();
  }
  if (!T.empty())
    Output::Write_Eol();
}

void Write_Closure(const Unit_Id_Tables::Instance &Order) {
  // The sources listed so far (or passed over as internal).
  std::unordered_set<File_Name_Type> Closure_Sources;
  // True only the first time a source is seen, so a file shared by several units is listed once.
  auto Put_In_Sources = [&](File_Name_Type S) { return Closure_Sources.insert(S).second; };
  auto Write_Source = [](File_Name_Type S) {
    if (!Opt::Zero_Formatting)
      Output::Write_Str("   ");
    Output::Write_Str(Namet::Name_Spelling(S));
    Output::Write_Eol();
  };

  if (!Opt::Zero_Formatting) {
    Output::Write_Eol();
    Output::Write_Line("REFERENCED SOURCES");
  }
  // Units are listed from the end of the order to its start. The source is recorded before the
  // test for internal files, so a skipped one counts as seen in the loop below.
  for (Int J = Order.Last(); J >= Order.First; --J) {
    const File_Name_Type S = Units[Order[J]].Sfile;
    if (Put_In_Sources(S) &&
        (Opt::List_Closure_All || !Fname::Is_Internal_File_Name(S, true)))
      Write_Source(S);
  }
  for (Ali::Sdep_Id D = Ali::Sdep.First; D <= Ali::Sdep.Last(); ++D) {
    const Ali::Sdep_Record &R = Ali::Sdep[D];
    // Only subunits are taken from the dependency records. Internal ones are left out here even
    // when List_Closure_All is set.
    if (R.Subunit_Name != Types::No_Name && Put_In_Sources(R.Sfile) &&
        !Fname::Is_Internal_File_Name(R.Sfile, true))
      Write_Source(R.Sfile);
  }
  if (!Opt::Zero_Formatting)
    Output::Write_Eol();
}

// ---------------------------------------------------------------------------
// Explaining links

void Write_Elab_All_Chain(Successor_Id S) {
  // Prints the chain from the unit reached back to After. If A has Elaborate_All on B and the body
  // of B withs C, the link C to A reads: C is withed by the body of B, which must be elaborated
  // along with its spec, the spec of B, which is withed by A.
  const Successor_Link &L = Succ[S];
  if (L.Reason != Succ_Reason::Elab_All && L.Reason != Succ_Reason::Elab_All_Desirable)
    return;
  bool First = true;
  for (Elab_All_Id E = L.Elab_All_Link; E != No_Elab_All_Link;
       E = Elab_All_Entries[E].Next_Elab) {
    const Unit_Name_Type N = Elab_All_Entries[E].Needed_By;
    Binderr::Error_Msg_Unit_1 = N;
    Binderr::Error_Msg_Output("        $", true);
    const std::string_view Text = Namet::Name_Spelling(N);
    // Unit names end in "%s" or "%b", so the last letter tells a body. Its entry was made by the
    // step from spec to body and not by a with clause, hence the other wording.
    if (!Text.empty() && Text.back() == 'b')
      Binderr::Error_Msg_Output(First ? "           must be elaborated along with its spec:"
                                      : "           which must be elaborated along with its spec:",
                                true);
    else
      Binderr::Error_Msg_Output(First ? "           is withed by:" : "           which is withed by:",
                                true);
    First = false;
  }
  Binderr::Error_Msg_Unit_1 = Units[L.After].Uname;
  Binderr::Error_Msg_Output("        $", true);
}

void Elab_Error_Msg(Successor_Id S) {
  const Successor_Link L = Succ[S];
  if (!Debug::Debug_Flag_A && (Graph::Is_Internal(L.Before) || Graph::Is_Internal(L.After)))
    return;

  Binderr::Error_Msg_Unit_1 = Units[L.Before].Uname;
  // For a redirected link After is the spec, so the body that was really asked for, one id lower,
  // is named first; the block for Elab_Body below then explains the step to the spec.
  Binderr::Error_Msg_Unit_2 = Units[L.Elab_Body ? L.After - 1 : L.After].Uname;
  Binderr::Error_Msg_Output("  $ must be elaborated before $", true);

  // Error_Msg_Unit_1 now changes from the Before unit to the unit that caused the link, which is
  // what "$" in the reason lines stands for.
  Binderr::Error_Msg_Unit_1 =
      L.Reason_Unit == Ali::No_Unit_Id ? Types::No_Unit_Name : Units[L.Reason_Unit].Uname;
  switch (L.Reason) {
  case Succ_Reason::Withed:
    Binderr::Error_Msg_Output("     reason: with clause", true);
    break;
  case Succ_Reason::Forced:
    Binderr::Error_Msg_Output("     reason: forced by -f switch", true);
    break;
  case Succ_Reason::Elab:
    Binderr::Error_Msg_Output("     reason: pragma Elaborate in unit $", true);
    break;
  case Succ_Reason::Elab_All:
    Binderr::Error_Msg_Output("     reason: pragma Elaborate_All in unit $", true);
    break;
  case Succ_Reason::Elab_All_Desirable:
    Binderr::Error_Msg_Output("     reason: implicit Elaborate_All in unit $", true);
    Binderr::Error_Msg_Output("     recompile $ with -zorvel for full details", true);
    break;
  case Succ_Reason::Elab_Desirable:
    Binderr::Error_Msg_Output("     reason: implicit Elaborate in unit $", true);
    Binderr::Error_Msg_Output("     recompile $ with -zorvel for full details", true);
    break;
  case Succ_Reason::Spec_First:
    Binderr::Error_Msg_Output("     reason: spec always elaborated before body", true);
    break;
  }

  Write_Elab_All_Chain(S);

  if (L.Elab_Body) {
    Binderr::Error_Msg_Unit_1 = Units[L.Before].Uname;
    Binderr::Error_Msg_Unit_2 = Units[L.After].Uname;
    Binderr::Error_Msg_Output("  $ must therefore be elaborated before $", true);
    Binderr::Error_Msg_Unit_1 = Units[L.After].Uname;
    Binderr::Error_Msg_Output("     (because $ has a pragma Elaborate_Body)", true);
  }

  if (!Opt::Zero_Formatting)
    Output::Write_Eol();
}

// ---------------------------------------------------------------------------
// Strongly connected components

void Graph::Components(bool Spec_Edge, bool Unchosen_Only,
                       const std::function<void(std::span<const Unit_Id>)> &Found) {
  // Tarjan's algorithm with explicit stacks: Frames replaces the recursion, Stack holds units not
  // yet assigned to a component. Each wanted unit is reported in exactly one component, single
  // units included, and a component comes after those it leads to. Spec_Edge adds an edge from a
  // body to its spec.
  const Unit_Id Last = UNR.Last();
  const size_t N = static_cast<size_t>(Last) + 1;
  std::vector<Int> Index_Of(N, 0), Low(N, 0), Stack_Pos(N, 0);
  std::vector<bool> On_Stack(N, false);
  std::vector<Unit_Id> Stack;
  Stack.reserve(N);
  // Numbering starts at 1 because an Index_Of of 0 means not yet entered.
  Int Index = 1;

  auto Wanted = [&](Unit_Id U) { return !Unchosen_Only || UNR[U].Elab_Position == 0; };

  struct Frame {
    Unit_Id Node;
    bool Spec_Pending;
    Successor_Id Cursor;
    Unit_Id Child; // successor whose walk has just ended
  };
  std::vector<Frame> Frames;

  auto Enter = [&](Unit_Id U) {
    Index_Of[static_cast<size_t>(U)] = Index;
    Low[static_cast<size_t>(U)] = Index;
    ++Index;
    Stack.push_back(U);
    Stack_Pos[static_cast<size_t>(U)] = static_cast<Int>(Stack.size()) - 1;
    On_Stack[static_cast<size_t>(U)] = true;
    Frames.push_back(Frame{U,
                           Spec_Edge && Units[U].Utype == Unit_Type::Is_Body && U + 1 <= Last &&
                               Wanted(U + 1),
                           UNR[U].Successors, Ali::No_Unit_Id});
  };

  for (Unit_Id Start = UNR.First; Start <= Last; ++Start) {
    if (Index_Of[static_cast<size_t>(Start)] != 0 || !Wanted(Start))
      continue;
    Enter(Start);
    while (!Frames.empty()) {
      Frame &F = Frames.back();
      const size_t V = static_cast<size_t>(F.Node);
      // Takes the place of the return from a recursive call: the lowest index the child could
      // reach is passed on to its parent.
      if (F.Child != Ali::No_Unit_Id) {
        Low[V] = std::min(Low[V], Low[static_cast<size_t>(F.Child)]);
        F.Child = Ali::No_Unit_Id;
      }
      Unit_Id Next = Ali::No_Unit_Id;
      if (F.Spec_Pending) {
        F.Spec_Pending = false;
        Next = F.Node + 1;
      } else {
        while (F.Cursor != No_Successor) {
          const Unit_Id A = Succ[F.Cursor].After;
          // The cursor advances before the successor is entered, so the frame resumes at the
          // following link when the child is done.
          F.Cursor = Succ[F.Cursor].Next;
          if (Wanted(A)) {
            Next = A;
            break;
          }
        }
      }
      if (Next != Ali::No_Unit_Id) {
        const size_t S = static_cast<size_t>(Next);
        if (Index_Of[S] == 0) {
          F.Child = Next;
          Enter(Next); // F is not used after this
        } else if (On_Stack[S]) {
          // A unit already numbered but no longer on the stack belongs to a finished component and
          // must not lower this one.
          Low[V] = std::min(Low[V], Index_Of[S]);
        }
        continue;
      }
      // V is the first unit entered of its component, and everything above it on the stack belongs
      // with it. For links 1 to 2, 2 to 3 and 3 to 2, unit 3 gets Low 2, unit 2 keeps 2, so {2, 3}
      // is reported from position 1 and {1} afterwards.
      if (Low[V] == Index_Of[V]) {
        const size_t P = static_cast<size_t>(Stack_Pos[V]);
        for (size_t J = P; J < Stack.size(); ++J)
          On_Stack[static_cast<size_t>(Stack[J])] = false;
        // The span points into Stack, so it is valid only during the call, and Stack is cut back
        // only afterwards.
        Found(std::span<const Unit_Id>(Stack.data() + P, Stack.size() - P));
        Stack.resize(P);
      }
      Frames.pop_back();
    }
  }
}

// ---------------------------------------------------------------------------
// Circularity diagnosis

namespace {

// The debug listing of the units left unchosen, with their predecessors.
void List_Unchosen_Units() {
  const Unit_Id Last = UNR.Last();
  // The links into each unit, in creation order.
  std::vector<Int> Start(static_cast<size_t>(Last) + 2, 0);
  // A counting sort by target unit. With two links into unit 1 and one into unit 2, the counts
  // become Start = 0, 0, 2, 3 after summing: unit 1 owns positions 0 and 1 of Into, unit 2 owns
  // position 2.
  for (Successor_Id S = Succ.First; S <= Succ.Last(); ++S)
    ++Start[static_cast<size_t>(Succ[S].After) + 1];
  for (size_t J = 1; J < Start.size(); ++J)
    Start[J] += Start[J - 1];
  std::vector<Successor_Id> Into(static_cast<size_t>(Succ.Last() < 0 ? 0 : Succ.Last()));
  {
    // The copy is advanced while filling, so Start keeps the bounds that the listing reads later.
    std::vector<Int> Fill(Start.begin(), Start.end() - 1);
    for (Successor_Id S = Succ.First; S <= Succ.Last(); ++S)
      Into[static_cast<size_t>(Fill[static_cast<size_t>(Succ[S].After)]++)] = S;
  }

  Output::Write_Eol();
  Output::Write_Eol();
  Output::Write_Line("Diagnose_Elaboration_Problem called");
  Output::Write_Line("List of remaining unchosen units and predecessors");
  for (Unit_Id U = UNR.First; U <= Last; ++U) {
    if (UNR[U].Elab_Position != 0)
      continue;
    Output::Write_Eol();
    Output::Write_Str("  Unchosen unit: #");
    Output::Write_Int(U);
    Output::Write_Str("  ");
    Butil::Write_Unit_Name(Units[U].Uname);
    Output::Write_Str(" (Num_Pred = ");
    Output::Write_Int(UNR[U].Num_Pred);
    Output::Write_Line(")");
    if (UNR[U].Num_Pred == 0) {
      if (Units[U].Elaborate_Body)
        Output::Write_Line("    (not chosen because of Elaborate_Body)");
      else
        Output::Write_Line("  ****************** why not chosen?");
    }
    // Num_Pred should equal the number of links from units still unchosen, so counting those down
    // must end at 0.
    Int Count = UNR[U].Num_Pred;
    for (Int J = Start[static_cast<size_t>(U)]; J < Start[static_cast<size_t>(U) + 1]; ++J) {
      const Successor_Link &L = Succ[Into[static_cast<size_t>(J)]];
      if (UNR[L.Before].Elab_Position != 0)
        continue;
      Output::Write_Str("    unchosen predecessor: #");
      Output::Write_Int(L.Before);
      Output::Write_Str("  ");
      Butil::Write_Unit_Name(Units[L.Before].Uname);
      Output::Write_Eol();
      --Count;
    }
    if (Count != 0)
      Output::Write_Line("  **************** Num_Pred value wrong!");
  }
}

// Searches a path of at least ML links from Ufrom back to Uto among the
// unchosen units, following every chain newest link first, and explains its
// links from the last to the first.
bool Find_Path(Unit_Id_Tables::Instance &Elab_Order, Unit_Id Ufrom, Unit_Id Uto, Int ML) {
  // Chosen units start out as visited, which keeps the search among the unchosen ones and discards
  // marks left by Elab_All_Links or an earlier search.
  for (Unit_Id U = UNR.First; U <= UNR.Last(); ++U)
    UNR[U].Visited = UNR[U].Elab_Position != 0;

  if (Ufrom == Uto && ML <= 0) {
    Choose(Elab_Order, Ufrom);
    return true;
  }
  if (UNR[Ufrom].Visited)
    return false;
  UNR[Ufrom].Visited = true;

  // Frame J is the unit reached after J links and the link it follows now.
  struct Frame {
    Unit_Id Unit;
    Successor_Id Link;
  };
  std::vector<Frame> Path{{Ufrom, UNR[Ufrom].Successors}};
  while (!Path.empty()) {
    Frame &F = Path.back();
    if (F.Link == No_Successor) {
      // A dead end drops its frame and moves the parent to its next link. Until then the parent
      // keeps the link it took, so on success the frames hold exactly the links of the path.
      Path.pop_back();
      if (!Path.empty())
        Path.back().Link = Succ[Path.back().Link].Next;
      continue;
    }
    const Unit_Id A = Succ[F.Link].After;
    const Int PL = static_cast<Int>(Path.size());
    // Tested before Visited, because a search for a cycle has Uto marked from the start. PL counts
    // the link being followed: for 2 to 3 and 3 to 2, the second link is met with PL 2, and 3 to 2
    // is explained before 2 to 3.
    if (A == Uto && PL >= ML) {
      Choose(Elab_Order, A);
      for (size_t J = Path.size(); J-- > 0;) {
        Elab_Error_Msg(Path[J].Link);
        Choose(Elab_Order, Path[J].Unit);
      }
      return true;
    }
    if (UNR[A].Visited) {
      F.Link = Succ[F.Link].Next;
      continue;
    }
    // The mark stays after a dead end, so each unit is expanded at most once per search.
    UNR[A].Visited = true;
    Path.push_back(Frame{A, UNR[A].Successors});
  }
  return false;
}

} // namespace

// Never returns normally: it ends in Unrecoverable_Error once a cycle is explained, or in
// Program_Error if none is found.
void Diagnose_Elaboration_Problem(Unit_Id_Tables::Instance &Elab_Order) {
  Output::Set_Standard_Error();
  if (Debug::Debug_Flag_N)
    List_Unchosen_Units();

  Binderr::Errors_Detected += 1;
  Binderr::Error_Msg_Output("elaboration circularity detected", false);

  // The first unchosen unit that lies on a cycle: one of a component of more
  // than one unchosen unit, or one with a link to itself. A search from any
  // unit before it would find nothing.
  const size_t N = static_cast<size_t>(UNR.Last()) + 1;
  std::vector<bool> On_Cycle(N, false);
  // The body-to-spec edge is off because Find_Path follows only stored links; a component held
  // together by that edge alone would offer no path.
  Graph::Components(false, true, [&](std::span<const Unit_Id> Members) {
    if (Members.size() > 1)
      for (Unit_Id M : Members)
        On_Cycle[static_cast<size_t>(M)] = true;
  });
  // A unit linked to itself forms a component of one, which the size test above cannot tell from a
  // unit on no cycle.
  for (Successor_Id S = Succ.First; S <= Succ.Last(); ++S)
    if (Succ[S].Before == Succ[S].After && UNR[Succ[S].Before].Elab_Position == 0)
      On_Cycle[static_cast<size_t>(Succ[S].Before)] = true;

  for (Unit_Id U = UNR.First; U <= UNR.Last(); ++U)
    if (UNR[U].Elab_Position == 0 && On_Cycle[static_cast<size_t>(U)] &&
        Find_Path(Elab_Order, U, U, 1))
      throw Types::Unrecoverable_Error();

  throw Types::Program_Error("elaboration circularity without a cycle");
}

} // namespace Binde
