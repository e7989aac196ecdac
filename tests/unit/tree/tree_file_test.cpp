// A tree file written with entities, lists, aspects and a unit, read back
// into emptied tables and compared table by table.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/namet.hpp"
#include "core/tree_io.hpp"
#include "tree/aspects.hpp"
#include "tree/atree.hpp"
#include "tree/lib.hpp"
#include "tree/nlists.hpp"
#include "tree/sinfo.hpp"
#include "tree_test_support.hpp"

namespace {

namespace UA = Atree::Unchecked_Access;
using Sinfo::Node_Kind;
using Types::Node_Id;

// Copies a table's live entries as raw bytes, from index Min to Last. With Min 0 and Last 4 the
// count is 4 - 0 + 1 = 5 components; a table whose Last is Min - 1 holds none and gives zero
// bytes. Take_Image compares tables this way so that a field needs no accessor to be checked.
template <typename Tbl> std::vector<unsigned char> Bytes_Of(Tbl &T) {
  const auto *P = reinterpret_cast<const unsigned char *>(T.Data());
  // Last is widened to long before the subtraction, so the arithmetic is done in long whatever the
  // index type of the table.
  const size_t N = static_cast<size_t>(static_cast<long>(T.Last()) - T.Min + 1) *
                   sizeof(typename Tbl::Component);
  // A table with no storage gives an empty vector; forming P + N from a null pointer would not be
  // a valid range.
  return P == nullptr ? std::vector<unsigned char>{} : std::vector<unsigned char>(P, P + N);
}

// A snapshot that owns copies of what it holds. It has to outlive the tables' contents, because
// the test empties and refills them between taking the two images.
struct Image {
  std::vector<unsigned char> Nodes, Flags, Orig, Parens, Lists, Next, Prev, Units;
  Types::Nat Node_Count;
  // Pairs stand in rising node order, the order in which Take_Image scans, so two images with the
  // same aspects compare equal element by element.
  std::vector<std::pair<Node_Id, Types::List_Id>> Aspects;
  std::vector<std::string> Switches;
};

// Reads the tables without changing them, so it can run before the write and again after the read.
Image Take_Image() {
  Image I;
  I.Nodes = Bytes_Of(Atree::Nodes);
  I.Flags = Bytes_Of(Atree::Flags);
  I.Orig = Bytes_Of(Atree::Orig_Nodes);
  I.Parens = Bytes_Of(Atree::Paren_Counts);
  I.Lists = Bytes_Of(Nlists::Lists);
  I.Next = Bytes_Of(Nlists::Next_Node);
  I.Prev = Bytes_Of(Nlists::Prev_Node);
  I.Units = Bytes_Of(Lib::Units);
  I.Node_Count = Atree::Num_Nodes();
  // The scan runs from node 0 up to and including the last node, so an aspect attached to the
  // final node is still found.
  for (Node_Id N = 0; N <= Atree::Last_Node_Id(); ++N)
    if (Atree::Has_Aspects(N)) I.Aspects.emplace_back(N, Aspects::Aspect_Specifications(N));
  // Switches are numbered from 1: after three stores J takes the values 1, 2 and 3. The text is
  // copied out through the returned pointer because the switch table is emptied later.
  for (Types::Int J = 1; J <= Lib::Compilation_Switches_Last(); ++J)
    I.Switches.push_back(*Lib::Get_Compilation_Switch(J));
  return I;
}

// Writes the four sections in the order in which Read_Tree takes them back; change both together,
// since a reader that starts on the wrong section misreads the stream. The function returns void
// because ASSERT_GE leaves it with a plain return.
void Write_Tree(const std::string &Path) {
  const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(Fd, 0);
  Tree_Io::Tree_Write_Initialize(Fd);
  Atree::Tree_Write();
  Nlists::Tree_Write();
  Aspects::Tree_Write();
  Lib::Tree_Write();
  // The writer is ended while the descriptor is still open, so that anything it has yet to put out
  // can reach the file.
  Tree_Io::Tree_Write_Terminate();
  ::close(Fd);
}

// Mirror of Write_Tree. The caller must have emptied the tables first, or entries left from before
// could pass for entries that were read.
void Read_Tree(const std::string &Path) {
  const int Fd = ::open(Path.c_str(), O_RDONLY);
  ASSERT_GE(Fd, 0);
  Tree_Io::Tree_Read_Initialize(Fd);
  Atree::Tree_Read();
  Nlists::Tree_Read();
  Aspects::Tree_Read();
  Lib::Tree_Read();
  Tree_Io::Tree_Read_Terminate();
  ::close(Fd);
}

// Adds nothing to the fixture; it gives these tests their own suite name while they share its
// fresh tables.
class Tree_File : public Tree_Test::Fixture {};

TEST_F(Tree_File, RoundTripTableByTable) {
  const auto X = Tree_Test::Load_Source("package P is\n   X : Integer;\nend P;\n", "p.ads");
  // A compilation unit holding a package declaration with an aspect, a
  // declaration list and an entity with attributes in its extension nodes.
  const Node_Id Cu = Atree::New_Node(Node_Kind::N_Compilation_Unit, Tree_Test::At(X, 1, 1));
  const Node_Id Decl = Atree::New_Node(Node_Kind::N_Package_Declaration, Tree_Test::At(X, 1, 1));
  const Node_Id Spec = Atree::New_Node(Node_Kind::N_Package_Specification, Tree_Test::At(X, 1, 1));
  const Node_Id P = Atree::New_Entity(Node_Kind::N_Defining_Identifier, Tree_Test::At(X, 1, 9));
  Sinfo::Set_Chars(P, Namet::Name_Find("p"));
  // This flag and the node field below are stored beyond the base node of the entity, so they are
  // lost if just the first record of an entity is written.
  UA::Set_Flag200(P, true);
  UA::Set_Node30(P, Decl);
  Atree::Basic_Set_Convention(P, Snames::Convention_Id(2));
  Sinfo::Set_Unit(Cu, Decl);
  Sinfo::Set_Specification(Decl, Spec);
  Sinfo::Set_Defining_Unit_Name(Spec, P);
  const Node_Id Obj = Atree::New_Node(Node_Kind::N_Object_Declaration, Tree_Test::At(X, 2, 4));
  const Node_Id Paren = Atree::New_Node(Node_Kind::N_Op_Add, Tree_Test::At(X, 2, 8));
  Atree::Set_Paren_Count(Paren, 4);
  // Two members are needed for the Next and Prev tables to hold a real link: Paren follows Obj in
  // this list.
  UA::Set_List2(Spec, Nlists::New_List(Obj, Paren));
  const Node_Id Asp = Atree::New_Node(Node_Kind::N_Aspect_Specification, Tree_Test::At(X, 1, 1));
  Aspects::Set_Aspect_Specifications(Decl, Nlists::New_List(Asp));
  const Node_Id Saved = Atree::New_Node(Node_Kind::N_Op_Subtract, 0);
  // A node that was not rewritten is its own original. Rewriting one gives the table of original
  // nodes something to tell apart, and Paren must keep its count of 4 through it.
  Atree::Rewrite(Paren, Saved);
  Tree_Test::Add_Unit(X, Cu, "p%s");
  Lib::Store_Compilation_Switch("-O2");
  // This spelling is kept as "--RTS=sjlj", as the comparison at the end expects, while the empty
  // switch after it must survive as a switch of its own.
  Lib::Store_Compilation_Switch("-fRTS=sjlj");
  Lib::Store_Compilation_Switch("");

  const Image Before = Take_Image();
  // Decl is the one node with aspects. Without this check two empty lists would compare equal and
  // the aspect section would go untested.
  ASSERT_EQ(Before.Aspects.size(), 1u);
  const std::string Path = std::string(zorv_test_scratch_dir()) + "/tree.t";
  Write_Tree(Path);

  // Empty everything, then read the file back.
  Atree::Initialize();
  Nlists::Initialize();
  Lib::Initialize();
  Aspects::Start_Up();
  // The node numbers held in Paren and the other locals are used again after this, which works
  // because the file restores entries at their old indexes.
  Read_Tree(Path);
  const Image After = Take_Image();
  EXPECT_EQ(After.Node_Count, Before.Node_Count);
  EXPECT_EQ(After.Nodes, Before.Nodes);
  EXPECT_EQ(After.Flags, Before.Flags);
  EXPECT_EQ(After.Orig, Before.Orig);
  EXPECT_EQ(After.Parens, Before.Parens);
  EXPECT_EQ(After.Lists, Before.Lists);
  EXPECT_EQ(After.Next, Before.Next);
  EXPECT_EQ(After.Prev, Before.Prev);
  EXPECT_EQ(After.Units, Before.Units);
  EXPECT_EQ(After.Aspects, Before.Aspects);
  // The literal list is checked besides the earlier image, since two images could agree on the
  // same wrong spelling.
  EXPECT_EQ(After.Switches, (std::vector<std::string>{"-O2", "--RTS=sjlj", ""}));
  EXPECT_EQ(After.Switches, Before.Switches);
  EXPECT_EQ(Atree::Paren_Count(Paren), 4);
  // The name table is not reset between writing and reading, so the name number stored in the unit
  // still stands for the same text.
  EXPECT_EQ(Lib::Unit_Name(0), Namet::Name_Find("p%s"));
}

// Reads the section as plain integers instead of through Aspects::Tree_Read, which pins the file
// format itself: with no aspects it opens with the pair 0 and No_List.
TEST_F(Tree_File, AspectSectionOfATreeWithoutAspects) {
  const std::string Path = std::string(zorv_test_scratch_dir()) + "/aspects.t";
  const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Tree_Io::Tree_Write_Initialize(Fd);
  Aspects::Tree_Write();
  Tree_Io::Tree_Write_Terminate();
  ::close(Fd);
  const int In = ::open(Path.c_str(), O_RDONLY);
  Tree_Io::Tree_Read_Initialize(In);
  EXPECT_EQ(Tree_Io::Tree_Read_Int(), 0);
  EXPECT_EQ(Tree_Io::Tree_Read_Int(), Types::No_List);
  Tree_Io::Tree_Read_Terminate();
  ::close(In);
}

// A tree file whose bytes hold a value outside the enumeration or the
// Boolean they stand for is refused as a whole, before any kind table is
// indexed by it; the last literal of each is read back.
TEST_F(Tree_File, ValuesOutsideTheirTypesAreRefused) {
  struct Case {
    const char *What;
    // A plain function pointer, so the lambdas cannot capture; they get the package declaration
    // and the entity as arguments and reach the rest through the global tables.
    void (*Change)(Node_Id Decl, Node_Id Entity);
    bool Refused;
  };
  // Cases mostly come in pairs: the last valid value, which must be read, and the next one, which
  // must be refused. E + 1 to E + 3 are the extension nodes of the entity. The kind byte of E + 1
  // holds the entity kind, but that of E + 3 holds flags, so even 0xff is valid there.
  const Case Cases[] = {
      {"last node kind", [](Node_Id D, Node_Id) { Atree::Nodes[D].Kind = Sinfo::Node_Kind_Count - 1; },
       false},
      {"node kind past the last",
       [](Node_Id D, Node_Id) { Atree::Nodes[D].Kind = Sinfo::Node_Kind_Count; }, true},
      {"node kind 237", [](Node_Id D, Node_Id) { Atree::Nodes[D].Kind = 237; }, true},
      {"last entity kind",
       [](Node_Id, Node_Id E) { Atree::Nodes[E + 1].Kind = Einfo::Entity_Kind_Count - 1; }, false},
      {"entity kind past the last",
       [](Node_Id, Node_Id E) { Atree::Nodes[E + 1].Kind = Einfo::Entity_Kind_Count; }, true},
      {"last convention",
       [](Node_Id, Node_Id E) { Atree::Basic_Set_Convention(E, Snames::Convention_Stdcall); }, false},
      {"convention past the last",
       [](Node_Id, Node_Id E) { Atree::Record_Byte(E + 2, 31) = Snames::Convention_Stdcall + 1; },
       true},
      {"entity flags in the kind byte of a later extension node",
       [](Node_Id, Node_Id E) { Atree::Nodes[E + 3].Kind = 0xff; }, false},
      {"aspects on an extension node",
       [](Node_Id, Node_Id E) {
         // A flags byte that happens to equal a kind that takes aspects.
         Atree::Nodes[E + 3].Kind = static_cast<std::uint8_t>(Node_Kind::N_Package_Declaration);
         // The unchecked setter is needed to build this case, since an extension node is not one
         // that may carry aspects.
         Aspects::Set_Aspect_Specifications_No_Check(E + 3, Nlists::New_List());
       },
       true},
      {"last fatal-error state",
       [](Node_Id, Node_Id) { Lib::Set_Fatal_Error(0, Lib::Fatal_Type::Error_Ignored); }, false},
      {"fatal-error state past the last",
       [](Node_Id, Node_Id) {
         // Written as a byte at the field's offset, because the enumeration has no literal for the
         // value after Error_Ignored.
         reinterpret_cast<std::uint8_t *>(&Lib::Units[0])[offsetof(Lib::Unit_Record, Fatal_Error)] = 3;
       },
       true},
      {"Boolean 2",
       [](Node_Id, Node_Id) {
         // Assigning 2 to a bool would store true, that is 1, so the byte has to be set directly
         // for the bad value to reach the file.
         reinterpret_cast<std::uint8_t *>(&Lib::Units[0])[offsetof(Lib::Unit_Record, Loading)] = 2;
       },
       true},
  };
  // Loaded once for the whole loop: the resets below leave the source table alone, so X stays
  // valid from case to case.
  const auto X = Tree_Test::Load_Source("package P is\nend P;\n", "p.ads");
  const std::string Path = std::string(zorv_test_scratch_dir()) + "/values.t";
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    // Each case builds its tree from empty tables, so a value spoilt by the previous case cannot
    // carry over into this one.
    Atree::Initialize();
    Nlists::Initialize();
    Lib::Initialize();
    Aspects::Start_Up();
    const Node_Id Cu = Atree::New_Node(Node_Kind::N_Compilation_Unit, Tree_Test::At(X, 1, 1));
    const Node_Id Decl = Atree::New_Node(Node_Kind::N_Package_Declaration, Tree_Test::At(X, 1, 1));
    const Node_Id P = Atree::New_Entity(Node_Kind::N_Defining_Identifier, Tree_Test::At(X, 1, 9));
    Sinfo::Set_Unit(Cu, Decl);
    Tree_Test::Add_Unit(X, Cu, "p%s");
    // The change comes after Add_Unit because some cases alter unit 0, which does not exist before
    // that call.
    C.Change(Decl, P);
    Write_Tree(Path);

    Atree::Initialize();
    Nlists::Initialize();
    Lib::Initialize();
    Aspects::Start_Up();
    const int In = ::open(Path.c_str(), O_RDONLY);
    ASSERT_GE(In, 0);
    Tree_Io::Tree_Read_Initialize(In);
    // The sections are read here instead of through Read_Tree so that the descriptor is closed
    // after the handler on both paths. An exception of another type is not taken for a refusal; it
    // fails the test.
    bool Refused = false;
    try {
      Atree::Tree_Read();
      Nlists::Tree_Read();
      Aspects::Tree_Read();
      Lib::Tree_Read();
      Tree_Io::Tree_Read_Terminate();
    } catch (const Tree_Io::Tree_Format_Error &) {
      Refused = true;
    }
    ::close(In);
    EXPECT_EQ(Refused, C.Refused);
  }
}

// The file ends after two integers that contradict each other, 2 nodes but a last node of
// 90,000,000. The reader has to throw on these numbers alone, before it sizes a table by them.
TEST_F(Tree_File, ImpossibleTablesAreRefusedBeforeMemoryIsTaken) {
  const std::string Path = std::string(zorv_test_scratch_dir()) + "/bad.t";
  const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Tree_Io::Tree_Write_Initialize(Fd);
  Tree_Io::Tree_Write_Int(2);            // node count
  Tree_Io::Tree_Write_Int(90'000'000);   // last node: 2.9 GB of records
  Tree_Io::Tree_Write_Terminate();
  ::close(Fd);
  const int In = ::open(Path.c_str(), O_RDONLY);
  Tree_Io::Tree_Read_Initialize(In);
  EXPECT_THROW(Atree::Tree_Read(), Tree_Io::Tree_Format_Error);
  ::close(In);
}

}  // namespace
