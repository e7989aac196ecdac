/*
 * Builds, edits and walks element lists held in shared tables, checking contents, end links,
 * refused calls and trace text. The fixture initializes the tables before each test, and the
 * checks on exact ids and counts depend on that. Most edits are checked by walking the list into a
 * vector and comparing the node values in order.
 */
#include "core/elists.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debug.hpp"
#include "core/output.hpp"

namespace {

using namespace Elists;

class ElistsTest : public testing::Test {
 protected:
  void SetUp() override { Initialize(); }
};

std::vector<Node_Or_Entity_Id> Nodes(Elist_Id L) {
  std::vector<Node_Or_Entity_Id> R;
  for (Elmt_Id E = First_Elmt(L); Present(E); Next_Elmt(&E)) R.push_back(Node(E));
  return R;
}

using V = std::vector<Node_Or_Entity_Id>;

TEST_F(ElistsTest, AppendToEmptyList) {
  const Elist_Id L = New_Elmt_List();
  EXPECT_EQ(L, Types::First_Elist_Id);
  EXPECT_TRUE(Is_Empty_Elmt_List(L));
  EXPECT_EQ(First_Elmt(L), No_Elmt);
  Append_Elmt(10, L);
  const Elmt_Id E = First_Elmt(L);
  EXPECT_EQ(E, Last_Elmt(L));
  // The last element links back to its list, not to No_Elmt; Next_Elmt turns that link into
  // No_Elmt, which ends a walk.
  EXPECT_EQ(Elmts[E].Next, L);
  EXPECT_EQ(Next_Elmt(E), No_Elmt);
  EXPECT_EQ(Node(E), 10);
  EXPECT_EQ(Node(No_Elmt), Types::Empty);
  EXPECT_FALSE(Is_Empty_Elmt_List(L));
  EXPECT_TRUE(No(No_Elist));
  EXPECT_TRUE(No(No_Elmt));
  EXPECT_TRUE(Present(L));
  EXPECT_TRUE(Present(E));
  EXPECT_THROW(First_Elmt(No_Elist), Types::Assert_Failure);
}

TEST_F(ElistsTest, BuildingAndEditing) {
  Elist_Id L = No_Elist;
  // With No_Elist, this creates the list and stores its id in L.
  Append_New_Elmt(2, L);
  ASSERT_NE(L, No_Elist);
  Append_Elmt(3, L);
  Prepend_Elmt(1, L);
  // 3 is already in the list, so this adds nothing, while 4 below is new and goes to the end.
  Append_Unique_Elmt(3, L);
  Append_Unique_Elmt(4, L);
  EXPECT_EQ(Nodes(L), (V{1, 2, 3, 4}));
  EXPECT_EQ(List_Length(L), 4);
  EXPECT_TRUE(Contains(L, 3));
  EXPECT_FALSE(Contains(L, 9));
  EXPECT_FALSE(Contains(No_Elist, 3));
  EXPECT_EQ(List_Length(No_Elist), 0);

  Insert_Elmt_After(5, Last_Elmt(L));
  EXPECT_EQ(Node(Last_Elmt(L)), 5);
  Insert_Elmt_After(9, First_Elmt(L));
  EXPECT_EQ(Nodes(L), (V{1, 9, 2, 3, 4, 5}));
  Replace_Elmt(First_Elmt(L), 7);
  // Remove takes a node value, Remove_Elmt an element id. An absent value such as 42, or No_Elist,
  // is ignored.
  Remove(L, 3);
  Remove(L, 42);
  Remove(No_Elist, 1);
  EXPECT_EQ(Nodes(L), (V{7, 9, 2, 4, 5}));
  Remove_Elmt(L, First_Elmt(L));
  EXPECT_EQ(Nodes(L), (V{9, 2, 4, 5}));
  Remove_Elmt(L, Last_Elmt(L));
  EXPECT_EQ(Nodes(L), (V{9, 2, 4}));
  EXPECT_EQ(Node(Last_Elmt(L)), 4);
  Append_Elmt(6, L);  // the new last element after a removal
  Remove_Last_Elmt(L);
  EXPECT_EQ(Nodes(L), (V{9, 2, 4}));
  EXPECT_EQ(Node(Last_Elmt(L)), 4);

  const Elist_Id C = New_Copy_Elist(L);
  EXPECT_NE(C, L);
  EXPECT_EQ(Nodes(C), (V{9, 2, 4}));
  EXPECT_EQ(New_Copy_Elist(No_Elist), No_Elist);

  const Elist_Id Other = New_Elmt_List();
  Append_Elmt(1, Other);
  // The element must belong to the list given: one from another list raises.
  EXPECT_THROW(Remove_Elmt(L, First_Elmt(Other)), Types::Assert_Failure);
  EXPECT_THROW(Insert_Elmt_After(1, No_Elmt), Types::Assert_Failure);
}

TEST_F(ElistsTest, RemovingTheOnlyElement) {
  const Elist_Id L = New_Elmt_List();
  Append_Elmt(1, L);
  Remove_Elmt(L, First_Elmt(L));
  EXPECT_EQ(First_Elmt(L), No_Elmt);
  EXPECT_EQ(Last_Elmt(L), No_Elmt);
  EXPECT_EQ(List_Length(L), 0);
  EXPECT_TRUE(Is_Empty_Elmt_List(L));
  Append_Elmt(2, L);
  Remove_Last_Elmt(L);
  EXPECT_TRUE(Is_Empty_Elmt_List(L));
  EXPECT_THROW(Remove_Last_Elmt(L), Types::Assert_Failure);
  // In an emptied list the new element must become both first and last.
  Prepend_Elmt(3, L);
  EXPECT_EQ(First_Elmt(L), Last_Elmt(L));
}

TEST_F(ElistsTest, Counts) {
  const Elist_Id A = New_Elmt_List(), B = New_Elmt_List();
  Append_Elmt(1, A);
  Append_Elmt(2, A);
  Append_Elmt(3, B);
  EXPECT_EQ(Num_Elists(), 3);
  EXPECT_EQ(Last_Elist_Id(), B);
  // Element ids run on across lists: A takes the first two, so B's element is First_Elmt_Id + 2.
  EXPECT_EQ(Last_Elmt_Id(), Types::First_Elmt_Id + 2);
}

TEST_F(ElistsTest, TraceUnderDebugFlag) {
  std::string Text;
  // The callback holds a reference to Text, so it is cancelled before Text goes out of scope.
  Output::Set_Special_Output([&](std::string_view Line) { Text += Line; });
  Debug::Debug_Flag_N = true;
  const Elist_Id L = New_Elmt_List();
  Append_Elmt(42, L);
  Debug::Debug_Flag_N = false;
  Output::Cancel_Special_Output();
  EXPECT_EQ(Text,
            "Allocate new element list, returned ID = 100000001\n"
            "Append new element Elmt_Id = 200000001 to list Elist_Id = 100000001 "
            "referencing Node_Or_Entity_Id = 42\n");
}

}  // namespace
