/*
 * Builds, walks and edits doubly linked lists of syntax nodes whose links lie outside the nodes.
 * An edit has to keep four things in step: the First and Last of the header, the link entries of
 * the neighbours, the node's in-list bit, and its link word W[1]. The queries check membership
 * before they follow a link, and the editing operations refuse nodes that already belong to a
 * list. Allocate_List_Tables must have grown the link tables to cover a node before that node is
 * linked. Lists are written and read back as whole tables.
 */
#include "tree/nlists.hpp"

#include "core/debug.hpp"
#include "core/output.hpp"
#include "core/tree_io.hpp"
#include "scan/sinput.hpp"
#include "tree/atree.hpp"

namespace Nlists {

using Types::Empty;
using Types::Error;

namespace {

using Atree::In_List_Bit;
using Atree::Nodes;

// No_List is refused in its own right, apart from the range test, so an absent list cannot pass as
// a header index.
void Check_List(List_Id List) {
  if (List < Types::List_Low_Bound || List > Lists.Last() || List == Types::No_List)
    Atree::Check_Failed(__FILE__, __LINE__, "list id outside the list table");
}

// The bit is tested before W[1] is read, because the word can be taken as a list id only while the
// bit is set.
void Check_Member(Node_Id Node) {
  Atree::Check_Node(Node);
  if (!Atree::Record_Bit(Node, In_List_Bit))
    Atree::Check_Failed(__FILE__, __LINE__, "node is not a list member");
  // A member's link word names its list.
  Check_List(Nodes[Node].W[1]);
}

void Check_Not_Member(Node_Id Node) {
  Atree::Check_Node(Node);
  if (Atree::Record_Bit(Node, In_List_Bit))
    Atree::Check_Failed(__FILE__, __LINE__, "node is already a list member");
}

// Tests the list lock set by Lock_Lists, not the Locked flags that Lock sets on the tables.
void Check_Links_Unlocked() {
  if (Locked) Atree::Check_Failed(__FILE__, __LINE__, "list changed under the list lock");
}

void Set_In_List(Node_Id Node, bool Val) { Atree::Set_Record_Bit(Node, In_List_Bit, Val); }

// Writes one number, or two when Middle is given: "Append node ", 12, " to list ", -5 comes out as
// "Append node 12 to list -5". Without the debug flag it returns at once.
void Trace(const char *Op, Types::Int A, const char *Middle = nullptr, Types::Int B = 0) {
  if (!Debug::Debug_Flag_N) return;
  Output::Write_Str(Op);
  Output::Write_Int(A);
  if (Middle != nullptr) {
    Output::Write_Str(Middle);
    Output::Write_Int(B);
  }
  Output::Write_Eol();
}

// The new header takes the next index, which is also the list's id. Its parent starts Empty; the
// caller sets the members' bits and links.
List_Id New_Header(Node_Id First_Node, Node_Id Last_Node) {
  Lists.Increment_Last();
  Lists[Lists.Last()] = List_Header{First_Node, Last_Node, Empty};
  return Lists.Last();
}

}  // namespace

// Creates no header, so a list made right after this call would take the id that Initialize gives
// to Error_List.
void Start_Up() {
  Lists.Init();
  Next_Node.Init();
  Prev_Node.Init();
}

// The Error_List header must be the first one created after the reset, since its id is fixed by
// its position.
void Initialize() {
  Lists.Init();
  Next_Node.Init();
  Prev_Node.Init();
  (void)New_Header(Empty, Empty);  // Error_List
}

void Allocate_List_Tables(Node_Id N) {
  // Has to be read before Set_Last moves the end, because it marks where the uninitialized entries
  // begin. With an old last of 10 and N of 13, entries 11 to 13 are set to Empty and the existing
  // links stay as they are. An N equal to the old last changes nothing.
  const Node_Id Old_Last = Next_Node.Last();
  Types::Assert(N >= Old_Last, "nlists: list tables cannot shrink");
  Next_Node.Set_Last(N);
  Prev_Node.Set_Last(N);
  for (Node_Id J = Old_Last + 1; J <= N; ++J) {
    Next_Node[J] = Empty;
    Prev_Node[J] = Empty;
  }
}

// Sets the flags of the tables themselves. Links are guarded separately by Lock_Lists, so holding
// one lock does not imply the other.
void Lock() {
  Lists.Locked = true;
  Next_Node.Locked = true;
  Prev_Node.Locked = true;
  Lists.Release();
  Next_Node.Release();
  Prev_Node.Release();
}

void Unlock() {
  Lists.Locked = false;
  Next_Node.Locked = false;
  Prev_Node.Locked = false;
}

// Does not nest: a second call before Unlock_Lists trips the assertion, as does an unlock without
// a lock.
void Lock_Lists() {
  Types::Assert(!Locked, "nlists: the lists are already locked");
  Locked = true;
}

void Unlock_Lists() {
  Types::Assert(Locked, "nlists: the lists are not locked");
  Locked = false;
}

List_Id Last_List_Id() { return Lists.Last(); }
// Turns the last id into a count, as ids run upward from a negative bound: a last id of
// -99'999'998 gives 3. The count includes the Error_List header.
Nat Num_Lists() { return Lists.Last() + 100'000'001; }
void *Lists_Address() { return Lists.Address(); }
void *Next_Node_Address() { return Next_Node.Address(); }
void *Prev_Node_Address() { return Prev_Node.Address(); }

// The order of the three tables is the order in which Tree_Read expects them.
void Tree_Write() {
  Lists.Tree_Write();
  Next_Node.Tree_Write();
  Prev_Node.Tree_Write();
}

// Replaces the headers and links wholesale, hence the lock check. The node table must have been
// read already, because the link tables are compared with its last id. When the exception is
// thrown the tables already hold the data just read; the old contents are not restored.
void Tree_Read() {
  Check_Links_Unlocked();
  Atree::Tree_Read_Table(Lists, Types::List_High_Bound);
  Atree::Tree_Read_Table(Next_Node, Types::Node_High_Bound);
  Atree::Tree_Read_Table(Prev_Node, Types::Node_High_Bound);
  // The link tables have one entry per node of the node table.
  if (Lists.Last() < Types::Error_List || Next_Node.Last() != Atree::Last_Node_Id() ||
      Prev_Node.Last() != Next_Node.Last())
    throw Tree_Io::Tree_Format_Error();
}

// ---------------------------------------------------------------------------
// Creation

List_Id New_List() {
  const List_Id L = New_Header(Empty, Empty);
  Trace("Allocate new list, returned ID = ", L);
  return L;
}

List_Id New_List(Node_Id Node) {
  // Error stands for a node that could not be built, so it yields an empty list instead of a
  // member.
  if (Node == Error) return New_List();
  Types::Assert(Node != Empty, "nlists: New_List of Empty");
  Check_Not_Member(Node);
  const List_Id L = New_Header(Node, Node);
  Set_In_List(Node, true);
  // Overwrites whatever the link word held before; from here on it names the list.
  Nodes[Node].W[1] = L;
  Prev_Node[Node] = Empty;
  Next_Node[Node] = Empty;
  Trace("Allocate new list, returned ID = ", L);
  return L;
}

// The longer forms each build the shorter list and append one more node, so members keep argument
// order. Append skips Error, so the result can be shorter than the argument count: A, Error, B
// gives a list of two.
List_Id New_List(Node_Id Node1, Node_Id Node2) {
  const List_Id L = New_List(Node1);
  Append(Node2, L);
  return L;
}
List_Id New_List(Node_Id Node1, Node_Id Node2, Node_Id Node3) {
  const List_Id L = New_List(Node1, Node2);
  Append(Node3, L);
  return L;
}
List_Id New_List(Node_Id Node1, Node_Id Node2, Node_Id Node3, Node_Id Node4) {
  const List_Id L = New_List(Node1, Node2, Node3);
  Append(Node4, L);
  return L;
}
List_Id New_List(Node_Id Node1, Node_Id Node2, Node_Id Node3, Node_Id Node4, Node_Id Node5) {
  const List_Id L = New_List(Node1, Node2, Node3, Node4);
  Append(Node5, L);
  return L;
}
List_Id New_List(Node_Id Node1, Node_Id Node2, Node_Id Node3, Node_Id Node4, Node_Id Node5,
                 Node_Id Node6) {
  const List_Id L = New_List(Node1, Node2, Node3, Node4, Node5);
  Append(Node6, L);
  return L;
}

// Append refuses list members, so New_Copy has to return a node that is in no list. The parent of
// the old header is not carried over; the new list starts with Empty.
List_Id New_Copy_List(List_Id List) {
  if (List == Types::No_List) return Types::No_List;
  const List_Id NL = New_List();
  for (Node_Id E = First(List); E != Empty; E = Next(E)) Append(Atree::New_Copy(E), NL);
  return NL;
}

// If no member qualifies, the result is a new empty list, not No_List.
List_Id New_Copy_List_Original(List_Id List) {
  if (List == Types::No_List) return Types::No_List;
  const List_Id NL = New_List();
  for (Node_Id E = First(List); E != Empty; E = Next(E))
    if (Atree::Comes_From_Source(E)) Append(Atree::New_Copy(E), NL);
  return NL;
}

// ---------------------------------------------------------------------------
// Queries

Node_Id First(List_Id List) {
  // No_List is accepted here and reads as empty, which lets loops that start with First run zero
  // times on an absent list.
  if (List == Types::No_List) return Empty;
  Check_List(List);
  return Lists[List].First;
}

// Unlike First, this refuses No_List; Append relies on that to check its target.
Node_Id Last(List_Id List) {
  Check_List(List);
  return Lists[List].Last;
}

Node_Id Parent(List_Id List) {
  Check_List(List);
  return Lists[List].Parent;
}

// True for No_List as well as for a header without members, so it cannot tell an absent list from
// an empty one.
bool Is_Empty_List(List_Id List) { return First(List) == Empty; }
bool Is_Non_Empty_List(List_Id List) { return First(List) != Empty; }

bool Is_List_Member(Node_Id Node) {
  Atree::Check_Node(Node);
  return Atree::Record_Bit(Node, In_List_Bit);
}

List_Id List_Containing(Node_Id Node) {
  Check_Member(Node);
  return Nodes[Node].W[1];
}

// Both nodes must be members; a node outside any list fails the check instead of giving false.
bool In_Same_List(Node_Id N1, Node_Id N2) { return List_Containing(N1) == List_Containing(N2); }

// Works only on members. A loop that removes nodes as it goes must fetch the next one before
// calling Remove, which clears the bit.
Node_Id Next(Node_Id Node) {
  Check_Member(Node);
  return Next_Node[Node];
}

Node_Id Prev(Node_Id Node) {
  Check_Member(Node);
  return Prev_Node[Node];
}

// Walks the whole list on each call, as headers hold no count.
Nat List_Length(List_Id List) {
  Nat Result = 0;
  for (Node_Id N = First(List); N != Empty; N = Next(N)) ++Result;
  return Result;
}

// Index counts from 1. In a list of three, index 2 takes one step and returns the second node;
// index 5 runs off the end after three steps and returns Empty.
Node_Id Pick(List_Id List, Types::Pos Index) {
  Node_Id Elmt = First(List);
  for (Types::Pos J = 1; J < Index && Elmt != Empty; ++J) Elmt = Next(Elmt);
  return Elmt;
}

namespace {
bool Is_Pragma_Or_Null(Node_Id N) {
  return Atree::Nkind_In(N, Sinfo::Node_Kind::N_Pragma, Sinfo::Node_Kind::N_Null_Statement);
}
}  // namespace

Node_Id First_Non_Pragma(List_Id List) {
  const Node_Id N = First(List);
  if (N != Empty && Is_Pragma_Or_Null(N)) return Next_Non_Pragma(N);
  return N;
}

Node_Id Next_Non_Pragma(Node_Id Node) {
  Node_Id N = Node;
  do {
    N = Next(N);
  } while (N != Empty && Is_Pragma_Or_Null(N));
  return N;
}

Node_Id Last_Non_Pragma(List_Id List) {
  const Node_Id N = Last(List);
  if (N != Empty && Atree::Nkind(N) == Sinfo::Node_Kind::N_Pragma) return Prev_Non_Pragma(N);
  return N;
}

Node_Id Prev_Non_Pragma(Node_Id Node) {
  Node_Id N = Node;
  do {
    N = Prev(N);
  } while (N != Empty && Atree::Nkind(N) == Sinfo::Node_Kind::N_Pragma);
  return N;
}

// ---------------------------------------------------------------------------
// Changes

void Append(Node_Id Node, List_Id To) {
  // Also validates To. The old tail is kept because it becomes the predecessor of the new node.
  const Node_Id L = Last(To);
  Types::Assert(Node != Empty, "nlists: Append of Empty");
  Check_Not_Member(Node);
  // Error is dropped silently, but only after the checks above.
  if (Node == Error) return;
  Check_Links_Unlocked();
  Trace("Append node ", Node, " to list ", To);
  // In an empty list the node becomes head as well as tail; otherwise the old tail has to point to
  // it.
  if (L == Empty)
    Lists[To].First = Node;
  else
    Next_Node[L] = Node;
  Lists[To].Last = Node;
  Set_In_List(Node, true);
  Next_Node[Node] = Empty;
  Prev_Node[Node] = L;
  Nodes[Node].W[1] = To;
}

void Prepend(Node_Id Node, List_Id To) {
  const Node_Id F = First(To);
  // First lets No_List through, so the target needs this check before its header is indexed.
  Check_List(To);
  Types::Assert(Node != Empty, "nlists: Prepend of Empty");
  Check_Not_Member(Node);
  if (Node == Error) return;
  Check_Links_Unlocked();
  Trace("Prepend node ", Node, " to list ", To);
  if (F == Empty)
    Lists[To].Last = Node;
  else
    Prev_Node[F] = Node;
  Lists[To].First = Node;
  Set_In_List(Node, true);
  Next_Node[Node] = F;
  Prev_Node[Node] = Empty;
  Nodes[Node].W[1] = To;
}

// The list is created before the append, so passing Error with No_List still leaves To naming a
// new, empty list.
void Append_New(Node_Id Node, List_Id &To) {
  if (To == Types::No_List) To = New_List();
  Append(Node, To);
}

void Prepend_New(Node_Id Node, List_Id &To) {
  if (To == Types::No_List) To = New_List();
  Prepend(Node, To);
}

void Insert_After(Node_Id After, Node_Id Node) {
  Check_Member(After);
  Types::Assert(Node != Empty, "nlists: Insert_After of Empty");
  Check_Not_Member(Node);
  if (Node == Error) return;
  Check_Links_Unlocked();
  Trace("Insert node ", Node, " after node ", After);
  // Both neighbours are settled before a link changes. Inserting B after A in A, C finds C here;
  // when After is the tail this is Empty and the header's Last moves instead.
  const Node_Id Before = Next(After);
  const List_Id LC = List_Containing(After);
  if (Before != Empty)
    Prev_Node[Before] = Node;
  else
    Lists[LC].Last = Node;
  Next_Node[After] = Node;
  Set_In_List(Node, true);
  Prev_Node[Node] = After;
  Next_Node[Node] = Before;
  Nodes[Node].W[1] = LC;
}

void Insert_Before(Node_Id Before, Node_Id Node) {
  Check_Member(Before);
  Types::Assert(Node != Empty, "nlists: Insert_Before of Empty");
  Check_Not_Member(Node);
  if (Node == Error) return;
  Check_Links_Unlocked();
  Trace("Insert node ", Node, " before node ", Before);
  // After is the node that will precede the new one, and Empty when Before is the head.
  const Node_Id After = Prev(Before);
  const List_Id LC = List_Containing(Before);
  if (After != Empty)
    Next_Node[After] = Node;
  else
    Lists[LC].First = Node;
  Prev_Node[Before] = Node;
  Set_In_List(Node, true);
  Prev_Node[Node] = After;
  Next_Node[Node] = Before;
  Nodes[Node].W[1] = LC;
}

namespace {
// Makes every member of List, from F on, a member of To.
void Relink_Members(Node_Id F, List_Id To) {
  // Runs until a link is Empty, so the callers use it before joining the chains, while the walk
  // still ends at the moved list's own tail. The in-list bits stay set, since the nodes only
  // change lists.
  for (Node_Id N = F; N != Empty; N = Next_Node[N]) Nodes[N].W[1] = To;
}
}  // namespace

// Moves the members instead of copying them, and leaves List as a valid, empty header with its
// parent unchanged. List and To must be different lists, because the header of List is cleared at
// the end. An empty or absent List returns before To is checked.
void Append_List(List_Id List, List_Id To) {
  if (Is_Empty_List(List)) return;
  Check_List(To);
  Check_Links_Unlocked();
  const Node_Id L = Last(To);
  const Node_Id F = First(List);
  Trace("Append list ", List, " to list ", To);
  Relink_Members(F, To);
  if (L == Empty)
    Lists[To].First = F;
  else
    Next_Node[L] = F;
  Prev_Node[F] = L;
  // List's tail must be read before its header is cleared. The link after that tail is already
  // Empty and needs no change.
  Lists[To].Last = Last(List);
  Lists[List].First = Empty;
  Lists[List].Last = Empty;
}

void Prepend_List(List_Id List, List_Id To) {
  if (Is_Empty_List(List)) return;
  Check_List(To);
  Check_Links_Unlocked();
  const Node_Id F = First(To);
  const Node_Id L = Last(List);
  Trace("Prepend list ", List, " to list ", To);
  Relink_Members(First(List), To);
  if (F == Empty)
    Lists[To].Last = L;
  else
    Prev_Node[F] = L;
  Next_Node[L] = F;
  // Needs the old head of List, so it has to come before the two lines that clear the header.
  Lists[To].First = First(List);
  Lists[List].First = Empty;
  Lists[List].Last = Empty;
}

// After must not be a member of List itself, as that header is emptied. Placing X, Y after A in A,
// B gives A, X, Y, B: B points back to Y, A on to X, and Y on to B.
void Insert_List_After(Node_Id After, List_Id List) {
  Check_Member(After);
  if (Is_Empty_List(List)) return;
  Check_Links_Unlocked();
  const Node_Id Before = Next(After);
  const List_Id LC = List_Containing(After);
  const Node_Id F = First(List);
  const Node_Id L = Last(List);
  Trace("Insert list ", List, " after node ", After);
  Relink_Members(F, LC);
  if (Before != Empty)
    Prev_Node[Before] = L;
  else
    Lists[LC].Last = L;
  Next_Node[After] = F;
  Prev_Node[F] = After;
  Next_Node[L] = Before;
  Lists[List].First = Empty;
  Lists[List].Last = Empty;
}

void Insert_List_Before(Node_Id Before, List_Id List) {
  Check_Member(Before);
  if (Is_Empty_List(List)) return;
  Check_Links_Unlocked();
  const Node_Id After = Prev(Before);
  const List_Id LC = List_Containing(Before);
  const Node_Id F = First(List);
  const Node_Id L = Last(List);
  Trace("Insert list ", List, " before node ", Before);
  // Relabels the nodes with the list that holds Before, so List_Containing gives the new owner
  // once they are moved.
  Relink_Members(F, LC);
  if (After != Empty)
    Next_Node[After] = F;
  else
    Lists[LC].First = F;
  Prev_Node[Before] = L;
  Prev_Node[F] = After;
  Next_Node[L] = Before;
  Lists[List].First = Empty;
  Lists[List].Last = Empty;
}

void Remove(Node_Id Node) {
  // Doubles as the membership check, so removing a node that is in no list fails here.
  const List_Id Lst = List_Containing(Node);
  Check_Links_Unlocked();
  const Node_Id Prv = Prev(Node);
  const Node_Id Nxt = Next(Node);
  Trace("Remove node ", Node);
  // For a sole member both neighbours are Empty, so this test and the next leave First and Last
  // Empty.
  if (Prv == Empty)
    Lists[Lst].First = Nxt;
  else
    Next_Node[Prv] = Nxt;
  if (Nxt == Empty)
    Lists[Lst].Last = Prv;
  else
    Prev_Node[Nxt] = Prv;
  // The bit is cleared first, so Set_Parent works on a node that is no longer a member. The node's
  // own link entries keep their old values, but Next and Prev refuse it until an insertion
  // overwrites them.
  Set_In_List(Node, false);
  Atree::Set_Parent(Node, Empty);
}

Node_Id Remove_Head(List_Id List) {
  const Node_Id Frst = First(List);
  Check_List(List);
  Trace("Remove head of list ", List);
  // An empty list returns before the lock check, so this case is accepted even while the lists are
  // locked.
  if (Frst == Empty) return Empty;
  Check_Links_Unlocked();
  const Node_Id Nxt = Next(Frst);
  Lists[List].First = Nxt;
  if (Nxt == Empty)
    Lists[List].Last = Empty;
  else
    Prev_Node[Nxt] = Empty;
  Set_In_List(Frst, false);
  Atree::Set_Parent(Frst, Empty);
  return Frst;
}

// Removes the successor and not Node, which must itself be a member. At the tail there is nothing
// to remove and the result is Empty.
Node_Id Remove_Next(Node_Id Node) {
  const Node_Id Nxt = Next(Node);
  if (Nxt == Empty) return Empty;
  Check_Links_Unlocked();
  const Node_Id Nxt2 = Next(Nxt);
  const List_Id LC = List_Containing(Node);
  Trace("Remove next node after ", Node);
  Next_Node[Node] = Nxt2;
  if (Nxt2 == Empty)
    Lists[LC].Last = Node;
  else
    Prev_Node[Nxt2] = Node;
  Set_In_List(Nxt, false);
  Atree::Set_Parent(Nxt, Empty);
  return Nxt;
}

// The setters from here down write a single field and leave the rest alone. The caller has to
// bring the header, links, bits and link words back into agreement.
void Set_First(List_Id List, Node_Id Val) {
  Check_Links_Unlocked();
  Check_List(List);
  Lists[List].First = Val;
}

void Set_Last(List_Id List, Node_Id Val) {
  Check_Links_Unlocked();
  Check_List(List);
  Lists[List].Last = Val;
}

// Sets the parent kept in the header; no member is touched.
void Set_Parent(List_Id List, Node_Id Val) {
  Check_Links_Unlocked();
  Check_List(List);
  Lists[List].Parent = Val;
}

// Checks that the node exists, not that it is a member, so links can be written before the in-list
// bit is set.
void Set_Next(Node_Id Node, Node_Id Val) {
  Check_Links_Unlocked();
  Atree::Check_Node(Node);
  Next_Node[Node] = Val;
}

void Set_Prev(Node_Id Node, Node_Id Val) {
  Check_Links_Unlocked();
  Atree::Check_Node(Node);
  Prev_Node[Node] = Val;
}

// Writes the link word without setting the in-list bit, so it does not make the node a member by
// itself.
void Set_List_Link(Node_Id Node, List_Id To) {
  Check_Links_Unlocked();
  Atree::Check_Node(Node);
  Nodes[Node].W[1] = To;
}

namespace {

// The source range of a subtree, for Sinput::Sloc_Range. The scanner's
// units lie below the node store, so the walk is installed from here: the
// node store links this unit wherever nodes exist.
void Sloc_Range_Of_Subtree(Node_Id N, Types::Source_Ptr &Min, Types::Source_Ptr &Max) {
  // The range starts as the root's own location and only widens: a root at 50 with nodes at 40, 70
  // and -1 gives 40 to 70.
  Min = Atree::Sloc(N);
  Max = Min;
  Atree::Traverse_Func(N, [&](Node_Id Node) {
    // Uses the location of the original node, so a rewritten node counts with the place it had
    // before rewriting.
    const Types::Source_Ptr Loc = Atree::Sloc(Atree::Original_Node(Node));
    if (Loc >= 0) {
      if (Loc < Min) Min = Loc;
      if (Loc > Max) Max = Loc;
    }
    return Atree::Traverse_Result::OK_Orig;
  });
}

// The constant exists to run its initializer, which installs the hook during static
// initialization. Initializers in other sources cannot rely on it, as their order relative to this
// one is not fixed.
const bool Sloc_Range_Installed = [] {
  Sinput::Sloc_Range_Walk = &Sloc_Range_Of_Subtree;
  return true;
}();

}  // namespace

}  // namespace Nlists
