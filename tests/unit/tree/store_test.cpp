// The node store, node copying and rewriting, node lists, aspects and the
// tree walk.

#include <string>
#include <vector>

#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "tree/aspects.hpp"
#include "tree/atree.hpp"
#include "tree/einfo.hpp"
#include "tree/nlists.hpp"
#include "tree/qesk_ll.hpp"
#include "tree/sinfo.hpp"
#include "tree_test_support.hpp"

namespace {

namespace UA = Atree::Unchecked_Access;
using Sinfo::Node_Kind;
using Types::Empty;
using Types::List_Id;
using Types::Node_Id;

// Tests that expect exact ids, such as 2 for the first node or -99999999 for the first new list,
// rely on this fixture handing each test a freshly initialized store.
class Store : public Tree_Test::Fixture {};

// Each call allocates a fresh identifier, even for a name used before, so two nodes may share a
// Chars value yet differ as ids. The node starts outside any list and without a parent; the caller
// attaches it.
Node_Id Ident(const char *Name, Types::Source_Ptr Loc = 0) {
  const Node_Id N = Atree::New_Node(Node_Kind::N_Identifier, Loc);
  Sinfo::Set_Chars(N, Namet::Name_Find(Name));
  return N;
}

// Run is a plain function pointer, so only a function or a lambda without captures can be passed.
// The output hook holds a reference to the local Text, so it has to be cancelled before the
// function returns.
std::string Captured_Output(void (*Run)()) {
  std::string Text;
  Output::Set_Special_Output([&](std::string_view S) { Text += S; });
  Run();
  Output::Cancel_Special_Output();
  return Text;
}

// Empty is node 0 and Error is node 1, which is why the last id is 1 while the count is 2.
TEST_F(Store, InitializeMakesEmptyAndError) {
  EXPECT_EQ(Atree::Last_Node_Id(), 1);
  EXPECT_EQ(Atree::Num_Nodes(), 2);
  EXPECT_EQ(Atree::Nkind(Empty), Node_Kind::N_Empty);
  EXPECT_EQ(Atree::Nkind(Types::Error), Node_Kind::N_Error);
  EXPECT_TRUE(Atree::Error_Posted(Types::Error));
  EXPECT_EQ(UA::Name1(Empty), Types::No_Name);
  EXPECT_EQ(UA::Name1(Types::Error), Types::Error_Name);
  EXPECT_EQ(Atree::Sloc(Empty), Types::No_Location);

  const Node_Id E = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 5);
  EXPECT_EQ(E, 2);
  // An entity takes seven consecutive ids, here 2 to 8, but counts as one node. The last id
  // therefore jumps from 1 to 8 while Num_Nodes goes only from 2 to 3.
  EXPECT_EQ(Atree::Last_Node_Id(), 8);
  EXPECT_EQ(Atree::Num_Nodes(), 3);
  EXPECT_EQ(Atree::Ekind(E), Einfo::Entity_Kind::E_Void);
  EXPECT_TRUE(Atree::Has_Extension(2));
  EXPECT_FALSE(Atree::Has_Extension(1));
  // Id 8 is the last slot of the entity's own extension. Only the base id, 2, reports having one.
  EXPECT_FALSE(Atree::Has_Extension(8));
  // The two allocators are not interchangeable: a defining identifier must come from New_Entity
  // and a plain identifier from New_Node.
  EXPECT_THROW(Atree::New_Node(Node_Kind::N_Defining_Identifier, 0), Types::Assert_Failure);
  EXPECT_THROW(Atree::New_Entity(Node_Kind::N_Identifier, 0), Types::Assert_Failure);
}

// An extension must directly follow its node. A is no longer the last node once B exists, so it is
// copied to the end and extended there, whereas the last node can grow in place.
TEST_F(Store, ExtendNode) {
  const Node_Id A = Atree::New_Node(Node_Kind::N_Identifier, 3);
  const Node_Id B = Atree::New_Node(Node_Kind::N_Identifier, 4);
  UA::Set_Flag7(A, true);
  // Flags is a side table indexed by node id, separate from the node record, so the copy has to
  // carry it over explicitly.
  Atree::Flags[A] = 0x3;
  const Types::Nat Count = Atree::Num_Nodes();
  const Node_Id Copy = Atree::Extend_Node(A);
  EXPECT_EQ(Copy, B + 1);
  EXPECT_EQ(Atree::Sloc(Copy), 3);
  EXPECT_TRUE(UA::Flag7(Copy));
  EXPECT_EQ(Atree::Flags[Copy] & 0x3, 0x3);
  EXPECT_TRUE(Atree::Has_Extension(Copy));
  const Node_Id Last = Atree::New_Node(Node_Kind::N_Identifier, 6);
  // Counted after Last is allocated, so the check below isolates Extend_Node: growing in place
  // adds no node and returns the same id.
  const Types::Nat Count2 = Atree::Num_Nodes();
  EXPECT_EQ(Atree::Extend_Node(Last), Last);
  EXPECT_EQ(Atree::Num_Nodes(), Count2);
  EXPECT_GT(Count2, Count);
  // Last already has its extension by now, and a second one is refused.
  EXPECT_THROW(Atree::Extend_Node(Last), Types::Assert_Failure);
}

// Two bits in the node hold small counts. Both bits set means that the real count is in the
// Paren_Counts table, under an entry for that node.
TEST_F(Store, ParenthesisCounts) {
  const Node_Id N = Atree::New_Node(Node_Kind::N_Op_Add, 0);
  Atree::Set_Paren_Count(N, 5);
  EXPECT_EQ(Atree::Paren_Count(N), 5);
  // The count 5 does not fit in the bits and makes the first table entry, at index 0.
  EXPECT_EQ(Atree::Paren_Counts.Last(), 0);
  Atree::Set_Paren_Count(N, 2);
  EXPECT_EQ(Atree::Paren_Count(N), 2);
  EXPECT_EQ(Atree::Paren_Counts.Last(), 0);
  // Going 5, 2, 7 must reuse the entry made for 5. Last stays at 0, so the table does not grow
  // each time a node returns to a large count.
  Atree::Set_Paren_Count(N, 7);
  EXPECT_EQ(Atree::Paren_Count(N), 7);
  EXPECT_EQ(Atree::Paren_Counts.Last(), 0);
  // A statement has no parentheses.
  const Node_Id S = Atree::New_Node(Node_Kind::N_Null_Statement, 0);
  EXPECT_THROW(Atree::Set_Paren_Count(S, 1), Types::Assert_Failure);
  // Both bits set without an entry.
  const Node_Id M = Atree::New_Node(Node_Kind::N_Op_Add, 0);
  // Setting the raw bits bypasses Set_Paren_Count, so M claims a table entry that was never made.
  // Reading the count then raises an error instead of returning a made-up number.
  Atree::Set_Record_Bit(M, Atree::Pflag1_Bit, true);
  Atree::Set_Record_Bit(M, Atree::Pflag2_Bit, true);
  EXPECT_THROW(Atree::Paren_Count(M), Types::Program_Error);
}

// New_Node does two things besides allocating: it stamps the current default into
// Comes_From_Source, and it makes the new node the Current_Error_Node if it has a real location.
TEST_F(Store, ComesFromSourceDefaultAndCurrentErrorNode) {
  Atree::Set_Comes_From_Source_Default(true);
  const Node_Id A = Atree::New_Node(Node_Kind::N_Identifier, 0);
  EXPECT_TRUE(Atree::Comes_From_Source(A));
  EXPECT_EQ(Atree::Current_Error_Node, A);
  const Node_Id B = Atree::New_Node(Node_Kind::N_Identifier, Types::No_Location);
  EXPECT_TRUE(Atree::Comes_From_Source(B));
  // B has No_Location and so cannot tell the user where an error is; A stays the current error
  // node.
  EXPECT_EQ(Atree::Current_Error_Node, A);
  Atree::Set_Comes_From_Source_Default(false);
  EXPECT_FALSE(Atree::Comes_From_Source(Atree::New_Node(Node_Kind::N_Identifier, 9)));
}

// The ghost mode is read when a node is created. N and E carry the ignored mark because the mode
// was Ignore at that moment.
TEST_F(Store, GhostMarking) {
  Opt::Ghost_Mode = Opt::Ghost_Mode_Type::Ignore;
  const Node_Id N = Atree::New_Node(Node_Kind::N_Identifier, 0);
  const Node_Id E = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 0);
  EXPECT_TRUE(Atree::Is_Ignored_Ghost_Node(N));
  EXPECT_TRUE(Atree::Is_Ignored_Ghost_Node(E));
  // An ignored entity is marked twice, once as a node and once as an entity, and both queries must
  // agree.
  EXPECT_TRUE(Einfo::Is_Ignored_Ghost_Entity(E));
  Opt::Ghost_Mode = Opt::Ghost_Mode_Type::Check;
  const Node_Id C = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 0);
  EXPECT_TRUE(Einfo::Is_Checked_Ghost_Entity(C));
  // Check mode marks the entity as a checked ghost only; it must not look ignored, or the two
  // modes could not be told apart.
  EXPECT_FALSE(Atree::Is_Ignored_Ghost_Node(C));
  // The mode is program-wide, so it is put back before other nodes are created.
  Opt::Ghost_Mode = Opt::Ghost_Mode_Type::None;
}

TEST_F(Store, PrintStatisticsAfterInitialize) {
  const std::string Text = Captured_Output(&Atree::Print_Statistics);
  // The substring runs up to and including the first newline, so the heading must be the very
  // first line. The later checks accept their text anywhere in the output.
  EXPECT_EQ(Text.substr(0, Text.find('\n') + 1), "Number of entities:\n");
  EXPECT_NE(Text.find("  N_EMPTY: 1\n"), std::string::npos);
  EXPECT_NE(Text.find("  N_ERROR: 1\n"), std::string::npos);
  // With only Empty and Error present, the figures follow from 2 nodes for 2 entities: a ratio of
  // 2 * 100 / 2 = 100, and 2 * 32 = 64 bytes. The 7 is the number of slots an entity takes.
  EXPECT_NE(Text.find("Total number of entities: 2\n"
                      "Maximum number of nodes per entity: 7\n"
                      "Number of allocated nodes: 2\n"
                      "Ratio allocated nodes/entities: 100/100\n"
                      "Size of a node in bytes: 32\n"
                      "Memory consumption in bytes: 64\n"),
            std::string::npos);
}

TEST_F(Store, DebugTraces) {
  Debug::Debug_Flag_N = true;
  const std::string Text = Captured_Output([] {
    const Node_Id N = Atree::New_Node(Node_Kind::N_Identifier, Types::No_Location);
    const List_Id L = Nlists::New_List(N);
    Nlists::Remove(N);
    (void)L;
  });
  Debug::Debug_Flag_N = false;
  // The whole text is compared, so the order and spacing of the traces matter, and New_List(N)
  // must not add a line of its own for the member. The list id is one above -100000000, the list
  // that exists after initialization.
  EXPECT_EQ(Text,
            "Allocate node Id = 2  <no location>  N_IDENTIFIER\n"
            "Allocate new list, returned ID = -99999999\n"
            "Remove node 2\n");
}

// While the store is locked, setters throw but readers still work. Locking does not nest: a second
// lock is refused, and so is an unlock without a lock.
TEST_F(Store, SettersUnderTheLock) {
  const Node_Id N = Atree::New_Node(Node_Kind::N_Op_Add, 3);
  Atree::Lock_Nodes();
  EXPECT_THROW(Atree::Lock_Nodes(), Types::Assert_Failure);
  EXPECT_THROW(Atree::Set_Sloc(N, 4), Types::Assert_Failure);
  EXPECT_THROW(Atree::Set_Analyzed(N), Types::Assert_Failure);
  EXPECT_THROW(Atree::Set_Paren_Count(N, 1), Types::Assert_Failure);
  EXPECT_THROW(Atree::Set_Original_Node(N, N), Types::Assert_Failure);
  // The location is still 3, so Set_Sloc checks the lock before it writes and a refused call
  // leaves the node unchanged.
  EXPECT_EQ(Atree::Sloc(N), 3);
  Atree::Unlock_Nodes();
  EXPECT_THROW(Atree::Unlock_Nodes(), Types::Assert_Failure);
  // The lock is off again here, so these two failures come from the id range check: one id is just
  // past the last node, the other is negative.
  EXPECT_THROW(Atree::Sloc(Atree::Last_Node_Id() + 1), Types::Assert_Failure);
  EXPECT_THROW(Atree::Nkind(-3), Types::Assert_Failure);
}

// The check fails when nothing has been recorded that would explain an error. A nonzero count of
// configurable run-time violations is enough to satisfy it.
TEST_F(Store, CheckErrorDetected) {
  EXPECT_THROW(Atree::Check_Error_Detected(), Types::Program_Error);
  Atree::Configurable_Run_Time_Violations = 1;
  EXPECT_NO_THROW(Atree::Check_Error_Detected());
}

// ---------------------------------------------------------------------------
// Copying and rewriting

TEST_F(Store, RewriteAndReplace) {
  // A hangs below a statement so that the test can see whether its place in the tree survives the
  // rewriting.
  const Node_Id Stmt = Atree::New_Node(Node_Kind::N_Assignment_Statement, 0);
  const Node_Id A = Atree::New_Node(Node_Kind::N_Op_Add, 10);
  Sinfo::Set_Expression(Stmt, A);
  Atree::Set_Paren_Count(A, 3);
  Atree::Set_Comes_From_Source(A, true);
  const Node_Id B = Atree::New_Node(Node_Kind::N_Op_Subtract, 20);
  const Node_Id Child = Ident("x");
  Sinfo::Set_Left_Opnd(B, Child);
  // Rewrite overwrites A in place, so references to A, such as the one in Stmt, stay valid. The
  // old contents move to a new node S, which becomes A's original node and is its own original.
  Atree::Rewrite(A, B);
  const Node_Id S = Atree::Original_Node(A);
  EXPECT_NE(S, A);
  EXPECT_TRUE(Atree::Is_Rewrite_Substitution(A));
  EXPECT_EQ(Atree::Original_Node(S), S);
  EXPECT_EQ(Atree::Nkind(S), Node_Kind::N_Op_Add);
  EXPECT_EQ(Atree::Nkind(A), Node_Kind::N_Op_Subtract);
  EXPECT_EQ(Atree::Parent(A), Stmt);
  // Parent and parentheses belong to the place in the tree, so A keeps its own count of 3 although
  // B has 0.
  EXPECT_EQ(Atree::Paren_Count(A), 3);
  EXPECT_FALSE(Atree::Comes_From_Source(A));  // taken from B
  // The child came in with B's contents and must now point up to A, or a walk towards the root
  // would leave the tree at B.
  EXPECT_EQ(Atree::Parent(Child), A);
  const Node_Id D = Atree::New_Node(Node_Kind::N_Op_Multiply, 30);
  // A second rewrite saves nothing new. The original stays S, the first form of the node, and not
  // the subtraction that stood there in between.
  Atree::Rewrite(A, D);
  EXPECT_EQ(Atree::Original_Node(A), S);

  // The rewrite from D left this flag false. Setting it again shows that Replace, unlike Rewrite,
  // keeps the target's value.
  Atree::Set_Comes_From_Source(A, true);
  // Replace drops the link to the original, so A counts as its own original again, and it takes
  // the parenthesis count from B.
  Atree::Replace(A, B);
  EXPECT_EQ(Atree::Original_Node(A), A);
  EXPECT_FALSE(Atree::Is_Rewrite_Substitution(A));
  EXPECT_TRUE(Atree::Comes_From_Source(A));  // kept
  EXPECT_EQ(Atree::Paren_Count(A), 0);        // B's

  const Node_Id E = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 0);
  // An entity cannot be rewritten, and a node that is still a list member cannot serve as the
  // replacement.
  EXPECT_THROW(Atree::Rewrite(E, B), Types::Assert_Failure);
  const Node_Id Member = Ident("m");
  (void)Nlists::New_List(Member);
  EXPECT_THROW(Atree::Replace(A, Member), Types::Assert_Failure);
}

TEST_F(Store, NewCopyAndRelocate) {
  // Empty and Error are shared marker nodes that are compared by id, so copying returns the same
  // id instead of allocating.
  EXPECT_EQ(Atree::New_Copy(Empty), Empty);
  EXPECT_EQ(Atree::New_Copy(Types::Error), Types::Error);
  EXPECT_EQ(Atree::Relocate_Node(Empty), Empty);
  const Node_Id M = Ident("m", 7);
  const List_Id L = Nlists::New_List(M);
  const Node_Id C = Atree::New_Copy(M);
  // M is in a list but its copy is not. New_Copy drops the list membership and the parent, so the
  // caller has to attach the copy, while plain contents such as Chars carry over.
  EXPECT_FALSE(Nlists::Is_List_Member(C));
  EXPECT_EQ(Atree::Parent(C), Empty);
  EXPECT_EQ(Sinfo::Chars(C), Sinfo::Chars(M));
  (void)L;

  const Node_Id Sel = Atree::New_Node(Node_Kind::N_Selected_Component, 0);
  const Node_Id P = Ident("p");
  Sinfo::Set_Prefix(Sel, P);
  // Relocate_Node also turns the syntactic children over to the copy, so P's parent is now R and
  // no longer Sel.
  const Node_Id R = Atree::Relocate_Node(Sel);
  EXPECT_EQ(Atree::Parent(P), R);
}

// The copy is meant to be analyzed afresh. An expanded name goes back to a selected component, and
// the entity, the type and the analyzed mark are cleared.
TEST_F(Store, CopySeparateTreeOfAnExpandedName) {
  const Node_Id N = Atree::New_Node(Node_Kind::N_Expanded_Name, 0);
  Sinfo::Set_Chars(N, Namet::Name_Find("q"));
  const Node_Id P = Ident("p");
  const Node_Id S = Ident("q");
  Sinfo::Set_Prefix(N, P);
  Sinfo::Set_Selector_Name(N, S);
  const Node_Id Ent = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 0);
  Sinfo::Set_Entity(N, Ent);
  Sinfo::Set_Etype(N, Ent);
  Atree::Set_Analyzed(N);
  const Node_Id C = Atree::Copy_Separate_Tree(N);
  EXPECT_EQ(Atree::Nkind(C), Node_Kind::N_Selected_Component);
  EXPECT_EQ(UA::Field1(C), 0);
  EXPECT_EQ(UA::Node4(C), Empty);  // the entity
  EXPECT_EQ(Sinfo::Etype(C), Empty);
  EXPECT_FALSE(Atree::Analyzed(C));
  // The children are copied too and not shared, and each new child points to the new parent.
  EXPECT_NE(Sinfo::Prefix(C), P);
  EXPECT_EQ(Atree::Parent(Sinfo::Prefix(C)), C);
  EXPECT_EQ(Sinfo::Chars(Sinfo::Selector_Name(C)), Sinfo::Chars(S));
  // The check accepts an empty list as well as No_List, because Is_Empty_List is true for both.
  EXPECT_TRUE(Nlists::Is_Empty_List(Atree::Copy_Separate_List(Types::No_List)));
}

TEST_F(Store, CopySeparateTreeFollowsNoReferences) {
  // A declaration whose type field (a reference, not a syntactic slot) points
  // back to the declaration, and a syntactic cycle through a child: the copy
  // ends and keeps the reference as it is.
  const Node_Id Decl = Atree::New_Node(Node_Kind::N_Subtype_Indication, 0);
  const Node_Id Mark = Ident("t");
  UA::Set_Node3_With_Parent(Decl, Mark);
  UA::Set_Node2(Decl, Decl);   // slot 2 is no syntactic slot of the kind
  UA::Set_Node4(Mark, Decl);   // a reference from the child back up
  UA::Set_Node3(Mark, Mark);   // and one to itself
  // Of the links set up here only slot 3 of Decl is followed. The others are carried over as they
  // stand, so slot 2 of the copy still names the original Decl and the recursion ends.
  const Node_Id C = Atree::Copy_Separate_Tree(Decl);
  EXPECT_NE(C, Decl);
  EXPECT_EQ(UA::Node2(C), Decl);
  EXPECT_NE(UA::Node3(C), Mark);
  EXPECT_EQ(Atree::Parent(UA::Node3(C)), C);

  // A syntactic cycle (a corrupt tree): the slot leading back is kept.
  const Node_Id Op = Atree::New_Node(Node_Kind::N_Op_Add, 0);
  const Node_Id Inner = Atree::New_Node(Node_Kind::N_Op_Add, 0);
  UA::Set_Node2(Op, Inner);
  UA::Set_Node2(Inner, Op);
  const Node_Id Copy = Atree::Copy_Separate_Tree(Op);
  // Two steps down from Copy lead to the original Op and not to Copy or a further copy; otherwise
  // the copying would go round for ever.
  EXPECT_EQ(UA::Node2(UA::Node2(Copy)), Op);
}

// The ids stay and the contents change places, so whoever holds E1 now sees what was E2. Each
// entity gets one mark the other lacks, which shows that both the record and the Flags side table
// are swapped.
TEST_F(Store, ExchangeEntities) {
  const Node_Id E1 = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 1);
  const Node_Id E2 = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 2);
  UA::Set_Flag100(E1, true);
  Atree::Flags[E2] = 1;
  Atree::Exchange_Entities(E1, E2);
  EXPECT_EQ(Atree::Sloc(E1), 2);
  EXPECT_EQ(Atree::Sloc(E2), 1);
  EXPECT_TRUE(UA::Flag100(E2));
  EXPECT_FALSE(UA::Flag100(E1));
  EXPECT_EQ(Atree::Flags[E1], 1);
  const Node_Id N = Atree::New_Node(Node_Kind::N_Identifier, 0);
  EXPECT_THROW(Atree::Exchange_Entities(E1, N), Types::Assert_Failure);
}

// Change_Node turns a node into another kind in place. Location, parentheses, source mark and
// error mark survive; the fields and side-table flags are cleared, as their meaning depends on the
// kind.
TEST_F(Store, ChangeNode) {
  const Node_Id N = Atree::New_Node(Node_Kind::N_Op_Add, 12);
  Atree::Set_Paren_Count(N, 1);
  Atree::Set_Comes_From_Source(N, true);
  Atree::Set_Error_Posted(N);
  UA::Set_Field3(N, 99);
  Atree::Flags[N] = 0xF;
  Atree::Change_Node(N, Node_Kind::N_Op_Subtract);
  EXPECT_EQ(Atree::Nkind(N), Node_Kind::N_Op_Subtract);
  EXPECT_EQ(Atree::Sloc(N), 12);
  EXPECT_EQ(Atree::Paren_Count(N), 1);
  EXPECT_TRUE(Atree::Comes_From_Source(N));
  EXPECT_TRUE(Atree::Error_Posted(N));
  EXPECT_EQ(UA::Field3(N), 0);
  EXPECT_EQ(Atree::Flags[N], 0);
}

// ---------------------------------------------------------------------------
// Lists

TEST_F(Store, ListsFromInitialize) {
  // List ids are negative and count upwards from -100000000, which keeps them apart from node ids.
  // Initialization already takes the first one, so the next is -99999999.
  EXPECT_EQ(Nlists::Last_List_Id(), -100'000'000);
  EXPECT_EQ(Nlists::Num_Lists(), 1);
  EXPECT_EQ(Nlists::New_List(), -99'999'999);
  EXPECT_EQ(Nlists::First(Types::No_List), Empty);
  EXPECT_TRUE(Nlists::Is_Empty_List(Types::No_List));
  EXPECT_EQ(Nlists::List_Length(Types::No_List), 0);
  // No_List may be asked for its first member, its length and whether it is empty, but Last and
  // Parent refuse it. Callers must test for it before using those two.
  EXPECT_THROW(Nlists::Last(Types::No_List), Types::Assert_Failure);
  EXPECT_THROW(Nlists::Parent(Types::No_List), Types::Assert_Failure);
  EXPECT_THROW(Nlists::Last(Nlists::Last_List_Id() + 1), Types::Assert_Failure);
}

// Follows the Next links until Empty, so an empty list and No_List both give an empty vector. The
// list must not change during the walk.
std::vector<Node_Id> Members(List_Id L) {
  std::vector<Node_Id> R;
  for (Node_Id N = Nlists::First(L); N != Empty; N = Nlists::Next(N)) R.push_back(N);
  return R;
}

TEST_F(Store, ListChanges) {
  const Node_Id A = Ident("a"), B = Ident("b"), C = Ident("c"), D = Ident("d");
  const Node_Id Owner = Atree::New_Node(Node_Kind::N_Block_Statement, 0);
  const List_Id L = Nlists::New_List(A, C);
  Nlists::Set_Parent(L, Owner);
  Nlists::Insert_After(A, B);
  Nlists::Prepend(D, L);
  EXPECT_EQ(Members(L), (std::vector<Node_Id>{D, A, B, C}));
  // Pick counts from 1: in D, A, B, C the first is D and the third is B.
  EXPECT_EQ(Nlists::Pick(L, 1), D);
  EXPECT_EQ(Nlists::Pick(L, 3), B);
  EXPECT_EQ(Nlists::List_Length(L), 4);
  // B was never given a parent of its own. A list member finds its parent through the list, so one
  // Set_Parent on the list serves the members added later too.
  EXPECT_EQ(Atree::Parent(B), Owner);
  EXPECT_EQ(Nlists::Prev(A), D);
  // Error is ignored, Empty refused, a member refused.
  Nlists::Append(Types::Error, L);
  Nlists::Prepend(Types::Error, L);
  Nlists::Insert_After(A, Types::Error);
  EXPECT_EQ(Nlists::List_Length(L), 4);
  EXPECT_THROW(Nlists::Append(Empty, L), Types::Assert_Failure);
  // A node can be in only one list at a time and must be removed before it is added again, even to
  // the same list.
  EXPECT_THROW(Nlists::Append(B, L), Types::Assert_Failure);
  EXPECT_EQ(Nlists::List_Length(Nlists::New_List(Types::Error)), 0);

  // Removal joins the neighbours D and B to each other and clears A's membership and parent.
  Nlists::Remove(A);
  EXPECT_FALSE(Nlists::Is_List_Member(A));
  EXPECT_EQ(Atree::Parent(A), Empty);
  EXPECT_EQ(Nlists::Next(D), B);
  EXPECT_EQ(Nlists::Prev(B), D);
  // C is the last member, so there is nothing to remove after it and the result is Empty, as with
  // Remove_Head on an empty list.
  EXPECT_EQ(Nlists::Remove_Next(C), Empty);
  EXPECT_EQ(Nlists::Remove_Next(D), B);
  EXPECT_EQ(Members(L), (std::vector<Node_Id>{D, C}));
  EXPECT_EQ(Nlists::Remove_Head(L), D);
  EXPECT_EQ(Nlists::Remove_Head(L), C);
  EXPECT_EQ(Nlists::Remove_Head(L), Empty);
  EXPECT_TRUE(Nlists::Is_Empty_List(L));
  // Next is defined only for list members, and A has left the list.
  EXPECT_THROW(Nlists::Next(A), Types::Assert_Failure);
}

TEST_F(Store, ListMoves) {
  const Node_Id A = Ident("a"), B = Ident("b"), C = Ident("c"), X = Ident("x");
  const List_Id From = Nlists::New_List(A, B);
  const List_Id To = Nlists::New_List(X);
  const List_Id None = Nlists::New_List();
  Nlists::Append_List(None, To);
  EXPECT_EQ(Members(To), (std::vector<Node_Id>{X}));
  // The members move rather than being copied: From is left empty, and every moved node must now
  // name To as its list, which is why both A and B are checked.
  Nlists::Append_List(From, To);
  EXPECT_TRUE(Nlists::Is_Empty_List(From));
  EXPECT_EQ(Members(To), (std::vector<Node_Id>{X, A, B}));
  EXPECT_EQ(Nlists::List_Containing(A), To);
  EXPECT_EQ(Nlists::List_Containing(B), To);

  const List_Id Empty_Target = Nlists::New_List();
  const List_Id Source = Nlists::New_List(C);
  // With an empty target there is no old member to link to, so both the first and the last link of
  // the target must be set.
  Nlists::Prepend_List(Source, Empty_Target);
  EXPECT_EQ(Nlists::Last(Empty_Target), C);
  EXPECT_EQ(Nlists::First(Empty_Target), C);

  const List_Id More = Nlists::New_List(Ident("m1"), Ident("m2"));
  // C++ does not fix the order in which the two Ident arguments are evaluated, so the members are
  // read back from the list instead of being inferred from their ids.
  const Node_Id M1 = Nlists::First(More), M2 = Nlists::Last(More);
  Nlists::Insert_List_Before(A, More);
  EXPECT_EQ(Members(To), (std::vector<Node_Id>{X, M1, M2, A, B}));
  const List_Id Tail = Nlists::New_List(Ident("t"));
  const Node_Id T = Nlists::First(Tail);
  // B is the last member, so inserting after it must also move the list's end to T.
  Nlists::Insert_List_After(B, Tail);
  EXPECT_EQ(Nlists::Last(To), T);
  EXPECT_EQ(Nlists::List_Containing(T), To);
}

TEST_F(Store, NonPragmaWalks) {
  auto Pragma = [] { return Atree::New_Node(Node_Kind::N_Pragma, 0); };
  auto Null = [] { return Atree::New_Node(Node_Kind::N_Null_Statement, 0); };
  const Node_Id P1 = Pragma(), N1 = Null(), S = Ident("s"), N2 = Null(), P2 = Pragma();
  const List_Id L = Nlists::New_List(P1, N1, S, N2, P2);
  EXPECT_EQ(Nlists::First_Non_Pragma(L), S);
  EXPECT_EQ(Nlists::Last_Non_Pragma(L), N2);
  EXPECT_EQ(Nlists::Next_Non_Pragma(S), Empty);
  EXPECT_EQ(Nlists::Prev_Non_Pragma(P2), N2);
}

// ---------------------------------------------------------------------------
// Tree walk

TEST_F(Store, WalkOrderAndSkip) {
  // An if statement visits slots 1, 3, 4, 5 and then 2.
  const Node_Id If = Atree::New_Node(Node_Kind::N_If_Statement, 0);
  // Index 0 stays unused so that the index equals the slot number.
  Node_Id Slot[6];
  for (int F = 1; F <= 5; ++F) {
    Slot[F] = Ident("s");
    UA::Set_Field(If, F, Slot[F]);
  }
  const Node_Id L1 = Ident("l1"), L2 = Ident("l2");
  // This overwrites slot 4, so Slot[4] is no longer reachable and is missing from the expected
  // order; the list members L1 and L2 take its place.
  UA::Set_List4(If, Nlists::New_List(L1, L2));
  std::vector<Node_Id> Seen;
  Atree::Traverse_Proc(If, [&](Node_Id N) {
    Seen.push_back(N);
    return Atree::Traverse_Result::OK;
  });
  EXPECT_EQ(Seen, (std::vector<Node_Id>{If, Slot[1], Slot[3], L1, L2, Slot[5], Slot[2]}));
  Seen.clear();
  // Abandon ends the whole walk at once and is passed back as the result. L2 and slots 5 and 2 are
  // never visited, so L1 is the last node seen.
  EXPECT_EQ(Atree::Traverse_Func(If,
                                 [&](Node_Id N) {
                                   Seen.push_back(N);
                                   return N == L1 ? Atree::Traverse_Result::Abandon
                                                  : Atree::Traverse_Result::OK;
                                 }),
            Atree::Traverse_Result::Abandon);
  EXPECT_EQ(Seen.back(), L1);
  Seen.clear();
  // Skip keeps the walk out of the node's children; returned for the root, it leaves the root as
  // the only node visited.
  Atree::Traverse_Proc(If, [&](Node_Id N) {
    Seen.push_back(N);
    return Atree::Traverse_Result::Skip;
  });
  EXPECT_EQ(Seen, (std::vector<Node_Id>{If}));
}

TEST_F(Store, WalkOfADeepTreeNeedsNoDeepCallStack) {
  // A chain of 200000 unary operators through their syntactic slot 3.
  Node_Id Top = Ident("leaf");
  for (int J = 0; J < 200'000; ++J) {
    const Node_Id Op = Atree::New_Node(Node_Kind::N_Op_Minus, 0);
    // Each new operator wraps the previous one, so Top ends as the outermost of 200000 levels. A
    // walk using one call frame per level could exhaust the stack.
    UA::Set_Node3(Op, Top);
    Top = Op;
  }
  int Count = 0;
  Atree::Traverse_Proc(Top, [&](Node_Id) {
    ++Count;
    return Atree::Traverse_Result::OK;
  });
  // The 200000 operators plus the leaf.
  EXPECT_EQ(Count, 200'001);
}

TEST_F(Store, SyntacticSlotsAndKindClasses) {
  for (int F = 1; F <= 5; ++F) {
    EXPECT_FALSE(Sinfo::Is_Syntactic_Field(Node_Kind::N_Empty, F));
    EXPECT_TRUE(Sinfo::Is_Syntactic_Field(Node_Kind::N_If_Statement, F));
    // Which slots are syntactic depends on the kind: none for an empty node, all five for an if
    // statement, only slot 4 for a range constraint. Tree copying and walking depend on this
    // table.
    EXPECT_EQ(Sinfo::Is_Syntactic_Field(Node_Kind::N_Range_Constraint, F), F == 4);
  }
  EXPECT_STREQ(Sinfo::Image(Node_Kind::N_Unused_At_End), "N_UNUSED_AT_END");
  EXPECT_STREQ(Sinfo::Image(Node_Kind::N_Unused_At_Start), "N_UNUSED_AT_START");
  EXPECT_STREQ(Sinfo::Image(Node_Kind::N_QESK_Dispatching_Call), "N_QESK_DISPATCHING_CALL");
  // The first argument is compared with all the others, and here only the last one matches.
  EXPECT_TRUE(Sinfo::Nkind_In(Node_Kind::N_Op_Add, Node_Kind::N_Op_Minus, Node_Kind::N_Op_Plus,
                              Node_Kind::N_Op_Add));
  EXPECT_TRUE(Sinfo::Is_Entity_Reference_Kind(Node_Kind::N_Attribute_Reference));
  EXPECT_FALSE(Sinfo::Is_Operator_Kind(Node_Kind::N_Attribute_Reference));
  EXPECT_FALSE(Sinfo::Is_Binary_Operator_Kind(Node_Kind::N_Op_Abs));
  EXPECT_TRUE(Sinfo::Is_Typed_Kind(Node_Kind::N_Error));
  EXPECT_FALSE(Sinfo::Is_Expression_Kind(Node_Kind::N_Subtype_Indication));
  // Pins the numeric value of one kind, so a shift in the numbering of the kinds shows up here.
  EXPECT_EQ(static_cast<int>(Node_Kind::N_With_Clause), 232);
}

// ---------------------------------------------------------------------------
// Aspects

TEST_F(Store, AspectNamesAndLists) {
  EXPECT_EQ(Aspects::Get_Aspect_Id(Namet::Name_Find("pre")), Aspects::Aspect_Pre);
  EXPECT_EQ(Aspects::Get_Aspect_Id(Namet::Name_Find("precondition")), Aspects::Aspect_Precondition);
  // The two names keep separate ids, so code that treats them as one aspect must use Same_Aspect
  // and not compare ids.
  EXPECT_TRUE(Aspects::Same_Aspect(Aspects::Aspect_Pre, Aspects::Aspect_Precondition));
  EXPECT_EQ(Aspects::Get_Aspect_Id(Namet::Name_Find("nothing_of_the_kind")), Aspects::No_Aspect);
  EXPECT_EQ(Aspects::Get_Aspect_Id(Namet::Name_Find("volatile_full_access")),
            Aspects::Aspect_Volatile_Full_Access);

  auto Aspect = [](const char *Name) {
    const Node_Id A = Atree::New_Node(Node_Kind::N_Aspect_Specification, 0);
    Sinfo::Set_Identifier(A, Ident(Name));
    return A;
  };
  const Node_Id Stub = Atree::New_Node(Node_Kind::N_Subprogram_Body_Stub, 0);
  const Node_Id Body = Atree::New_Node(Node_Kind::N_Subprogram_Body, 0);
  const Node_Id RG = Aspect("refined_global"), Pre = Aspect("pre"), Post = Aspect("post");
  Aspects::Set_Aspect_Specifications(Stub, Nlists::New_List(RG, Pre, Post));
  // A node that already has aspects refuses a second list, so an existing one cannot be lost by
  // overwriting.
  EXPECT_THROW(Aspects::Set_Aspect_Specifications(Stub, Nlists::New_List()),
               Types::Assert_Failure);
  // Only some aspects move from the stub to the body: refined_global and pre go over in their old
  // order, while post stays on the stub.
  Aspects::Move_Or_Merge_Aspects(Stub, Body);
  EXPECT_EQ(Members(Aspects::Aspect_Specifications(Body)), (std::vector<Node_Id>{RG, Pre}));
  EXPECT_EQ(Members(Aspects::Aspect_Specifications(Stub)), (std::vector<Node_Id>{Post}));
  // This leaves the stub with an empty list but its bit still set; the next call must then clear
  // the bit.
  Nlists::Remove(Post);
  Aspects::Move_Or_Merge_Aspects(Stub, Body);
  EXPECT_FALSE(Atree::Has_Aspects(Stub));

  // A node whose bit is clear has no aspects, whatever the table holds.
  Atree::Set_Has_Aspects(Body, false);
  EXPECT_EQ(Aspects::Aspect_Specifications(Body), Types::No_List);
  Atree::Set_Has_Aspects(Body, true);

  const Node_Id Other = Atree::New_Node(Node_Kind::N_Subprogram_Body, 0);
  Aspects::Exchange_Aspects(Body, Other);  // only one has aspects
  EXPECT_TRUE(Atree::Has_Aspects(Body));
  const Node_Id Third = Atree::New_Node(Node_Kind::N_Subprogram_Body, 0);
  Aspects::Move_Aspects(Other, Third);     // nothing to move
  EXPECT_FALSE(Atree::Has_Aspects(Third));
  // Other has nothing to move, which is no error by itself, as the call with Third shows. The
  // refusal comes from Body, which already has aspects.
  EXPECT_THROW(Aspects::Move_Aspects(Other, Body), Types::Assert_Failure);
  Aspects::Move_Aspects(Body, Other);
  EXPECT_TRUE(Atree::Has_Aspects(Other));
  EXPECT_FALSE(Atree::Has_Aspects(Body));
  // The list's parent must follow the move, since the aspects find their parent through it.
  EXPECT_EQ(Nlists::Parent(Aspects::Aspect_Specifications(Other)), Other);
  EXPECT_THROW(Aspects::Get_Aspect_Id(Body), Types::Assert_Failure);
  const Node_Id Ident_Node = Ident("i");
  EXPECT_THROW(Aspects::Set_Aspect_Specifications(Ident_Node, Nlists::New_List()),
               Types::Assert_Failure);
}

// The value of this aspect is taken from the attribute definition clause attached to it and not
// from its own expression. Two different identifiers show which one is returned.
TEST_F(Store, FindValueOfDefaultIterator) {
  const Node_Id Typ = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 0);
  Einfo::Set_Ekind(Typ, Einfo::Entity_Kind::E_Record_Type);
  const Node_Id Asp = Atree::New_Node(Node_Kind::N_Aspect_Specification, 0);
  Sinfo::Set_Identifier(Asp, Ident("default_iterator"));
  const Node_Id Asp_Expr = Ident("asp");
  Sinfo::Set_Expression(Asp, Asp_Expr);
  const Node_Id Rep = Atree::New_Node(Node_Kind::N_Attribute_Definition_Clause, 0);
  const Node_Id Rep_Expr = Ident("rep");
  Sinfo::Set_Expression(Rep, Rep_Expr);
  Sinfo::Set_Aspect_Rep_Item(Asp, Rep);
  // Find_Aspect searches the type's chain of representation items, so the aspect must be linked
  // here to be found.
  Einfo::Set_First_Rep_Item(Typ, Asp);
  EXPECT_EQ(Aspects::Find_Aspect(Typ, Aspects::Aspect_Default_Iterator), Asp);
  EXPECT_EQ(Aspects::Find_Value_Of_Aspect(Typ, Aspects::Aspect_Default_Iterator), Rep_Expr);
  EXPECT_FALSE(Aspects::Has_Aspect(Typ, Aspects::Aspect_Pre));
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// The static-analysis side table

TEST_F(Store, CopiedNodesInheritTheirIntermediateLanguageNode) {
  Qesk_LL::Initialize();
  // This mode gates the side table. Links are stored and returned only while it is on, so it must
  // be set before Set_QESK_Node.
  Opt::Generate_Qesk = true;
  const Node_Id Call = Atree::New_Node(Node_Kind::N_Function_Call, 0);
  const Node_Id Il = Atree::New_Node(Node_Kind::N_QESK_Dispatching_Call, 0);
  Qesk_LL::Set_QESK_Node(Call, Il);
  // Copying a node copies its link as well, so Call and its copy both lead to the same Il node.
  EXPECT_EQ(Qesk_LL::Get_QESK_Node(Atree::New_Copy(Call)), Il);
  EXPECT_THROW(Qesk_LL::Set_QESK_Node(Call, Call), Types::Program_Error);
  Opt::Generate_Qesk = false;
  // The entry was made above, but with the mode off the lookup answers Empty.
  EXPECT_EQ(Qesk_LL::Get_QESK_Node(Call), Empty);
  // A reporting procedure is already in place after Initialize, and another one, even the same, is
  // refused.
  EXPECT_THROW(Atree::Set_Reporting_Proc(&Qesk_LL::Copy_QESK_Node), Types::Assert_Failure);
  // Unlike the links, this mark is kept with the mode off.
  Qesk_LL::Set_Is_Contract_Only_Body(Call);
  EXPECT_TRUE(Qesk_LL::Is_Contract_Only_Body(Call));
  Qesk_LL::Set_Contract_Only_Body(Call, Il);
  EXPECT_EQ(Qesk_LL::Get_Contract_Only_Body(Call), Empty);  // outside the analysis mode
}

}  // namespace
