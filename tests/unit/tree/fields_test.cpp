// The node kinds and their classes, the syntax-node fields, the pragma name
// map, the entity kinds and classes, the derived entity attributes and the
// entity printer.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "core/elists.hpp"
#include "core/namet.hpp"
#include "core/output.hpp"
#include "core/snames.hpp"
#include "core/stand.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "tests/unit/tree/tree_test_support.hpp"
#include "tree/atree.hpp"
#include "tree/einfo.hpp"
#include "tree/nlists.hpp"
#include "tree/sem_aux.hpp"
#include "tree/sinfo.hpp"

namespace {

#include "tree/sinfo_field_table.inc"

using Einfo::Entity_Kind;
using Sinfo::Node_Kind;
using Types::Empty;
using Types::Entity_Id;
using Types::Node_Id;

// Fixture for the tests that need nodes and entities. Its two helpers build an entity in one step
// and turn what the printers write into a string that can be compared.
class Fields : public Tree_Test::Fixture {
 protected:
  // The node is made first at location 0, then named, then given its kind. Etype and Scope are not
  // touched here, so a test that walks types or scopes sets them itself. Two calls with the same
  // name give two separate entities.
  Entity_Id Entity(const char *Name, Entity_Kind K) {
    const Entity_Id E = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 0);
    Sinfo::Set_Chars(E, Namet::Name_Find(Name));
    Einfo::Set_Ekind(E, K);
    return E;
  }
  // The sink appends to Text by reference, so it must be cancelled before Text goes out of scope.
  // Print runs exactly between the two calls, and text written outside that span is not collected.
  std::string Printed(const std::function<void()> &Print) {
    std::string Text;
    Output::Set_Special_Output([&Text](std::string_view S) { Text += S; });
    Print();
    Output::Cancel_Special_Output();
    return Text;
  }
};

// ---------------------------------------------------------------------------
// Node kinds

TEST(Node_Kinds, ClassesOverEveryKind) {
  // A predicate on node kinds with the one unbroken run of positions, both ends included, for
  // which it must hold.
  struct Class {
    bool (*Test)(Node_Kind);
    int First, Last;
  };
  // The numbers are positions in Node_Kind, so adding or moving a kind shifts the bounds of all
  // classes after it. Classes nest: the operators are 17 to 42 and the binary ones 17 to 38, which
  // leaves 39 to 42 as operators that are not binary.
  const Class Classes[] = {{Sinfo::Is_Entity_Kind, 10, 12},
                           {Sinfo::Is_Expression_Kind, 13, 76},
                           {Sinfo::Is_Typed_Kind, 9, 77},
                           {Sinfo::Is_Named_Kind, 6, 42},
                           {Sinfo::Is_Entity_Reference_Kind, 13, 43},
                           {Sinfo::Is_Operator_Kind, 17, 42},
                           {Sinfo::Is_Binary_Operator_Kind, 17, 38},
                           {Sinfo::Is_Subprogram_Specification_Kind, 92, 93},
                           {Sinfo::Is_Body_Stub_Kind, 97, 100}};
  // Each predicate is tried on all 234 positions, so a kind wrongly let in fails as surely as one
  // left out. For Is_Binary_Operator_Kind, position 38 must give true and 39 false.
  for (const Class &C : Classes)
    for (int K = 0; K < 234; ++K)
      EXPECT_EQ(C.Test(Node_Kind(K)), K >= C.First && K <= C.Last) << Sinfo::Node_Kind_Image[K];
  EXPECT_STREQ(Sinfo::Image(Node_Kind::N_Unused_At_End), "N_UNUSED_AT_END");
  EXPECT_STREQ(Sinfo::Image(Node_Kind(0)), "N_UNUSED_AT_START");
  EXPECT_STREQ(Sinfo::Image(Node_Kind(163)), "N_QESK_DISPATCHING_CALL");
  // The first argument is the kind looked for and the others are the candidates. The match sits in
  // the last place here, so stopping after the first candidates would fail. A repeated candidate
  // is allowed.
  EXPECT_TRUE(Sinfo::Nkind_In(Node_Kind::N_Op_Add, Node_Kind::N_Op_Minus, Node_Kind::N_Op_Plus,
                              Node_Kind::N_Op_Add));
  EXPECT_FALSE(Sinfo::Nkind_In(Node_Kind::N_Op_Add, Node_Kind::N_Op_Minus, Node_Kind::N_Op_Minus));
}

// Three sample kinds cover the range of cases: no slot marked, all five marked, and a single one,
// slot 4, marked.
TEST(Node_Kinds, SyntacticSlotsOfSomeKinds) {
  for (int F = 1; F <= 5; ++F) {
    EXPECT_FALSE(Sinfo::Is_Syntactic_Field(Node_Kind::N_Empty, F));
    EXPECT_TRUE(Sinfo::Is_Syntactic_Field(Node_Kind::N_If_Statement, F));
    EXPECT_EQ(Sinfo::Is_Syntactic_Field(Node_Kind::N_Range_Constraint, F), F == 4);
  }
}

// The syntactic-slot table and the setters that set the parent agree on
// every node and list slot, but for the fields stated as exceptions; the
// other marked slots hold names, strings and numbers of the source.
TEST(Node_Kinds, SyntacticSlotsAgainstTheFieldsThatSetTheParent) {
  // Pairs of field and kind whose setter sets the parent although the slot is not marked as
  // syntactic. The test compares for equality at the end, so an entry that no longer applies fails
  // just as a new, unlisted one does.
  const std::set<std::pair<std::string, std::string>> Parent_Not_Marked = {
      {"Actions", "N_AND_THEN"},
      {"Actions", "N_OR_ELSE"},
      {"Actions", "N_CASE_EXPRESSION_ALTERNATIVE"},
      {"Then_Actions", "N_IF_EXPRESSION"},
      {"Else_Actions", "N_IF_EXPRESSION"},
      {"Others_Discrete_Choices", "N_OTHERS_CHOICE"},
      {"Expression", "N_EXCEPTION_DECLARATION"}};
  // The opposite case: the slot is marked and holds a node or list, but no field of that kind in
  // that slot has a setter that sets the parent.
  const std::set<std::pair<std::string, std::string>> Marked_Not_Parent = {
      {"Default_Expression", "N_FORMAL_OBJECT_DECLARATION"},
      {"At_End_Proc", "N_HANDLED_SEQUENCE_OF_STATEMENTS"}};
  // Values of this sort have no parent link to set, so a marked slot holding one of them is not
  // counted as an exception.
  const std::set<std::string> Value_Fields = {"Chars", "Attribute_Name", "Strval",
                                              "Char_Literal_Value", "Intval", "Realval",
                                              "Reason", "End_Span"};
  std::set<std::pair<std::string, std::string>> Found_Parent_Not_Marked, Found_Marked_Not_Parent;
  for (int K = 0; K < 234; ++K) {
    const std::string Kind = Sinfo::Node_Kind_Image[K];
    for (int Slot = 1; Slot <= 5; ++Slot) {
      const bool Marked = Sinfo::Is_Syntactic_Field(Node_Kind(K), Slot);
      const Field_Description *Parent = nullptr, *Plain = nullptr, *Value = nullptr;
      // Several fields may share a slot, so all rows are scanned for this kind and slot. Position
      // K in the Kinds string is '1' where the kind has the field. Rows with view 'F' are passed
      // over, and the last match of each sort is kept.
      for (const Field_Description &F : Field_Descriptions) {
        if (F.Kinds[K] != '1' || F.Slot != Slot || F.View == 'F') continue;
        // The parent test comes first, so a field whose setter sets the parent goes to Parent
        // whatever its name or view. The name list comes next, and what is left counts only with
        // view 'N' or 'L'.
        if (F.Setter == 'P') Parent = &F;
        else if (Value_Fields.count(F.Name)) Value = &F;
        else if (F.View == 'N' || F.View == 'L') Plain = &F;
      }
      // For N_AND_THEN the setter of Actions sets the parent and the slot is unmarked, so the pair
      // Actions, N_AND_THEN is collected here and must be listed above.
      if (Parent && !Marked) Found_Parent_Not_Marked.insert({Parent->Name, Kind});
      if (Marked && !Parent) {
        if (Value) continue;
        // A fatal assertion is needed because Plain is dereferenced on the next line. It ends the
        // whole test, so the comparisons of the two sets are then not reached.
        ASSERT_NE(Plain, nullptr) << Kind << " slot " << Slot << " is marked but holds nothing";
        Found_Marked_Not_Parent.insert({Plain->Name, Kind});
      }
      // Value fields must be marked wherever they occur, except on N_EMPTY and N_ERROR. N_EMPTY,
      // for one, has no marked slot at all, as the test above checks.
      if (Value && !Marked && Kind != "N_EMPTY" && Kind != "N_ERROR")
        ADD_FAILURE() << Value->Name << " of " << Kind << " is not marked";
    }
  }
  EXPECT_EQ(Found_Parent_Not_Marked, Parent_Not_Marked);
  EXPECT_EQ(Found_Marked_Not_Parent, Marked_Not_Parent);
}

// Guards the generated field table against lost or added rows. A deliberate change to the table
// has to be matched by new totals here.
TEST(Node_Kinds, FieldCounts) {
  std::map<char, int> By_View;
  int Parent_Node = 0, Parent_List = 0, Setters = 0;
  for (const Field_Description &F : Field_Descriptions) {
    ++By_View[F.View];
    // Each comparison yields 0 or 1 and is added as a number. A '-' in Setter stands for a field
    // without a setter, and the totals 349 and 348 allow exactly one such row.
    Setters += F.Setter != '-';
    Parent_Node += F.Setter == 'P' && F.View == 'N';
    Parent_List += F.Setter == 'P' && F.View == 'L';
    // Positions 0 and 233 are the first and last of the 234 kinds, and no field may belong to
    // either of them.
    EXPECT_EQ(F.Kinds[0], '0') << F.Name;
    EXPECT_EQ(F.Kinds[233], '0') << F.Name;
  }
  EXPECT_EQ(std::size(Field_Descriptions), 349u);
  EXPECT_EQ(Setters, 348);
  // The three views counted here make 156 + 134 + 44 = 334 rows, so the other 15 of the 349 have
  // some other view.
  EXPECT_EQ(By_View['F'], 156);
  EXPECT_EQ(By_View['N'], 134);
  EXPECT_EQ(By_View['L'], 44);
  EXPECT_EQ(Parent_Node, 70);
  EXPECT_EQ(Parent_List, 40);
}

// ---------------------------------------------------------------------------
// Syntax fields

TEST_F(Fields, KindChecksOfTheAccessors) {
  // Each node is of a kind that has one of the fields tried and lacks another, so both outcomes of
  // the kind check are seen. Reading a field the kind does not have raises Assert_Failure and
  // returns no default.
  const Node_Id Err = Atree::New_Node(Node_Kind::N_Error, 0);
  const Node_Id At = Atree::New_Node(Node_Kind::N_At_Clause, 0);
  const Node_Id Comp = Atree::New_Node(Node_Kind::N_Component_Declaration, 0);
  EXPECT_NO_THROW(Sinfo::Chars(Err));
  EXPECT_NO_THROW(Sinfo::Etype(Err));
  EXPECT_THROW(Sinfo::Chars(At), Types::Assert_Failure);
  EXPECT_THROW(Sinfo::Etype(Comp), Types::Assert_Failure);
  // A unary operator keeps its one operand on the right, so the left accessor must refuse it.
  const Node_Id Abs = Atree::New_Node(Node_Kind::N_Op_Abs, 0);
  EXPECT_THROW(Sinfo::Left_Opnd(Abs), Types::Assert_Failure);
  EXPECT_NO_THROW(Sinfo::Right_Opnd(Abs));
  const Node_Id Sub = Atree::New_Node(Node_Kind::N_Subtype_Indication, 0);
  // Having one of the expression flags does not imply having the others: a subtype indication
  // accepts Must_Not_Freeze but refuses Raises_Constraint_Error.
  EXPECT_NO_THROW(Sinfo::Must_Not_Freeze(Sub));
  EXPECT_THROW(Sinfo::Raises_Constraint_Error(Sub), Types::Assert_Failure);
  // The kind check comes before the slot accessor's lock check.
  Atree::Lock();
  // With the tree locked, either check could stop the call, so the exception alone proves nothing.
  // The message has to contain the field name, which shows that the kind check spoke first.
  try {
    Sinfo::Set_Chars(At, Types::No_Name);
    ADD_FAILURE() << "no failure";
  } catch (const Types::Assert_Failure &X) {
    EXPECT_NE(std::string(X.what()).find("Chars"), std::string::npos) << X.what();
  }
  // Reached both when the expected failure was caught and when the call wrongly succeeded, so the
  // lock does not outlast the test.
  Atree::Unlock();
}

TEST_F(Fields, SharedSlotsAndDefaults) {
  const Node_Id Q = Atree::New_Node(Node_Kind::N_Quantified_Expression, 0);
  // Assignment_Ok and All_Present are two names for one stored flag on this kind. Setting the
  // first shows through the second, and clearing the second clears the first, so code must not use
  // both meanings on one node.
  Sinfo::Set_Assignment_Ok(Q, true);
  EXPECT_TRUE(Sinfo::All_Present(Q));
  Sinfo::Set_All_Present(Q, false);
  EXPECT_FALSE(Sinfo::Assignment_Ok(Q));
  const Node_Id Id = Atree::New_Node(Node_Kind::N_Identifier, 0);
  const Entity_Id E = Entity("e", Entity_Kind::E_Variable);
  // Entity, Associated_Node and Entity_Or_Associated_Node read the same slot, so storing through
  // one replaces what the others return.
  Sinfo::Set_Entity(Id, E);
  EXPECT_EQ(Sinfo::Associated_Node(Id), E);
  EXPECT_EQ(Sinfo::Entity_Or_Associated_Node(Id), E);
  // From here on, fields of fresh nodes are read before anything is stored in them. A number field
  // then gives Uint_0, not No_Uint, an element list field gives No_Elist, and an entity link gives
  // Empty.
  EXPECT_TRUE(Uintp::UI_Eq(Sinfo::Intval(Atree::New_Node(Node_Kind::N_Integer_Literal, 0)), Uintp::Uint_0));
  EXPECT_EQ(Sinfo::Local_Raise_Statements(Atree::New_Node(Node_Kind::N_Exception_Handler, 0)),
            Types::No_Elist);
  EXPECT_TRUE(Uintp::UI_Eq(Sinfo::Reason(Atree::New_Node(Node_Kind::N_Raise_Program_Error, 0)),
                           Uintp::Uint_0));
  EXPECT_EQ(Sinfo::Next_Entity(E), Empty);
}

TEST_F(Fields, SettersThatSetTheParentAndThoseThatDoNot) {
  const Node_Id Loop = Atree::New_Node(Node_Kind::N_Iteration_Scheme, 0);
  const Types::List_Id L1 = Nlists::New_List();
  // This setter stores the list but leaves its parent Empty. Code that later climbs from the list
  // through Parent will not reach the iteration scheme unless it sets the link itself.
  Sinfo::Set_Condition_Actions(Loop, L1);
  EXPECT_EQ(Nlists::Parent(L1), Empty);
  const Node_Id Assoc = Atree::New_Node(Node_Kind::N_Component_Association, 0);
  const Types::List_Id L2 = Nlists::New_List();
  Sinfo::Set_Loop_Actions(Assoc, L2);
  EXPECT_EQ(Nlists::Parent(L2), Empty);
  const Node_Id And = Atree::New_Node(Node_Kind::N_And_Then, 0);
  const Types::List_Id L3 = Nlists::New_List();
  // Here the list does get its parent, although the slot is one of the unmarked exceptions in the
  // table test above. The mark and the parent link therefore cannot be inferred from each other.
  Sinfo::Set_Actions(And, L3);
  EXPECT_EQ(Nlists::Parent(L3), And);
  const Node_Id If = Atree::New_Node(Node_Kind::N_If_Statement, 0);
  // Storing No_List must be accepted and read back unchanged, so a statement part can be left
  // absent.
  Sinfo::Set_Then_Statements(If, Types::No_List);
  EXPECT_EQ(Sinfo::Then_Statements(If), Types::No_List);
  const Node_Id Cond = Atree::New_Node(Node_Kind::N_Identifier, 0);
  Sinfo::Set_Condition(If, Cond);
  EXPECT_EQ(Atree::Parent(Cond), If);
}

TEST_F(Fields, PragmaNameMapping) {
  Sinfo::Last_Pair = 0;
  const auto Pragma = [](Types::Name_Id Nam) {
    const Node_Id P = Atree::New_Node(Node_Kind::N_Pragma, 0);
    const Node_Id I = Atree::New_Node(Node_Kind::N_Identifier, 0);
    Sinfo::Set_Chars(I, Nam);
    Sinfo::Set_Pragma_Identifier(P, I);
    return P;
  };
  const Types::Name_Id X = Namet::Name_Find("x"), Y = Namet::Name_Find("y"),
                       Z = Namet::Name_Find("z");
  const Node_Id PX = Pragma(X), PY = Pragma(Y);
  EXPECT_EQ(Sinfo::Pragma_Name(PX), X);
  Sinfo::Map_Pragma_Name(X, Y);
  Sinfo::Map_Pragma_Name(X, Z);
  Sinfo::Map_Pragma_Name(Y, Z);
  EXPECT_EQ(Sinfo::Pragma_Name(PX), Y);
  EXPECT_EQ(Sinfo::Pragma_Name_Unmapped(PX), X);
  EXPECT_EQ(Sinfo::Pragma_Name(PY), Z);
  while (Sinfo::Last_Pair < 100) Sinfo::Map_Pragma_Name(Z, X);
  // The loop above fills the map from 3 pairs to its limit of 100. One more call must throw and
  // change nothing: the count stays 100, and entry 100 still holds X, not the Y just refused.
  EXPECT_THROW(Sinfo::Map_Pragma_Name(Z, Y), Sinfo::Too_Many_Pragma_Mappings);
  EXPECT_EQ(Sinfo::Last_Pair, 100);
  EXPECT_EQ(Sinfo::Pragma_Map[100].Value, X);
  EXPECT_THROW(Sinfo::Pragma_Name(Atree::New_Node(Node_Kind::N_Identifier, 0)), Types::Assert_Failure);
  Sinfo::Last_Pair = 0;
}

TEST_F(Fields, EndLocationsAndPragmaArguments) {
  const Node_Id If = Atree::New_Node(Node_Kind::N_If_Statement, 500);
  // The end is kept as a distance from the node's own location. A fresh node has distance 0, so
  // its end equals its start, 500.
  EXPECT_EQ(Sinfo::End_Location(If), 500);
  // An end of 620 is a distance of 120 from 500. The next case, 420, is a distance of -80, so an
  // end before the start must survive the round trip too.
  Sinfo::Set_End_Location(If, 620);
  EXPECT_EQ(Sinfo::End_Location(If), 620);
  Sinfo::Set_End_Location(If, 420);
  EXPECT_EQ(Sinfo::End_Location(If), 420);
  // No_Uint means that the end is not known, which differs from a distance of 0: the result is
  // No_Location, not 500.
  Sinfo::Set_End_Span(If, Uintp::No_Uint);
  EXPECT_EQ(Sinfo::End_Location(If), Types::No_Location);
  EXPECT_THROW(Sinfo::End_Location(Atree::New_Node(Node_Kind::N_Loop_Statement, 0)),
               Types::Assert_Failure);
  const Node_Id Id = Atree::New_Node(Node_Kind::N_Identifier, 0);
  // An argument that is not wrapped in an association is returned as it is. With an association,
  // the expression inside it is returned, so callers need not tell the two forms apart.
  EXPECT_EQ(Sinfo::Get_Pragma_Arg(Id), Id);
  const Node_Id Arg = Atree::New_Node(Node_Kind::N_Pragma_Argument_Association, 0);
  Sinfo::Set_Expression(Arg, Id);
  EXPECT_EQ(Sinfo::Get_Pragma_Arg(Arg), Id);
  const Node_Id Item = Atree::New_Node(Node_Kind::N_Pragma, 0);
  Node_Id N = Item;
  // The procedure advances the caller's variable in place. At the last item of the chain the
  // variable becomes Empty, which is what ends a loop over the items.
  Sinfo::Next_Rep_Item(&N);
  EXPECT_EQ(N, Empty);
}

// ---------------------------------------------------------------------------
// Entity kinds

TEST_F(Fields, EntityClassesOverEveryKind) {
  // As for node kinds, but the predicates take an entity, and a class may consist of several
  // separate runs of kinds.
  struct Class {
    bool (*Test)(Entity_Id);
    std::vector<std::pair<int, int>> Runs;
  };
  // The bounds are positions in Entity_Kind, both included. Classes may overlap without nesting in
  // a simple tree: Is_Digits_Type is 21 to 24, made up of the decimal fixed-point kinds 21 and 22
  // and the floating-point kinds 23 and 24.
  const Class Classes[] = {
      {Einfo::Is_Object, {{1, 10}}}, {Einfo::Is_Assignable, {{5, 7}}},
      {Einfo::Is_Formal, {{6, 8}}}, {Einfo::Is_Formal_Object, {{9, 10}}},
      {Einfo::Is_Named_Number, {{11, 12}}}, {Einfo::Is_Type, {{13, 55}}},
      {Einfo::Is_Elementary_Type, {{13, 34}}}, {Einfo::Is_Scalar_Type, {{13, 24}}},
      {Einfo::Is_Discrete_Or_Fixed_Point_Type, {{13, 22}}}, {Einfo::Is_Discrete_Type, {{13, 18}}},
      {Einfo::Is_Enumeration_Type, {{13, 14}}}, {Einfo::Is_Numeric_Type, {{15, 24}}},
      {Einfo::Is_Integer_Type, {{15, 18}}}, {Einfo::Is_Signed_Integer_Type, {{15, 16}}},
      {Einfo::Is_Modular_Integer_Type, {{17, 18}}}, {Einfo::Is_Real_Type, {{19, 24}}},
      {Einfo::Is_Fixed_Point_Type, {{19, 22}}}, {Einfo::Is_Ordinary_Fixed_Point_Type, {{19, 20}}},
      {Einfo::Is_Digits_Type, {{21, 24}}}, {Einfo::Is_Decimal_Fixed_Point_Type, {{21, 22}}},
      {Einfo::Is_Floating_Point_Type, {{23, 24}}}, {Einfo::Is_Access_Type, {{25, 34}}},
      {Einfo::Is_Access_Subprogram_Type, {{30, 33}}},
      {Einfo::Is_Access_Protected_Subprogram_Type, {{32, 33}}},
      {Einfo::Is_Composite_Type, {{35, 53}}}, {Einfo::Is_Aggregate_Type, {{35, 41}}},
      {Einfo::Is_Array_Type, {{35, 37}}}, {Einfo::Is_Record_Type, {{38, 43}}},
      {Einfo::Is_Class_Wide_Type, {{38, 39}}}, {Einfo::Is_Incomplete_Or_Private_Type, {{42, 49}}},
      {Einfo::Is_Private_Type, {{42, 47}}}, {Einfo::Is_Incomplete_Type, {{48, 49}}},
      {Einfo::Is_Concurrent_Type, {{50, 53}}}, {Einfo::Is_Task_Type, {{50, 51}}},
      {Einfo::Is_Protected_Type, {{52, 53}}}, {Einfo::Is_Overloadable, {{56, 61}}},
      {Einfo::Is_Subprogram, {{57, 59}}},
      {Einfo::Is_Subprogram_Or_Generic_Subprogram, {{57, 59}, {66, 67}}},
      {Einfo::Is_Entry, {{61, 62}}}, {Einfo::Is_Generic_Unit, {{66, 68}}},
      {Einfo::Is_Generic_Subprogram, {{66, 67}}}, {Einfo::Is_Concurrent_Body, {{75, 76}}}};
  EXPECT_EQ(std::size(Classes), 42u);
  // One entity serves for the whole test. Its kind is overwritten on each round, so the predicates
  // must depend on the kind alone.
  const Entity_Id E = Entity("e", Entity_Kind::E_Void);
  for (int K = 0; K < Einfo::Entity_Kind_Count; ++K) {
    Einfo::Set_Ekind(E, Entity_Kind(K));
    for (const Class &C : Classes) {
      bool In = false;
      // A kind belongs to the class if it lies in at least one run. With runs 57 to 59 and 66 to
      // 67, kind 58 and kind 66 are in, while 60 is out.
      for (auto [First, Last] : C.Runs) In = In || (K >= First && K <= Last);
      EXPECT_EQ(C.Test(E), In) << Einfo::Image(Entity_Kind(K));
    }
  }
  EXPECT_STREQ(Einfo::Image(Entity_Kind::E_Record_Type), "E_RECORD_TYPE");
  // Fixed positions tie the numbers in the table above to named kinds: 40 lies within 38 to 43,
  // the run of Is_Record_Type.
  EXPECT_EQ(static_cast<int>(Entity_Kind::E_Record_Type), 40);
  EXPECT_EQ(static_cast<int>(Entity_Kind::E_Subprogram_Body), 77);
}

TEST_F(Fields, AttributePreconditions) {
  const Entity_Id A = Entity("a", Entity_Kind::E_Array_Type);
  const Entity_Id S = Entity("s", Entity_Kind::E_Array_Subtype);
  const Entity_Id C = Entity("c", Entity_Kind::E_Signed_Integer_Type);
  // A base type is its own Etype and a subtype names its base. The accessors below depend on these
  // links, so they are set first.
  Sinfo::Set_Etype(A, A);
  Sinfo::Set_Etype(S, A);
  Einfo::Set_Component_Type(A, C);
  // The component type is stored once, on the base type. Reading through the subtype finds it
  // there, but writing through the subtype is refused.
  EXPECT_EQ(Einfo::Component_Type(S), C);
  EXPECT_THROW(Einfo::Set_Component_Type(S, C), Types::Assert_Failure);
  // An entity that was its own homonym would make the homonym chain endless, so the setter rejects
  // it.
  EXPECT_THROW(Einfo::Set_Homonym(A, A), Types::Assert_Failure);
  EXPECT_NO_THROW(Einfo::Set_Homonym(A, S));
  const Entity_Id V = Entity("v", Entity_Kind::E_Void);
  // The setter is more lenient than the getter: a value may be stored while the entity is still
  // E_Void, but not read until it has a fitting kind.
  EXPECT_NO_THROW(Einfo::Set_Current_Value(V, A));
  EXPECT_THROW(Einfo::Current_Value(V), Types::Assert_Failure);
  const Entity_Id R = Entity("r", Entity_Kind::E_Record_Type);
  Sinfo::Set_Etype(R, R);
  // R is not marked as tagged. Storing No_Elist on it is accepted, while a real list, even an
  // empty one, is refused.
  EXPECT_NO_THROW(Einfo::Set_Access_Disp_Table(R, Types::No_Elist));
  EXPECT_THROW(Einfo::Set_Access_Disp_Table(R, Elists::New_Elmt_List()), Types::Assert_Failure);
  const Entity_Id F = Entity("f", Entity_Kind::E_Floating_Point_Type);
  const Entity_Id FS = Entity("fs", Entity_Kind::E_Floating_Point_Subtype);
  Sinfo::Set_Etype(FS, F);
  // The float representation follows the same rule as the component type: set on the base type
  // only, readable from the subtype.
  Einfo::Set_Float_Rep(F, Einfo::Float_Rep_Kind::AAMP);
  EXPECT_EQ(Einfo::Float_Rep(FS), Einfo::Float_Rep_Kind::AAMP);
  EXPECT_THROW(Einfo::Set_Float_Rep(FS, Einfo::Float_Rep_Kind::IEEE_Binary), Types::Assert_Failure);
  EXPECT_EQ(Einfo::Access_Disp_Table(R), Types::No_Elist);
  EXPECT_TRUE(Uintp::UI_Eq(Einfo::Esize(C), Uintp::Uint_0));
  // Ghost flags may be set on an entity of kind E_Void.
  EXPECT_NO_THROW(Einfo::Set_Is_Checked_Ghost_Entity(V, true));
  EXPECT_TRUE(Einfo::Is_Ghost_Entity(V));
}

// ---------------------------------------------------------------------------
// Derived attributes

TEST_F(Fields, BaseAndRootTypes) {
  const Entity_Id Int = Entity("int", Entity_Kind::E_Signed_Integer_Type);
  Sinfo::Set_Etype(Int, Int);
  const Entity_Id Der = Entity("der", Entity_Kind::E_Signed_Integer_Type);
  Sinfo::Set_Etype(Der, Int);
  const Entity_Id Sub = Entity("sub", Entity_Kind::E_Signed_Integer_Subtype);
  Sinfo::Set_Etype(Sub, Der);
  // The chain is Sub, Der, Int. Base_Type stops at Der, the first entity whose kind is not a
  // subtype kind, while Root_Type follows the derivation on to Int, which is its own Etype.
  EXPECT_EQ(Einfo::Base_Type(Sub), Der);
  EXPECT_EQ(Einfo::Root_Type(Sub), Int);
  const Entity_Id Inc = Entity("inc", Entity_Kind::E_Incomplete_Type);
  Sinfo::Set_Etype(Inc, Int);
  // An incomplete type is not counted as a base type, so Base_Type goes on to its Etype.
  EXPECT_EQ(Einfo::Base_Type(Inc), Int);
  const Entity_Id Inc_Sub = Entity("incs", Entity_Kind::E_Incomplete_Subtype);
  // No Etype has been set here, so there is nothing to move on to and the entity itself is
  // returned.
  EXPECT_EQ(Einfo::Base_Type(Inc_Sub), Inc_Sub);
  const Entity_Id Var = Entity("var", Entity_Kind::E_Variable);
  Sinfo::Set_Etype(Var, Int);
  // A variable is not a type. Its Etype is set to Int, yet Base_Type returns the variable and does
  // not follow it.
  EXPECT_EQ(Einfo::Base_Type(Var), Var);
  const Entity_Id CW = Entity("cw", Entity_Kind::E_Class_Wide_Type);
  Sinfo::Set_Etype(CW, Der);
  // For a class-wide type the root is the type it was made from, Der. The walk does not go on to
  // Int, as it does for the subtype above.
  EXPECT_EQ(Einfo::Root_Type(CW), Der);
  EXPECT_EQ(Einfo::Is_Base_Type(Inc), false);
  int Not_Base = 0;
  // Counts the kinds for which the table says "not a base type". The number changes if a kind is
  // added or its entry is altered.
  for (bool B : Einfo::Entity_Is_Base_Type) Not_Base += !B;
  EXPECT_EQ(Not_Base, 17);
}

// A derivation chain that loops without coming back to the base type, or
// that leaves the entities, still ends.
TEST_F(Fields, RootTypeOfDamagedChainsEnds) {
  const Entity_Id B = Entity("b", Entity_Kind::E_Signed_Integer_Type);
  const Entity_Id P = Entity("p", Entity_Kind::E_Signed_Integer_Type);
  const Entity_Id Q = Entity("q", Entity_Kind::E_Signed_Integer_Type);
  // The links run B to P to Q and back to P. B never comes up again, so a walk that only watches
  // for its starting point would not end.
  Sinfo::Set_Etype(B, P);
  Sinfo::Set_Etype(P, Q);
  Sinfo::Set_Etype(Q, P);
  const Entity_Id R = Einfo::Root_Type(B);
  // Where the walk stops within the loop is left open; the result just has to be one of the two
  // entities in it.
  EXPECT_TRUE(R == P || R == Q);
  const Node_Id Not_Entity = Atree::New_Node(Node_Kind::N_Identifier, 0);
  // Now Q leads to an identifier, which is not an entity. The walk must stop at Q, the last valid
  // entity, and not return or read on through the identifier.
  Sinfo::Set_Etype(Q, Not_Entity);
  EXPECT_EQ(Einfo::Root_Type(B), Q);
  // Two private views that name each other as full views.
  const Entity_Id V1 = Entity("v1", Entity_Kind::E_Private_Subtype);
  const Entity_Id V2 = Entity("v2", Entity_Kind::E_Private_Subtype);
  // Following the full views goes from V1 to V2 and back without reaching a type that is not
  // private, so the answer is Empty.
  Einfo::Set_Full_View(V1, V2);
  Einfo::Set_Full_View(V2, V1);
  EXPECT_EQ(Einfo::Underlying_Type(V1), Empty);
}

TEST_F(Fields, RepresentationKnowledge) {
  const Entity_Id D = Entity("d", Entity_Kind::E_Enumeration_Type);
  const Entity_Id R = Entity("r", Entity_Kind::E_Record_Type);
  Sinfo::Set_Etype(R, R);
  // Both sizes are still unset and read as zero, but the meaning depends on the kind: for the
  // enumeration type a zero RM_Size counts as known, for the record type as unknown.
  EXPECT_TRUE(Einfo::Known_RM_Size(D));
  EXPECT_FALSE(Einfo::Unknown_RM_Size(D));
  EXPECT_FALSE(Einfo::Known_RM_Size(R));
  EXPECT_TRUE(Einfo::Unknown_RM_Size(R));
  EXPECT_FALSE(Einfo::Known_Esize(R));
  EXPECT_FALSE(Einfo::Known_Alignment(R));
  const Entity_Id C = Entity("c", Entity_Kind::E_Component);
  // A fresh component has offset 0, which is a valid place and so counts as known. Code that has
  // not yet laid out the record must call Init_Component_Location to make the location unknown.
  EXPECT_TRUE(Einfo::Known_Component_Bit_Offset(C));
  EXPECT_TRUE(Einfo::Known_Static_Component_Bit_Offset(C));
  Einfo::Init_Component_Location(C);
  EXPECT_FALSE(Einfo::Known_Esize(C));
  EXPECT_TRUE(Einfo::Unknown_Normalized_Position(C));
  EXPECT_TRUE(Einfo::Unknown_Component_Bit_Offset(C));
  Einfo::Init_Esize(C, 32);
  EXPECT_TRUE(Einfo::Known_Static_Esize(C));
  // A negative value counts as known but not as static, so a caller that wants a plain number must
  // use the Known_Static test.
  Einfo::Init_Normalized_First_Bit(C, -1);
  EXPECT_TRUE(Einfo::Known_Normalized_First_Bit(C));
  EXPECT_FALSE(Einfo::Known_Static_Normalized_First_Bit(C));
  // A component is not a type, so the call that sets both sizes refuses it; Init_Esize above
  // accepted it. On the type D, one call fills Esize and RM_Size alike.
  EXPECT_THROW(Einfo::Init_Size(C, 8), Types::Assert_Failure);
  Einfo::Init_Size(D, 8);
  EXPECT_EQ(Uintp::UI_To_Int(Einfo::Esize(D)), 8);
  EXPECT_EQ(Uintp::UI_To_Int(Einfo::RM_Size(D)), 8);
  Einfo::Set_Component_Alignment(R, Einfo::Component_Alignment_Kind::Calign_Component_Size_4);
  EXPECT_EQ(Einfo::Component_Alignment(R), Einfo::Component_Alignment_Kind::Calign_Component_Size_4);
  // The alignment is spread over two flags, and this value is stored as flag 128 set and flag 129
  // clear. Writing either flag directly would change the alignment.
  EXPECT_TRUE(Atree::Unchecked_Access::Flag128(R));
  EXPECT_FALSE(Atree::Unchecked_Access::Flag129(R));
}

TEST_F(Fields, FloatingPointModel) {
  const Entity_Id F = Entity("f", Entity_Kind::E_Floating_Point_Type);
  Sinfo::Set_Etype(F, F);
  // One representation and digits value with the model numbers expected from them.
  struct Row {
    Einfo::Float_Rep_Kind Rep;
    int Digits, Mantissa, Emax, Emin;
  };
  // In the IEEE rows the smallest exponent is 3 minus the largest: 3 - 128 = -125 and 3 - 16384 =
  // -16381. The AAMP row does not follow this, as its bounds are 127 and -127.
  const Row Rows[] = {{Einfo::Float_Rep_Kind::IEEE_Binary, 6, 24, 128, -125},
                      {Einfo::Float_Rep_Kind::IEEE_Binary, 15, 53, 1024, -1021},
                      {Einfo::Float_Rep_Kind::IEEE_Binary, 18, 64, 16384, -16381},
                      {Einfo::Float_Rep_Kind::IEEE_Binary, 33, 113, 16384, -16381},
                      {Einfo::Float_Rep_Kind::AAMP, 9, 40, 127, -127}};
  for (const Row &R : Rows) {
    Einfo::Set_Float_Rep(F, R.Rep);
    Einfo::Init_Digits_Value(F, R.Digits);
    EXPECT_EQ(Uintp::UI_To_Int(Einfo::Machine_Mantissa_Value(F)), R.Mantissa) << R.Digits;
    EXPECT_EQ(Uintp::UI_To_Int(Einfo::Machine_Emax_Value(F)), R.Emax) << R.Digits;
    EXPECT_EQ(Uintp::UI_To_Int(Einfo::Model_Emin_Value(F)), R.Emin) << R.Digits;
  }
  // The loop leaves the type with the AAMP representation, so it is switched back first. A digits
  // value of 34 has no IEEE row, and the mantissa is then No_Uint, not a failure. The values below
  // need 6 digits again.
  Einfo::Set_Float_Rep(F, Einfo::Float_Rep_Kind::IEEE_Binary);
  Einfo::Init_Digits_Value(F, 34);
  EXPECT_TRUE(Uintp::UI_Eq(Einfo::Machine_Mantissa_Value(F), Uintp::No_Uint));
  Einfo::Init_Digits_Value(F, 6);
  // (2**24 - 1) * 16**26, and 2**-23 and 2**-126.
  const Urealp::Ureal Last = Urealp::UR_Mul(
      Urealp::UR_From_Uint(Uintp::UI_From_Int((1 << 24) - 1)),
      Urealp::UR_Exponentiate(Urealp::UR_From_Uint(Uintp::UI_From_Int(16)), Uintp::UI_From_Int(26)));
  // The expected number is (2**24 - 1) * 2**104, because 16**26 is 2**104. With 24 mantissa bits
  // that is just below 2**128, in line with the largest exponent 128 in the table.
  EXPECT_TRUE(Urealp::UR_Eq(Einfo::Safe_Last_Value(F), Last));
  EXPECT_TRUE(Urealp::UR_Eq(Einfo::Safe_First_Value(F), Urealp::UR_Negate(Last)));
  const Urealp::Ureal Two = Urealp::UR_From_Uint(Uintp::UI_From_Int(2));
  // For a 24-bit mantissa the epsilon is 2**(1 - 24) = 2**-23. The small value below is one power
  // under the smallest exponent: -125 - 1 = -126.
  EXPECT_TRUE(Urealp::UR_Eq(Einfo::Model_Epsilon_Value(F),
                            Urealp::UR_Exponentiate(Two, Uintp::UI_From_Int(-23))));
  EXPECT_TRUE(Urealp::UR_Eq(Einfo::Model_Small_Value(F),
                            Urealp::UR_Exponentiate(Two, Uintp::UI_From_Int(-126))));
}

TEST_F(Fields, AftValueEndsForEveryDelta) {
  const Entity_Id T = Entity("t", Entity_Kind::E_Ordinary_Fixed_Point_Type);
  // Stores the delta on the one shared type and reads the derived number of digits back, so the
  // calls do not depend on each other.
  const auto Aft = [&](Urealp::Ureal Delta) {
    Einfo::Set_Delta_Value(T, Delta);
    return Uintp::UI_To_Int(Einfo::Aft_Value(T));
  };
  // Builds 1 / 10**N exactly, so Tenths(2) is one hundredth. A binary floating-point number could
  // not hold these values exactly.
  const auto Tenths = [](int N) {
    return Urealp::UR_From_Components(Uintp::Uint_1, Uintp::UI_From_Int(N), 10);
  };
  // The result is the number of decimal places needed to show the delta, but at least 1: a delta
  // of 1 gives 1, a tenth gives 1, a hundredth 2 and a thousandth 3.
  EXPECT_EQ(Aft(Tenths(0)), 1);
  EXPECT_EQ(Aft(Tenths(1)), 1);
  EXPECT_EQ(Aft(Tenths(2)), 2);
  EXPECT_EQ(Aft(Tenths(3)), 3);
  // Scaling zero or a negative delta by ten never makes it larger than a positive bound, so these
  // two must not be left to such a loop; both give the minimum, 1.
  EXPECT_EQ(Aft(Urealp::Ureal_0()), 1);
  EXPECT_EQ(Aft(Urealp::UR_Negate(Tenths(2))), 1);
}

TEST_F(Fields, RepresentationItems) {
  const Entity_Id T = Entity("t", Entity_Kind::E_Record_Type);
  const Node_Id Size = Atree::New_Node(Node_Kind::N_Attribute_Definition_Clause, 0);
  Sinfo::Set_Chars(Size, Snames::Name_Size);
  const Node_Id Align = Atree::New_Node(Node_Kind::N_Attribute_Definition_Clause, 0);
  Sinfo::Set_Chars(Align, Snames::Name_Alignment);
  // New items go to the front of the chain, so after both calls Align is first and leads to Size.
  // Each clause is found by its attribute name wherever it stands in the chain.
  Einfo::Record_Rep_Item(T, Size);
  Einfo::Record_Rep_Item(T, Align);
  EXPECT_EQ(Einfo::First_Rep_Item(T), Align);
  EXPECT_EQ(Einfo::Size_Clause(T), Size);
  EXPECT_EQ(Einfo::Alignment_Clause(T), Align);
  EXPECT_EQ(Einfo::Address_Clause(T), Empty);
  EXPECT_TRUE(Einfo::Present_In_Rep_Item(T, Size));
  // A chain that comes back on itself is walked once.
  Sinfo::Set_Next_Rep_Item(Size, Align);
  // The chain now runs Align, Size, Align. Looking for a clause that is absent is the hard case,
  // since no match ends the walk early.
  EXPECT_EQ(Einfo::Address_Clause(T), Empty);
  EXPECT_EQ(Einfo::Get_Record_Representation_Clause(T), Empty);
}

TEST_F(Fields, OperatorKindsAndFirstSubtypes) {
  const Entity_Id Op = Entity("x", Entity_Kind::E_Operator);
  Sinfo::Set_Chars(Op, Snames::Name_Op_Add);
  // The same operator name stands for a binary and a unary kind, so the caller has to choose the
  // function that fits the number of operands.
  EXPECT_EQ(Sem_Aux::Get_Binary_Nkind(Op), Node_Kind::N_Op_Add);
  EXPECT_EQ(Sem_Aux::Get_Unary_Nkind(Op), Node_Kind::N_Op_Plus);
  Sinfo::Set_Chars(Op, Snames::Name_Op_Not);
  // "Not" has no binary form and multiplication no unary one. Asking for the wrong form raises
  // Program_Error and gives no substitute kind.
  EXPECT_THROW(Sem_Aux::Get_Binary_Nkind(Op), Types::Program_Error);
  Sinfo::Set_Chars(Op, Snames::Name_Op_Multiply);
  EXPECT_THROW(Sem_Aux::Get_Unary_Nkind(Op), Types::Program_Error);
  const Entity_Id B = Entity("b", Entity_Kind::E_Signed_Integer_Type);
  Sinfo::Set_Etype(B, B);
  const Entity_Id S = Entity("s", Entity_Kind::E_Signed_Integer_Subtype);
  Sinfo::Set_Etype(S, B);
  // Without a freeze node there is no link to follow, and the base type itself is the answer. Once
  // B has a freeze node that names S, asking for the first subtype of B gives S.
  EXPECT_EQ(Sem_Aux::First_Subtype(S), B);
  const Node_Id F = Atree::New_Node(Node_Kind::N_Freeze_Entity, 0);
  Einfo::Set_Freeze_Node(B, F);
  Sinfo::Set_First_Subtype_Link(F, S);
  EXPECT_EQ(Sem_Aux::First_Subtype(B), S);
}

TEST_F(Fields, DiscriminantsScopesAndSubtypeKinds) {
  const Entity_Id R = Entity("r", Entity_Kind::E_Record_Type);
  const Entity_Id D1 = Entity("d1", Entity_Kind::E_Discriminant);
  const Entity_Id It = Entity("it", Entity_Kind::E_Signed_Integer_Subtype);
  const Entity_Id H = Entity("h", Entity_Kind::E_Discriminant);
  const Entity_Id D2 = Entity("d2", Entity_Kind::E_Discriminant);
  const Entity_Id C = Entity("c", Entity_Kind::E_Component);
  // An internal type and a completely hidden discriminant are put between the two ordinary
  // discriminants, so the walks below have something to step over.
  Einfo::Set_Is_Itype(It, true);
  Einfo::Set_Is_Completely_Hidden(H, true);
  // Appending keeps the order D1, It, H, D2, C and also sets the scope of each entity to R.
  for (Entity_Id E : {D1, It, H, D2, C}) Einfo::Append_Entity(E, R);
  EXPECT_EQ(Einfo::First_Entity(R), D1);
  EXPECT_EQ(Einfo::Last_Entity(R), C);
  EXPECT_EQ(Sinfo::Scope(C), R);
  // The walk from D1 passes over It and H to reach D2. After D2 comes the component C, which ends
  // the discriminants, so the result is Empty.
  EXPECT_EQ(Einfo::Next_Discriminant(D1), D2);
  EXPECT_EQ(Einfo::Next_Discriminant(D2), Empty);
  EXPECT_EQ(Einfo::First_Component(R), C);
  EXPECT_EQ(Einfo::First_Component_Or_Discriminant(R), D1);
  Einfo::Set_Has_Discriminants(R, true);
  EXPECT_EQ(Sem_Aux::First_Discriminant(R), D1);
  EXPECT_EQ(Sem_Aux::Number_Discriminants(R), 2);
  // A loop in the entity chain ends the walks.
  Sinfo::Set_Next_Entity(C, D1);
  // From C the chain leads to D1, It, H and D2, none of them a component, and then back to C,
  // which is returned. A caller looping until Empty would therefore not stop on such a chain.
  EXPECT_EQ(Einfo::Next_Component(C), C);

  const Entity_Id P = Entity("p", Entity_Kind::E_Package);
  const Entity_Id F = Entity("f", Entity_Kind::E_Function);
  const Entity_Id V = Entity("v", Entity_Kind::E_Variable);
  // V is in package P and P is in function F. A package is not a dynamic scope, so the search from
  // V passes through P and ends at F.
  Sinfo::Set_Scope(V, P);
  Sinfo::Set_Scope(P, F);
  EXPECT_EQ(Sem_Aux::Enclosing_Dynamic_Scope(V), F);
  // The nearest scope may be the entity itself, whereas the enclosing one starts from its scope.
  EXPECT_EQ(Sem_Aux::Nearest_Dynamic_Scope(F), F);
  Sinfo::Set_Scope(P, Empty);
  // When the scopes run out, the outermost scope, Standard_Standard, is returned and not Empty.
  EXPECT_EQ(Sem_Aux::Enclosing_Dynamic_Scope(V), Stand::Standard_Standard);

  // Subtype kinds are not paired one to one with type kinds: a general access type shares
  // E_Access_Subtype. Kinds with no answer, such as an incomplete type or a variable, raise
  // Program_Error.
  EXPECT_EQ(Einfo::Subtype_Kind(Entity_Kind::E_General_Access_Type), Entity_Kind::E_Access_Subtype);
  EXPECT_EQ(Einfo::Subtype_Kind(Entity_Kind::E_Record_Type), Entity_Kind::E_Record_Subtype);
  EXPECT_THROW(Einfo::Subtype_Kind(Entity_Kind::E_Incomplete_Type), Types::Program_Error);
  EXPECT_THROW(Einfo::Subtype_Kind(Entity_Kind::E_Variable), Types::Program_Error);
}

TEST_F(Fields, AbstractStateOptions) {
  const auto Ident = [](Types::Name_Id Nam) {
    const Node_Id I = Atree::New_Node(Node_Kind::N_Identifier, 0);
    Sinfo::Set_Chars(I, Nam);
    return I;
  };
  const Entity_Id S = Entity("s", Entity_Kind::E_Abstract_State);
  const Node_Id Agg = Atree::New_Node(Node_Kind::N_Extension_Aggregate, 0);
  // Options are held in two places: plain names in the Expressions list, and names with an
  // association as its choices. One option is put in each, so both places have to be searched.
  Sinfo::Set_Expressions(Agg, Nlists::New_List(Ident(Snames::Name_External)));
  const Node_Id Assoc = Atree::New_Node(Node_Kind::N_Component_Association, 0);
  Sinfo::Set_Choices(Assoc, Nlists::New_List(Ident(Snames::Name_Synchronous)));
  Sinfo::Set_Component_Associations(Agg, Nlists::New_List(Assoc));
  // The options are found through the parent of the state entity, so this link must be set before
  // they are asked for.
  Atree::Set_Parent(S, Agg);
  EXPECT_TRUE(Einfo::Is_External_State(S));
  EXPECT_TRUE(Einfo::Is_Synchronized_State(S));
  EXPECT_FALSE(Einfo::Has_Option(S, Snames::Name_Priority));
  const Entity_Id Bare = Entity("bare", Entity_Kind::E_Abstract_State);
  // A state without an aggregate as its parent simply has no options. Asking about an entity that
  // is not an abstract state is an error instead.
  EXPECT_FALSE(Einfo::Is_External_State(Bare));
  EXPECT_THROW(Einfo::Has_Option(Entity("v", Entity_Kind::E_Variable), Snames::Name_External),
               Types::Assert_Failure);
  const Entity_Id Rec = Entity("rec", Entity_Kind::E_Record_Type);
  EXPECT_FALSE(Einfo::Scope_Depth_Set(Rec));
  const Entity_Id Blk = Entity("blk", Entity_Kind::E_Block);
  EXPECT_FALSE(Einfo::Scope_Depth_Set(Blk));
  // A depth of zero counts as set once it has been stored, so "set" cannot be tested by looking
  // for a number above zero.
  Einfo::Set_Scope_Depth_Value(Blk, Uintp::Uint_0);
  EXPECT_TRUE(Einfo::Scope_Depth_Set(Blk));
}

TEST_F(Fields, ByReferenceAndUnsignedTypes) {
  const Entity_Id R = Entity("r", Entity_Kind::E_Record_Type);
  Sinfo::Set_Etype(R, R);
  EXPECT_FALSE(Sem_Aux::Is_By_Reference_Type(R));
  Einfo::Set_Is_Tagged_Type(R, true);
  EXPECT_TRUE(Sem_Aux::Is_By_Reference_Type(R));
  // An error posted on the type overrides its tagged flag, so the answer turns back to false.
  Atree::Set_Error_Posted(R);
  EXPECT_FALSE(Sem_Aux::Is_By_Reference_Type(R));
  const Entity_Id T = Entity("t", Entity_Kind::E_Task_Type);
  EXPECT_TRUE(Sem_Aux::Is_By_Reference_Type(T));
  const Entity_Id S = Entity("s", Entity_Kind::E_Signed_Integer_Type);
  Sinfo::Set_Etype(S, S);
  Einfo::Init_Esize(S, 24);
  // No unsigned type corresponds to a size of 24, and the function raises Program_Error and does
  // not pick a wider one.
  EXPECT_THROW(Sem_Aux::Corresponding_Unsigned_Type(S), Types::Program_Error);
}

TEST_F(Fields, PragmasOfAnEntity) {
  const auto Pragma = [](Types::Name_Id Nam) {
    const Node_Id P = Atree::New_Node(Node_Kind::N_Pragma, 0);
    const Node_Id I = Atree::New_Node(Node_Kind::N_Identifier, 0);
    Sinfo::Set_Chars(I, Nam);
    Sinfo::Set_Pragma_Identifier(P, I);
    return P;
  };
  const Entity_Id F = Entity("f", Entity_Kind::E_Function);
  const Node_Id Pack = Pragma(Snames::Name_Pack);
  Einfo::Record_Rep_Item(F, Pack);
  // Pack is looked up among the representation items of the entity, while a precondition is looked
  // up in its contract. The same call therefore gives Empty until the contract is attached and
  // filled.
  EXPECT_EQ(Einfo::Get_Pragma(F, Snames::Pragma_Pack), Pack);
  EXPECT_EQ(Einfo::Get_Pragma(F, Snames::Pragma_Precondition), Empty);
  const Node_Id Contract = Atree::New_Node(Node_Kind::N_Contract, 0);
  Einfo::Set_Contract(F, Contract);
  const Node_Id Pre = Pragma(Snames::Name_Precondition);
  Sinfo::Set_Pre_Post_Conditions(Contract, Pre);
  EXPECT_EQ(Einfo::Get_Pragma(F, Snames::Pragma_Precondition), Pre);
  // A precondition among the representation items is not looked at.
  const Entity_Id G = Entity("g", Entity_Kind::E_Function);
  Einfo::Record_Rep_Item(G, Pragma(Snames::Name_Precondition));
  EXPECT_EQ(Einfo::Get_Pragma(G, Snames::Pragma_Precondition), Empty);
  // With Check_Parents false a clause counts only for its own entity.
  const Node_Id Clause = Atree::New_Node(Node_Kind::N_Attribute_Definition_Clause, 0);
  Sinfo::Set_Chars(Clause, Snames::Name_Interrupt_Priority);
  Einfo::Record_Rep_Item(G, Clause);
  // A request for Priority also accepts an Interrupt_Priority clause. The clause names no entity
  // yet, so it is found with the last argument true and passed over with it false, until
  // Set_Entity ties it to G.
  EXPECT_EQ(Sem_Aux::Get_Rep_Item(G, Snames::Name_Priority, true), Clause);
  EXPECT_EQ(Sem_Aux::Get_Rep_Item(G, Snames::Name_Priority, false), Empty);
  Sinfo::Set_Entity(Clause, G);
  EXPECT_EQ(Sem_Aux::Get_Rep_Item(G, Snames::Name_Priority, false), Clause);
  Sinfo::Set_Chars(Clause, Snames::Name_Priority);
  // The match works one way only: a request for Interrupt_Priority does not accept a Priority
  // clause.
  EXPECT_EQ(Sem_Aux::Get_Rep_Item(G, Snames::Name_Interrupt_Priority, true), Empty);
}

TEST_F(Fields, TypeSupportSubprograms) {
  const Entity_Id T = Entity("t", Entity_Kind::E_Record_Type);
  Sinfo::Set_Etype(T, T);
  const Entity_Id S = Entity("s", Entity_Kind::E_Record_Subtype);
  Sinfo::Set_Etype(S, T);
  EXPECT_EQ(Einfo::Invariant_Procedure(S), Empty);
  const Entity_Id Inv = Entity("inv", Entity_Kind::E_Procedure);
  Einfo::Set_Is_Invariant_Procedure(Inv, true);
  const Entity_Id Dic = Entity("dic", Entity_Kind::E_Procedure);
  Einfo::Set_Is_DIC_Procedure(Dic, true);
  // The procedures are given to the subtype S but belong to its base type, which is why the DIC
  // procedure can be read from T below.
  Einfo::Set_Invariant_Procedure(S, Inv);
  Einfo::Set_DIC_Procedure(S, Dic);
  EXPECT_EQ(Einfo::Invariant_Procedure(S), Inv);
  EXPECT_EQ(Einfo::DIC_Procedure(T), Dic);
  // The partial invariant procedure is recorded apart from the full one, so setting Inv does not
  // make it appear here.
  EXPECT_EQ(Einfo::Partial_Invariant_Procedure(T), Empty);
  const Entity_Id Inv2 = Entity("inv2", Entity_Kind::E_Procedure);
  Einfo::Set_Is_Invariant_Procedure(Inv2, true);
  // A type takes just one invariant procedure, and a second raises Program_Error. The next call
  // fails for another reason: Inv2 is not marked as a predicate function.
  EXPECT_THROW(Einfo::Set_Invariant_Procedure(T, Inv2), Types::Program_Error);
  EXPECT_THROW(Einfo::Set_Predicate_Function(T, Inv2), Types::Assert_Failure);
}

TEST_F(Fields, StoredDiscriminantsAndLimitedTypes) {
  const Entity_Id R = Entity("r", Entity_Kind::E_Record_Type);
  Sinfo::Set_Etype(R, R);
  Einfo::Set_Has_Discriminants(R, true);
  const Entity_Id Tag = Entity("_tag", Entity_Kind::E_Component);
  const Entity_Id H = Entity("h", Entity_Kind::E_Discriminant);
  Einfo::Set_Is_Completely_Hidden(H, true);
  // The tag comes first in the chain, so a search for discriminants must step over it and not stop
  // at it.
  for (Entity_Id E : {Tag, H}) Einfo::Append_Entity(E, R);
  // The only discriminant is completely hidden: the ordinary search finds nothing, while the
  // search for stored discriminants returns it.
  EXPECT_EQ(Sem_Aux::First_Discriminant(R), Empty);
  EXPECT_EQ(Sem_Aux::First_Stored_Discriminant(R), H);

  const Entity_Id L = Entity("l", Entity_Kind::E_Limited_Private_Type);
  Sinfo::Set_Etype(L, L);
  const Entity_Id A = Entity("a", Entity_Kind::E_Array_Type);
  Sinfo::Set_Etype(A, A);
  Einfo::Set_Component_Type(A, L);
  // An array is limited if its component type is, so the question is passed on from A to L.
  EXPECT_TRUE(Sem_Aux::Is_Limited_Type(A));
  Einfo::Set_Component_Type(A, A);  // a damaged type that contains itself
  // Passing the question on would go from A to A forever; the search has to notice this and answer
  // false. An entity that is not a type also gives false.
  EXPECT_FALSE(Sem_Aux::Is_Limited_Type(A));
  EXPECT_FALSE(Sem_Aux::Is_Limited_Type(Entity("v", Entity_Kind::E_Variable)));
}

// Immutably limited: by the type's own declaration; a limited view also
// through components and array components.
TEST_F(Fields, ImmutablyLimitedAndLimitedViews) {
  const Entity_Id Lr = Entity("lr", Entity_Kind::E_Record_Type);
  Sinfo::Set_Etype(Lr, Lr);
  Einfo::Set_Is_Limited_Record(Lr, true);
  const Entity_Id Task = Entity("t", Entity_Kind::E_Task_Type);
  Sinfo::Set_Etype(Task, Task);
  const Entity_Id Rec = Entity("rec", Entity_Kind::E_Record_Type);
  Sinfo::Set_Etype(Rec, Rec);
  const Entity_Id C = Entity("c", Entity_Kind::E_Component);
  // Rec is not limited by its own declaration but has a task component, and Arr has Rec as its
  // component type. This separates the two questions asked below.
  Sinfo::Set_Etype(C, Task);
  Einfo::Append_Entity(C, Rec);
  const Entity_Id Arr = Entity("arr", Entity_Kind::E_Array_Type);
  Sinfo::Set_Etype(Arr, Arr);
  Einfo::Set_Component_Type(Arr, Rec);

  EXPECT_TRUE(Sem_Aux::Is_Immutably_Limited_Type(Lr));
  EXPECT_TRUE(Sem_Aux::Is_Immutably_Limited_Type(Task));
  EXPECT_FALSE(Sem_Aux::Is_Immutably_Limited_Type(Rec));
  EXPECT_FALSE(Sem_Aux::Is_Immutably_Limited_Type(Arr));
  EXPECT_TRUE(Sem_Aux::Is_Limited_View(Rec));
  // The answer comes through two levels: the array leads to the record, and the record to its task
  // component.
  EXPECT_TRUE(Sem_Aux::Is_Limited_View(Arr));
  Sinfo::Set_Etype(C, Rec);  // a damaged record that contains itself
  EXPECT_FALSE(Sem_Aux::Is_Limited_View(Rec));
  EXPECT_FALSE(Sem_Aux::Is_Limited_View(Entity("v", Entity_Kind::E_Variable)));
}

// ---------------------------------------------------------------------------
// The entity printer

TEST_F(Fields, PrintedFlags) {
  const Entity_Id V = Entity("v", Entity_Kind::E_Variable);
  // Only flags that are set are printed, so a fresh variable produces no text, not even the
  // prefix.
  EXPECT_EQ(Printed([&] { Einfo::Write_Entity_Flags(V, "> "); }), "");
  Einfo::Set_Is_Aliased(V, true);
  Einfo::Set_Address_Taken(V, true);
  Einfo::Set_Warnings_Off(V, true);
  Atree::Unchecked_Access::Set_Flag187(V, true);  // never printed
  // Is_Aliased was set before Address_Taken but is printed after it: the order is the printer's
  // own and not that of the calls. The prefix is repeated on each line.
  EXPECT_EQ(Printed([&] { Einfo::Write_Entity_Flags(V, "> "); }),
            "> Address_Taken = True\n> Is_Aliased = True\n> Warnings_Off = True\n");
  const Entity_Id R = Entity("r", Entity_Kind::E_Record_Type);
  Sinfo::Set_Etype(R, R);
  Einfo::Set_Is_Tagged_Type(R, true);
  // For this record base type the component alignment is printed even at its default value. For
  // the subtype below nothing is printed, not even the tagged flag of its base.
  EXPECT_EQ(Printed([&] { Einfo::Write_Entity_Flags(R, ""); }),
            "Component_Alignment = Calign_Default\nIs_Tagged_Type = True\n");
  const Entity_Id RS = Entity("rs", Entity_Kind::E_Record_Subtype);
  Sinfo::Set_Etype(RS, R);
  EXPECT_EQ(Printed([&] { Einfo::Write_Entity_Flags(RS, ""); }), "");
}

TEST_F(Fields, PrintedEntityInfo) {
  const Entity_Id P = Entity("p", Entity_Kind::E_Package);
  const Entity_Id T = Entity("t", Entity_Kind::E_Signed_Integer_Type);
  Sinfo::Set_Etype(T, T);
  Sinfo::Set_Scope(T, P);
  const Entity_Id V = Entity("v", Entity_Kind::E_Variable);
  Sinfo::Set_Etype(V, T);
  Sinfo::Set_Scope(V, P);
  // Entity numbers depend on how many nodes exist already, so the expected text is put together
  // from the actual numbers.
  const std::string Ids_T = std::to_string(T), Ids_P = std::to_string(P), Ids_V = std::to_string(V);
  // The prefix stands at the start of each line but not before the leading line break. The kind is
  // printed without its "E_".
  EXPECT_EQ(Printed([&] { Einfo::Write_Entity_Info(V, "$"); }),
            "\n$Name " + Ids_V + " v " + Ids_V + "\n$   Kind    VARIABLE\n$   Type    " + Ids_T +
                " t\n$   Scope   " + Ids_P + " p\n");
  // An integer type gets an extra line for its bounds. No range has been attached to T, so the
  // bounds are shown as an empty node.
  EXPECT_EQ(Printed([&] { Einfo::Write_Entity_Info(T, ""); }),
            "\nName " + Ids_T + " t " + Ids_T + "\n   Kind    SIGNED_INTEGER_TYPE\n   Type    " + Ids_T +
                " t\n   Scope   " + Ids_P + " p\nBounds: Id = Empty\n");
  const Entity_Id F = Entity("f", Entity_Kind::E_Function);
  Sinfo::Set_Etype(F, T);
  Sinfo::Set_Scope(F, P);
  EXPECT_EQ(Printed([&] { Einfo::Write_Entity_Info(F, ""); }),
            "\nName " + std::to_string(F) + " f " + std::to_string(F) +
                "\n   Kind    FUNCTION\n   Type    " + Ids_T + " t\n   Scope   " + Ids_P + " p\n\n");
  // A second entity with the same name, so that F can have a homonym. Its line comes after the
  // scope and before the closing empty line that functions have.
  const Entity_Id G = Entity("f", Entity_Kind::E_Function);
  Einfo::Set_Homonym(F, G);
  EXPECT_EQ(Printed([&] { Einfo::Write_Entity_Info(F, ""); }),
            "\nName " + std::to_string(F) + " f " + std::to_string(F) +
                "\n   Kind    FUNCTION\n   Type    " + Ids_T + " t\n   Scope   " + Ids_P +
                " p\n   Homonym   f   " + std::to_string(G) + "\n\n");
  const Entity_Id R = Entity("r", Entity_Kind::E_Record_Type);
  Einfo::Set_Is_Tagged_Type(R, true);
  Einfo::Set_Depends_On_Private(R, true);
  Sinfo::Set_Etype(R, R);
  Sinfo::Set_Scope(R, P);
  // Tagged is written before the kind and Depends_On_Private after it, on the same line.
  EXPECT_EQ(Printed([&] { Einfo::Write_Entity_Info(R, ""); }),
            "\nName " + std::to_string(R) + " r " + std::to_string(R) +
                "\n   Kind    TAGGED RECORD_TYPE Depends_On_Private\n   Type    " + std::to_string(R) +
                " r\n   Scope   " + Ids_P + " p\n");
}

TEST_F(Fields, PrintedFieldNames) {
  const Entity_Id E = Entity("e", Entity_Kind::E_Incomplete_Subtype);
  // The field has a name on an incomplete subtype only if From_Limited_With is set. The added line
  // end is part of the expected text, so an unnamed field shows as a bare line break.
  EXPECT_EQ(Printed([&] { Einfo::Write_Field19_Name(E); Output::Write_Eol(); }), "\n");
  Einfo::Set_From_Limited_With(E, true);
  EXPECT_EQ(Printed([&] { Einfo::Write_Field19_Name(E); Output::Write_Eol(); }), "Non_Limited_View\n");
  // Changes the kind of the shared entity and prints the name of one field. Flags and scope stay
  // as they are between calls, which the Field23 cases below rely on.
  const auto Name = [&](void (*W)(Entity_Id), Entity_Kind K) {
    Einfo::Set_Ekind(E, K);
    return Printed([&] { W(E); Output::Write_Eol(); });
  };
  // A field with no use for the kind prints a placeholder. The number of question marks varies
  // between printers and is compared exactly.
  EXPECT_EQ(Name(Einfo::Write_Field36_Name, Entity_Kind::E_Variable), "Field36??\n");
  EXPECT_EQ(Name(Einfo::Write_Field37_Name, Entity_Kind::E_Void), "Associated_Entity\n");
  EXPECT_EQ(Name(Einfo::Write_Field24_Name, Entity_Kind::E_Void), "Field24???\n");
  EXPECT_EQ(Name(Einfo::Write_Field8_Name, Entity_Kind::E_Void), "Field8??\n");
  EXPECT_EQ(Name(Einfo::Write_Field8_Name, Entity_Kind::E_Loop), "First_Exit_Statement\n");
  EXPECT_EQ(Name(Einfo::Write_Field19_Name, Entity_Kind::E_Array_Type), "Default_Component_Value\n");
  EXPECT_EQ(Name(Einfo::Write_Field26_Name, Entity_Kind::E_Constant), "Related_Type\n");
  EXPECT_EQ(Name(Einfo::Write_Field35_Name, Entity_Kind::E_Entry), "Entry_Max_Queue_Lenghts_Array\n");
  EXPECT_EQ(Name(Einfo::Write_Field23_Name, Entity_Kind::E_Package), "Limited_View\n");
  // The same slot on the same kind has a different meaning once the package is a generic instance:
  // Limited_View becomes Generic_Renamings.
  Einfo::Set_Is_Generic_Instance(E, true);
  EXPECT_EQ(Name(Einfo::Write_Field23_Name, Entity_Kind::E_Package), "Generic_Renamings\n");
  EXPECT_EQ(Name(Einfo::Write_Field23_Name, Entity_Kind::E_Procedure), "Generic_Renamings\n");
  const Entity_Id PT = Entity("pt", Entity_Kind::E_Protected_Type);
  // E is still marked as a generic instance, yet a scope that is a protected type takes
  // precedence, so the procedure's field is now the protection object.
  Sinfo::Set_Scope(E, PT);
  EXPECT_EQ(Name(Einfo::Write_Field23_Name, Entity_Kind::E_Procedure), "Protection_Object\n");
}

}  // namespace
