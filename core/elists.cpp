/*
 * Implements singly linked lists of node ids on two tables, one of list headers and one of
 * elements. The Next field of an element holds the id of the following element or, in the last
 * element, the id of the list itself; Is_List_Id tells the two apart by id range. Every insertion
 * and removal has to keep that closing link and the header's First and Last in step. A removed
 * element is only unlinked; its table entry is not given back.
 */
#include "core/elists.hpp"

#include "core/debug.hpp"
#include "core/output.hpp"

namespace Elists {

Table::Table<Elist_Header, Elist_Id> Elists{Types::First_Elist_Id, 200, 100, "Elists"};
Table::Table<Elmt_Item, Elmt_Id> Elmts{Types::First_Elmt_Id, 1200, 100, "Elmts"};

namespace {

using Types::Assert;

// Sets the tables up during static initialisation; being defined after them in the same file, it
// runs when they are already constructed.
struct Startup {
  Startup() {
    Elists.Init();
    Elmts.Init();
  }
} Startup_Instance;

bool Is_List_Id(Union_Id Id) { return Id >= Types::Elist_Low_Bound && Id <= Types::Elist_High_Bound; }

void Check_List(Elist_Id List) {
  Assert(List >= Types::First_Elist_Id && List <= Elists.Last(), "invalid element list");
}

void Check_Elmt(Elmt_Id Elmt) {
  Assert(Elmt >= Types::First_Elmt_Id && Elmt <= Elmts.Last(), "invalid list element");
}

}  // namespace

void Initialize() {
  Elists.Init();
  Elmts.Init();
}

void Lock() {
  Elists.Locked = true;
  Elmts.Locked = true;
  Elists.Release();
  Elmts.Release();
}

void Unlock() {
  Elists.Locked = false;
  Elmts.Locked = false;
}

Elist_Id New_Elmt_List() {
  // A list with both ends No_Elmt is empty; there is no element yet to carry the closing link.
  Elists.Append(Elist_Header{No_Elmt, No_Elmt});
  if (Debug::Debug_Flag_N) {
    Output::Write_Str("Allocate new element list, returned ID = ");
    Output::Write_Int(Elists.Last());
    Output::Write_Eol();
  }
  return Elists.Last();
}

Elist_Id New_Copy_Elist(Elist_Id List) {
  if (List == No_Elist) return No_Elist;
  const Elist_Id Result = New_Elmt_List();
  // The copy has new elements that refer to the same nodes, in the same order.
  for (Elmt_Id E = First_Elmt(List); E != No_Elmt; E = Next_Elmt(E)) Append_Elmt(Node(E), Result);
  return Result;
}

void Append_Elmt(Node_Or_Entity_Id N, Elist_Id To) {
  Check_List(To);
  // The new element closes the list, so its Next is the list id. Appending C to A, B of list L
  // turns B's link from L to C and gives C the link to L.
  Elmts.Append(Elmt_Item{N, To});
  const Elmt_Id New = Elmts.Last();
  Elist_Header &H = Elists[To];
  if (H.Last == No_Elmt)
    H.First = New;
  else
    Elmts[H.Last].Next = New;
  H.Last = New;
  if (Debug::Debug_Flag_N) {
    Output::Write_Str("Append new element Elmt_Id = ");
    Output::Write_Int(New);
    Output::Write_Str(" to list Elist_Id = ");
    Output::Write_Int(To);
    Output::Write_Str(" referencing Node_Or_Entity_Id = ");
    Output::Write_Int(N);
    Output::Write_Eol();
  }
}

void Append_New_Elmt(Node_Or_Entity_Id N, Elist_Id &To) {
  if (To == No_Elist) To = New_Elmt_List();
  Append_Elmt(N, To);
}

void Append_Unique_Elmt(Node_Or_Entity_Id N, Elist_Id To) {
  if (!Contains(To, N)) Append_Elmt(N, To);
}

void Prepend_Elmt(Node_Or_Entity_Id N, Elist_Id To) {
  Check_List(To);
  const Elmt_Id Old_First = Elists[To].First;
  // In an empty list the new element is also the last, and so links to the list.
  Elmts.Append(Elmt_Item{N, Old_First == No_Elmt ? To : Old_First});
  const Elmt_Id New = Elmts.Last();
  Elist_Header &H = Elists[To];
  if (Old_First == No_Elmt) H.Last = New;
  H.First = New;
}

void Insert_Elmt_After(Node_Or_Entity_Id N, Elmt_Id Elmt) {
  Assert(Elmt != No_Elmt, "Insert_Elmt_After of No_Elmt");
  Check_Elmt(Elmt);
  // Copied before the append, so no reference into Elmts is held while the table grows.
  const Union_Id Next = Elmts[Elmt].Next;
  Elmts.Append(Elmt_Item{N, Next});
  const Elmt_Id New = Elmts.Last();
  Elmts[Elmt].Next = New;
  // A list id in Next means Elmt was the last element; it also names the header to update, so no
  // list parameter is needed.
  if (Is_List_Id(Next)) Elists[Next].Last = New;
}

void Replace_Elmt(Elmt_Id Elmt, Node_Or_Entity_Id New_Node) {
  Check_Elmt(Elmt);
  Elmts[Elmt].Node = New_Node;
}

void Remove(Elist_Id List, Node_Or_Entity_Id N) {
  if (List == No_Elist) return;
  for (Elmt_Id E = First_Elmt(List); E != No_Elmt; E = Next_Elmt(E)) {
    if (Node(E) == N) {
      Remove_Elmt(List, E);
      return;
    }
  }
}

void Remove_Elmt(Elist_Id List, Elmt_Id Elmt) {
  Check_List(List);
  Check_Elmt(Elmt);
  Elist_Header &H = Elists[List];
  Assert(H.First != No_Elmt, "Remove_Elmt from an empty list");

  if (H.First == H.Last) {
    Assert(H.First == Elmt, "Remove_Elmt of an element not in the list");
    H.First = No_Elmt;
    H.Last = No_Elmt;
    return;
  }
  if (H.First == Elmt) {
    // With at least two elements the first one's link is an element id, so the cast holds.
    H.First = static_cast<Elmt_Id>(Elmts[Elmt].Next);
    return;
  }
  Elmt_Id Prev = H.First;
  while (Elmts[Prev].Next != Elmt) {
    // Meeting the closing link means the whole list was walked without finding Elmt.
    Assert(!Is_List_Id(Elmts[Prev].Next), "Remove_Elmt of an element not in the list");
    Prev = static_cast<Elmt_Id>(Elmts[Prev].Next);
  }
  const Union_Id Next = Elmts[Elmt].Next;
  Elmts[Prev].Next = Next;
  if (Is_List_Id(Next)) H.Last = Prev;
}

void Remove_Last_Elmt(Elist_Id List) {
  Check_List(List);
  Elist_Header &H = Elists[List];
  Assert(H.Last != No_Elmt, "Remove_Last_Elmt of an empty list");
  if (H.First == H.Last) {
    H.First = No_Elmt;
    H.Last = No_Elmt;
    return;
  }
  // Links run forward only, so finding the element before the last takes a walk over the list.
  Elmt_Id Prev = H.First;
  while (Elmts[Prev].Next != H.Last) Prev = static_cast<Elmt_Id>(Elmts[Prev].Next);
  // Hands the closing link on to the new last element.
  Elmts[Prev].Next = Elmts[H.Last].Next;
  H.Last = Prev;
}

bool Contains(Elist_Id List, Node_Or_Entity_Id N) {
  if (List == No_Elist) return false;
  for (Elmt_Id E = First_Elmt(List); E != No_Elmt; E = Next_Elmt(E))
    if (Node(E) == N) return true;
  return false;
}

Elmt_Id First_Elmt(Elist_Id List) {
  Assert(List != No_Elist, "First_Elmt of No_Elist");
  Check_List(List);
  return Elists[List].First;
}

Elmt_Id Last_Elmt(Elist_Id List) {
  Check_List(List);
  return Elists[List].Last;
}

Elmt_Id Next_Elmt(Elmt_Id Elmt) {
  Check_Elmt(Elmt);
  const Union_Id N = Elmts[Elmt].Next;
  // Callers see No_Elmt at the end, never the list id kept in the link.
  return Is_List_Id(N) ? No_Elmt : static_cast<Elmt_Id>(N);
}

void Next_Elmt(Elmt_Id *Elmt) { *Elmt = Next_Elmt(*Elmt); }

Node_Or_Entity_Id Node(Elmt_Id Elmt) {
  if (Elmt == No_Elmt) return Types::Empty;
  Check_Elmt(Elmt);
  return Elmts[Elmt].Node;
}

bool Is_Empty_Elmt_List(Elist_Id List) {
  Check_List(List);
  return Elists[List].First == No_Elmt;
}

Nat List_Length(Elist_Id List) {
  if (List == No_Elist) return 0;
  Nat N = 0;
  for (Elmt_Id E = First_Elmt(List); E != No_Elmt; E = Next_Elmt(E)) ++N;
  return N;
}

Elist_Id Last_Elist_Id() { return Elists.Last(); }
Elmt_Id Last_Elmt_Id() { return Elmts.Last(); }
Int Num_Elists() { return Elmts.Last() - Elmts.First + 1; }
void *Elists_Address() { return Elists.Address(); }
void *Elmts_Address() { return Elmts.Address(); }

void Tree_Read() {
  // The order of the tables has to match the one in Tree_Write.
  Elists.Tree_Read();
  Elmts.Tree_Read();
}

void Tree_Write() {
  Elists.Tree_Write();
  Elmts.Tree_Write();
}

}  // namespace Elists
