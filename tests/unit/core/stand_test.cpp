/*
 * Checks the table of standard entities and the values saved with it by writing them to a
 * temporary file through Tree_Io and reading them back. The state under test is global, so a test
 * sets what it needs first, and the tests that fill the entity table zero it at the end. A stream
 * is written, ended, rewound and then read through the same descriptor. The last test also
 * measures the raw bytes, to fix the layout of the stream.
 */
#include "core/stand.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/elists.hpp"
#include "core/output.hpp"
#include "core/tree_io.hpp"

namespace {

using namespace Stand;

// A temporary file that holds one tree stream.
class Tree_File {
 public:
  Tree_File() {
    std::string Tmpl = std::string(ZORV_TEST_BINARY_DIR) + "/stand_treeXXXXXX";
    Name = Tmpl;
    // mkstemp replaces the X's in Name in place, so Name then holds the real path that the
    // destructor unlinks.
    Fd = mkstemp(Name.data());
  }
  ~Tree_File() {
    if (Fd >= 0) close(Fd);
    unlink(Name.c_str());
  }
  std::vector<unsigned char> Bytes() const {
    // Seeking to the end gives the size but leaves the offset there, so Rewind must come before a
    // read; pread itself does not move it.
    std::vector<unsigned char> B(static_cast<std::size_t>(lseek(Fd, 0, SEEK_END)));
    if (pread(Fd, B.data(), B.size(), 0) < 0) B.clear();
    return B;
  }
  void Rewind() const { lseek(Fd, 0, SEEK_SET); }
  int Fd;

 private:
  std::string Name;
};

TEST(Stand, EntityOrderAndAliases) {
  EXPECT_EQ(Standard_Entity_Count, 130);
  EXPECT_EQ(S_Standard, 0);
  EXPECT_EQ(S_Op_Plus, 50);
  EXPECT_EQ(S_NUL, 51);
  EXPECT_EQ(S_LC_A, 51 + 48);
  EXPECT_EQ(S_DEL, 129);
  // Written through one name and read through the other, in both directions, to show that the
  // named entities are the table's own slots and not copies.
  Standard_Entity[S_Integer] = 1234;
  EXPECT_EQ(Standard_Integer, 1234);
  Standard_Op_Add = 77;
  EXPECT_EQ(Standard_Entity[S_Op_Add], 77);
  Standard_Entity[S_Integer] = 0;
  Standard_Op_Add = 0;
}

TEST(Stand, TreeRoundTrip) {
  Elists::Initialize();
  // Distinct values make a shifted or swapped slot visible: S_DEL is 129, so it must come back as
  // 1129.
  for (int J = 0; J < Standard_Entity_Count; ++J) Standard_Entity[J] = 1000 + J;
  Standard_Package_Node = 5;
  Last_Standard_Node_Id = 6;
  Last_Standard_List_Id = -7;
  Boolean_Literals[0] = 8;
  Boolean_Literals[1] = 9;
  Standard_Debug_Renaming_Type = 10;
  Predefined_Float_Types = Elists::New_Elmt_List();
  Elists::Append_Elmt(11, Predefined_Float_Types);
  Elists::Append_Elmt(12, Predefined_Float_Types);
  Any_Id = 13;
  Standard_Op_Shift_Right_Arithmetic = 14;

  Tree_File F;
  Tree_Io::Tree_Write_Initialize(F.Fd);
  Tree_Write();
  Tree_Io::Tree_Write_Terminate();
  Output::Set_Standard_Output();  // the tree writer switched it

  // Cleared so that the checks below can pass only on values that came from the stream.
  for (int J = 0; J < Standard_Entity_Count; ++J) Standard_Entity[J] = 0;
  Standard_Package_Node = Last_Standard_Node_Id = Last_Standard_List_Id = 0;
  Boolean_Literals[0] = Boolean_Literals[1] = Standard_Debug_Renaming_Type = 0;
  Any_Id = Standard_Op_Shift_Right_Arithmetic = 0;

  F.Rewind();
  Tree_Io::Tree_Read_Initialize(F.Fd);
  Tree_Read();
  Tree_Io::Tree_Read_Terminate();
  EXPECT_EQ(Standard_Entity[S_DEL], 1129);
  EXPECT_EQ(Standard_Standard, 1000);
  EXPECT_EQ(Last_Standard_List_Id, -7);
  EXPECT_EQ(Boolean_Literals[1], 9);
  EXPECT_EQ(Standard_Debug_Renaming_Type, 10);
  EXPECT_EQ(Elists::List_Length(Predefined_Float_Types), 2);
  EXPECT_EQ(Elists::Node(Elists::Last_Elmt(Predefined_Float_Types)), 12);
  EXPECT_EQ(Any_Id, 13);
  EXPECT_EQ(Standard_Op_Shift_Right_Arithmetic, 14);
  for (int J = 0; J < Standard_Entity_Count; ++J) Standard_Entity[J] = 0;
}

TEST(Stand, EmptyFloatTypesListIsOneZero) {
  Elists::Initialize();
  for (int J = 0; J < Standard_Entity_Count; ++J) Standard_Entity[J] = 0;
  Predefined_Float_Types = Elists::New_Elmt_List();
  Tree_File F;
  Tree_Io::Tree_Write_Initialize(F.Fd);
  Tree_Write();
  Tree_Io::Tree_Write_Terminate();
  Output::Set_Standard_Output();  // the tree writer switched it
  const std::vector<unsigned char> B = F.Bytes();
  // The block of 520 zero bytes: its length, then 63-zero groups and the
  // rest, then ten integers, the single terminating 0 and 35 integers.
  std::size_t P = 4;
  // The length is stored low byte first: 520 is 8 + 2 * 256, from 130 entities of 4 bytes.
  ASSERT_EQ(B[0] | B[1] << 8, 520);
  std::size_t Zeros = 0;
  while (Zeros < 520) {
    const unsigned char C = B[P++];
    // A control byte from 64 to 127 stands for C - 64 zeros with no bytes after it, so 127 adds
    // 63. One below 64 counts literal bytes that follow and must be skipped too.
    if (C >= 64 && C < 128) {
      Zeros += C - 64u;
    } else {
      ASSERT_LT(C, 64);
      Zeros += C;
      P += C;
    }
  }
  EXPECT_EQ(B.size() - P, (10u + 1u + 35u) * 4u);

  // Starting from No_Elist shows that reading makes a list even when the stream holds no elements.
  Predefined_Float_Types = Types::No_Elist;
  F.Rewind();
  Tree_Io::Tree_Read_Initialize(F.Fd);
  Tree_Read();
  EXPECT_NE(Predefined_Float_Types, Types::No_Elist);
  EXPECT_TRUE(Elists::Is_Empty_Elmt_List(Predefined_Float_Types));
}

}  // namespace
