// The node store, node walk, unit names and restriction state.

#include <gtest/gtest.h>

#include <vector>

#include "core/namet.hpp"
#include "tree/atree.hpp"
#include "tree/einfo.hpp"
#include "tree/restrict.hpp"
#include "tree/sinfo.hpp"
#include "tree/uname.hpp"

namespace {

using Sinfo::Node_Kind;

// Plain TEST without the fixture, so no set-up has written these counters first; a test that
// raises them has to put them back.
TEST(Atree, CountersStartAtZero) {
  EXPECT_EQ(Atree::Total_Errors_Detected, 0);
  EXPECT_EQ(Atree::Serious_Errors_Detected, 0);
  EXPECT_EQ(Atree::Warnings_Detected, 0);
  EXPECT_EQ(Atree::Info_Messages, 0);
  EXPECT_EQ(Atree::Check_Messages, 0);
  EXPECT_EQ(Atree::Warnings_Treated_As_Errors, 0);
}

TEST(Atree, NodesAndFields) {
  const Types::Node_Id A = Atree::New_Node(Node_Kind::N_Identifier, 10);
  const Types::Node_Id B = Atree::New_Node(Node_Kind::N_Identifier, 20);
  const Types::Node_Id Op = Atree::New_Node(Node_Kind::N_Op_And, 15);
  // The operands are stored by field number and read back by name below, which fixes the layout:
  // field 2 is the left operand and field 3 the right.
  Atree::Unchecked_Access::Set_Field(Op, 2, A);
  Atree::Unchecked_Access::Set_Field(Op, 3, B);
  EXPECT_EQ(Atree::Sloc(Op), 15);
  EXPECT_EQ(Atree::Nkind(Op), Node_Kind::N_Op_And);
  EXPECT_TRUE(Atree::Nkind_In(Op, Node_Kind::N_Op_Or, Node_Kind::N_Op_And));
  EXPECT_EQ(Atree::Original_Node(Op), Op);
  EXPECT_FALSE(Atree::Comes_From_Source(Op));
  EXPECT_EQ(Sinfo::Left_Opnd(Op), A);
  EXPECT_EQ(Sinfo::Right_Opnd(Op), B);
  // An identifier has no left operand, so the accessor must check the node kind before it reads
  // the field. The next line does the same for a node number far past the end of the store.
  EXPECT_THROW(Sinfo::Left_Opnd(A), Types::Assert_Failure);
  EXPECT_THROW(Atree::Sloc(99'000'000), Types::Assert_Failure);

  // The walk visits the node, then its syntactic fields.
  std::vector<Types::Node_Id> Seen;
  Atree::Traverse_Func(Op, [&](Types::Node_Id N) {
    Seen.push_back(N);
    return Atree::Traverse_Result::OK;
  });
  // B sits in field 3 and A in field 2, yet B is visited first: the expected order follows neither
  // the field numbers nor the operands from left to right.
  EXPECT_EQ(Seen, (std::vector<Types::Node_Id>{Op, B, A}));

  Seen.clear();
  // Abandon ends the walk at once and is handed to the caller: it is returned for B, so A is not
  // visited.
  EXPECT_EQ(Atree::Traverse_Func(Op, [&](Types::Node_Id N) {
              Seen.push_back(N);
              return N == B ? Atree::Traverse_Result::Abandon : Atree::Traverse_Result::OK;
            }),
            Atree::Traverse_Result::Abandon);
  EXPECT_EQ(Seen, (std::vector<Types::Node_Id>{Op, B}));
}

// One entity is given two kinds in turn; the predicates must follow the latest, and an array
// subtype counts as an array type.
TEST(Einfo, TypeKinds) {
  const Types::Node_Id E = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 0);
  EXPECT_FALSE(Einfo::Is_Array_Type(E));
  Einfo::Set_Ekind(E, Einfo::Entity_Kind::E_Modular_Integer_Type);
  EXPECT_TRUE(Einfo::Is_Modular_Integer_Type(E));
  Einfo::Set_Ekind(E, Einfo::Entity_Kind::E_Array_Subtype);
  EXPECT_TRUE(Einfo::Is_Array_Type(E));
}

TEST(Uname, BodyNames) {
  EXPECT_TRUE(Uname::Is_Body_Name(Namet::Name_Find("pkg%b")));
  EXPECT_FALSE(Uname::Is_Body_Name(Namet::Name_Find("pkg%s")));
  // The suffix alone is no body name; something has to stand before it. This call must stay last,
  // as the next line checks the text it leaves in the global name buffer.
  EXPECT_FALSE(Uname::Is_Body_Name(Namet::Name_Find("%b")));
  EXPECT_EQ(Namet::To_String(Namet::Global_Name_Buffer), "%b");
}

TEST(Restrict, NoRestrictionIsSet) {
  EXPECT_FALSE(Restrict::Restriction_Check_Required(Rident::SPARK_05));
}

}  // namespace
