#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/types.hpp"
#include "os/paths.hpp"
#include "tools/xref/xr_tabls.hpp"

using namespace Xr_Tabls;

namespace {

std::string Scratch(const std::string &Name) {
  return std::string(ZORV_TEST_BINARY_DIR) + "/" + Name;
}

void Write(const std::string &Path, const std::string &Text) {
  std::ofstream(Path, std::ios::binary) << Text;
}

} // namespace

// Every test starts from empty tables, as a run of a tool does.
class XrTabls : public ::testing::Test {
protected:
  void SetUp() override { Reset_For_Testing(); }
};

TEST_F(XrTabls, StripAndLibraryNames) {
  const struct {
    const char *Name;
    Nat Strip;
    const char *Result;
  } Cases[] = {{"pkg-child-sub.ali", 0, "pkg-child-sub.ali"}, {"pkg-child-sub.ali", 1, "pkg-child.ali"},
               {"pkg-child-sub.ali", 2, "pkg.ali"},         {"pkg-child-sub.ali", 3, ""},
               {"main", 1, ""},                             {"-x.ali", 1, ""}};
  for (const auto &C : Cases)
    EXPECT_EQ(Internal_Strip(C.Name, C.Strip), C.Result) << C.Name << ' ' << C.Strip;
  EXPECT_EQ(ALI_File_Name("main.adb"), "main.ali");
  EXPECT_EQ(ALI_File_Name("pkg-child.ads"), "pkg-child.ali");
  EXPECT_EQ(ALI_File_Name("main"), "main.ali");
  EXPECT_EQ(ALI_File_Name("dir.d/main"), "dir.ali");
}

TEST_F(XrTabls, KeysAndBuckets) {
  File_Reference F = Add_To_Xref_File("main.adb");
  EXPECT_EQ(Key_From_Ref(F, 12, 5), "main.adb 12 5");
  EXPECT_EQ(Hash_Value("a"), 97u);
  EXPECT_EQ(Hash_Value("ab"), 97u * 65599u + 98u);
  EXPECT_EQ(Hash("a"), 98);
}

TEST_F(XrTabls, FilesAndStack) {
  File_Reference A = Add_To_Xref_File("a/x.adb", true);
  File_Reference B = Add_To_Xref_File("b/x.adb", false);
  EXPECT_EQ(A, B);
  EXPECT_EQ(*A->Dir, "a/");
  EXPECT_TRUE(A->Visited);
  File_Reference First = Add_To_Xref_File("first.ali", false);
  (void)Add_To_Xref_File(".ali", false);
  (void)Add_To_Xref_File("y.adb", false);
  File_Reference Second = Add_To_Xref_File("second.ali", false);
  File_Reference Third = Add_To_Xref_File("third.ali", false);
  EXPECT_EQ(Next_Unvisited_File(), Third);
  EXPECT_EQ(Next_Unvisited_File(), Second);
  EXPECT_EQ(Next_Unvisited_File(), First);
  EXPECT_EQ(Next_Unvisited_File(), Empty_File);
}

TEST_F(XrTabls, DeclarationsAndPlaceholders) {
  File_Reference F = Add_To_Xref_File("a.adb");
  Set_Default_Match(true);
  Declaration_Reference D = Add_Declaration(F, "Foo", 3, 1, 'i');
  EXPECT_EQ(Add_Declaration(F, "Other", 3, 1, 'V'), D);
  EXPECT_EQ(Get_Symbol(D), "Foo");
  EXPECT_EQ(Get_Type(D), 'i');
  EXPECT_EQ(Entities_Count(), 1);

  // A parameter-mode reference before the parameter's own line leaves a
  // placeholder that the declaration replaces.
  Add_Reference(D, F, 7, 2, '>', false);
  EXPECT_EQ(Entities_Count(), 2);
  Declaration_Reference P = Add_Declaration(F, "Par", 7, 2, 'b');
  EXPECT_EQ(Entities_Count(), 2);
  EXPECT_TRUE(Is_Parameter(P));
  // A mode reference to an entity entered already marks it.
  Add_Reference(D, F, 3, 1, '<', false);
  EXPECT_TRUE(Is_Parameter(D));
  // Remove_Only at a placeholder empties the position.
  Add_Reference(D, F, 9, 9, '=', false);
  EXPECT_EQ(Entities_Count(), 3);
  EXPECT_EQ(Add_Declaration(F, "X", 9, 9, 'i', false, true), nullptr);
  EXPECT_EQ(Entities_Count(), 2);
  EXPECT_EQ(Get_Declarations(false).size(), 2u);

  // Filed letters, label letters only on request, ignored letters.
  Add_Reference(D, F, 10, 1, 'r', false);
  Add_Reference(D, F, 11, 1, 'm', false);
  Add_Reference(D, F, 12, 1, 'b', false);
  Add_Reference(D, F, 13, 1, 'l', false);
  Add_Reference(D, F, 14, 1, 'w', true);
  Add_Reference(D, F, 15, 1, 'E', true);
  EXPECT_EQ(References_Count(D, true, false, false), 2);
  EXPECT_EQ(References_Count(D, false, true, false), 1);
  EXPECT_EQ(References_Count(D, false, false, true), 1);
  EXPECT_TRUE(Get_References(Add_Declaration(F, "Lone", 20, 1, 'i')).empty());
}

TEST_F(XrTabls, Orders) {
  File_Reference A = Add_To_Xref_File("a.adb");
  Set_Default_Match(true);
  Declaration_Reference Upper = Add_Declaration(A, "Foo", 3, 1, 'i');
  Declaration_Reference Lower = Add_Declaration(A, "foo", 10, 2, 'i');
  EXPECT_TRUE(Is_Less_Than(Lower, Upper)); // key "a.adb 10 2" < "a.adb 3 1"
  const Declaration_Array Sorted = Get_Declarations(true);
  ASSERT_EQ(Sorted.size(), 2u);
  EXPECT_EQ(Sorted[0], Lower);
  EXPECT_TRUE(Get_Declarations(false).size() == 2u);

  File_Reference B = Add_To_Xref_File("b.adb");
  Add_Reference(Upper, B, 2, 9, 'r', false);
  Add_Reference(Upper, A, 20, 3, 'r', false);
  Add_Reference(Upper, A, 9, 5, 'm', false);
  Add_Reference(Upper, A, 9, 4, 'r', false);
  const Reference_Array R = Get_References(Upper, true, true, false);
  ASSERT_EQ(R.size(), 4u);
  EXPECT_EQ(Get_Line(R[0]) + ":" + Get_Column(R[0]), "9:4");
  EXPECT_EQ(Get_Line(R[1]) + ":" + Get_Column(R[1]), "9:5");
  EXPECT_EQ(Get_Line(R[2]), "20");
  EXPECT_EQ(Get_File_Ref(R[3]), B);
}

// The unsorted order is that of a table of 10000 chains: buckets by the
// hash of the position key in ascending order, the newest entity first
// within a bucket; a placeholder replaced by its declaration counts as made
// when it was replaced, one emptied is left out. Enough entities that most
// buckets hold several.
TEST_F(XrTabls, UnsortedOrderByBucketNewestFirst) {
  Set_Default_Match(true);
  const std::vector<File_Reference> Files = {Add_To_Xref_File("a.adb"), Add_To_Xref_File("b.ads"),
                                             Add_To_Xref_File("c.adb")};
  struct Made {
    Declaration_Reference Decl;
    HTable_Headers Bucket;
  };
  std::vector<Made> In_Order; // every record, in the order made
  std::unordered_set<Declaration_Reference> Seen;
  auto Note = [&](Declaration_Reference D, File_Reference F, Nat Line, Nat Column) {
    if (D != nullptr && Seen.insert(D).second)
      In_Order.push_back({D, Hash(Key_From_Ref(F, Line, Column))});
  };
  std::uint32_t Seed = 99;
  auto Next = [&](std::uint32_t N) {
    Seed = Seed * 1103515245u + 12345u;
    return (Seed >> 16) % N;
  };
  Declaration_Reference Owner = Add_Declaration(Files[0], "Owner", 1, 1, 'U');
  Note(Owner, Files[0], 1, 1);
  for (int J = 0; J < 30000; ++J) {
    File_Reference F = Files[Next(3)];
    const Nat Line = static_cast<Nat>(2 + Next(5000)), Column = static_cast<Nat>(1 + Next(9));
    switch (Next(8)) {
    case 0: // a parameter placeholder, or a mark on an entity there
      Add_Reference(Owner, F, Line, Column, '>', false);
      Note(Get_Declaration(F, Line, Column), F, Line, Column);
      break;
    case 1: // a position emptied if a placeholder waits there
      (void)Add_Declaration(F, "Gone", Line, Column, 'i', false, true);
      break;
    default:
      Note(Add_Declaration(F, "E" + std::to_string(J), Line, Column, 'i'), F, Line, Column);
      break;
    }
  }
  const Declaration_Array Sorted = Get_Declarations(true);
  const std::unordered_set<Declaration_Reference> Live(Sorted.begin(), Sorted.end());
  std::vector<Made> Expected;
  for (const Made &M : In_Order)
    if (Live.count(M.Decl) != 0)
      Expected.push_back(M);
  std::reverse(Expected.begin(), Expected.end()); // newest first
  std::stable_sort(Expected.begin(), Expected.end(),
                   [](const Made &A, const Made &B) { return A.Bucket < B.Bucket; });
  const Declaration_Array Unsorted = Get_Declarations(false);
  ASSERT_EQ(Unsorted.size(), Expected.size());
  ASSERT_EQ(Unsorted.size(), static_cast<std::size_t>(Entities_Count()));
  ASSERT_LT(Unsorted.size(), In_Order.size()); // some placeholders were replaced or emptied
  for (std::size_t J = 0; J < Unsorted.size(); ++J)
    ASSERT_EQ(Unsorted[J], Expected[J].Decl) << J;
}

// The sorted declarations follow the lower-case symbols byte by byte (a
// proper prefix first, Latin-1 letters folded, bytes unsigned), then the
// keys, however long the symbols' common beginning.
TEST_F(XrTabls, SortedSymbols) {
  File_Reference A = Add_To_Xref_File("a.adb");
  Set_Default_Match(true);
  const std::vector<std::string> Expected = {
      "",  "a", "ab", std::string("ab\0", 3), "abcdefgh", "ABCDEFGH_", "abcdefghijklmnop",
      "Abcdefghijklmnop", "abcdefghijklmnopq", "abcdefghijklmnopqr", "ABCDEFGHIJKLMNOPQS",
      "x\x7f", "x\xff", "\xc9" "clair", "\xe9" "clairs"};
  // Entered in reverse, at lines chosen so that equal symbols order by key
  // ("a.adb 12 1" before "a.adb 7 1").
  std::vector<Declaration_Reference> Entered(Expected.size());
  for (std::size_t J = Expected.size(); J-- > 0;) {
    const Nat Line = Expected[J] == "Abcdefghijklmnop" ? 7 : static_cast<Nat>(10 + J);
    Entered[J] = Add_Declaration(A, Expected[J], Line, 1, 'i');
  }
  const Declaration_Array Sorted = Get_Declarations(true);
  ASSERT_EQ(Sorted.size(), Expected.size());
  for (std::size_t J = 0; J < Expected.size(); ++J)
    EXPECT_EQ(Get_Symbol(Sorted[J]), Expected[J]) << J;
}

// Many symbols, most of them sharing long beginnings (shorter than,
// exactly and longer than sixteen bytes), in every letter case and over
// several files, come out in the order of Is_Less_Than.
TEST_F(XrTabls, SortedManySymbols) {
  Set_Default_Match(true);
  const std::vector<File_Reference> Files = {Add_To_Xref_File("b.ads"), Add_To_Xref_File("a.adb"),
                                             Add_To_Xref_File("a.ads")};
  const std::string Stems[] = {"",          "Entity_",          "abcdefghijklmnop",
                               "ABCDEFGHIJKLMNO", "Common_Prefix_Longer_Than_Sixteen_",
                               "\xc9t\xe9_",  "x"};
  const std::string Tails = "aAzZ_09\xe9\xc9";
  std::uint32_t Seed = 12345;
  auto Next = [&](std::uint32_t N) {
    Seed = Seed * 1103515245u + 12345u;
    return (Seed >> 16) % N;
  };
  for (int J = 0; J < 3000; ++J) {
    std::string Symbol = Stems[Next(std::size(Stems))];
    for (std::uint32_t K = Next(4); K > 0; --K)
      Symbol += Tails[Next(static_cast<std::uint32_t>(Tails.size()))];
    if (Symbol.empty())
      Symbol = "e";
    (void)Add_Declaration(Files[Next(3)], Symbol, static_cast<Nat>(1 + Next(400)),
                          static_cast<Nat>(1 + Next(30)), 'i');
  }
  Declaration_Array Expected = Get_Declarations(false);
  std::sort(Expected.begin(), Expected.end(),
            [](Declaration_Reference A, Declaration_Reference B) { return Is_Less_Than(A, B); });
  const Declaration_Array Sorted = Get_Declarations(true);
  ASSERT_EQ(Sorted.size(), static_cast<std::size_t>(Entities_Count()));
  ASSERT_EQ(Sorted.size(), Expected.size());
  for (std::size_t J = 0; J < Sorted.size(); ++J)
    ASSERT_EQ(Sorted[J], Expected[J]) << J << ' ' << Get_Symbol(Sorted[J]) << ' '
                                      << Get_Symbol(Expected[J]);
}

// Equal symbols order by their whole keys, byte by byte, not by file name
// first: "q 1 2 1" (file "q 1") comes before "q 10 1" (file "q").
TEST_F(XrTabls, EqualSymbolsByKeyAcrossFiles) {
  Set_Default_Match(true);
  File_Reference Q = Add_To_Xref_File("q");
  File_Reference Q1 = Add_To_Xref_File("q 1");
  File_Reference Qa = Add_To_Xref_File("qa");
  Declaration_Reference In_Qa = Add_Declaration(Qa, "X", 1, 1, 'i');
  Declaration_Reference In_Q = Add_Declaration(Q, "X", 10, 1, 'i');
  Declaration_Reference In_Q1 = Add_Declaration(Q1, "x", 2, 1, 'i');
  EXPECT_TRUE(Is_Less_Than(In_Q1, In_Q));
  EXPECT_FALSE(Is_Less_Than(In_Q, In_Q1));
  const Declaration_Array Sorted = Get_Declarations(true);
  ASSERT_EQ(Sorted.size(), 3u);
  EXPECT_EQ(Sorted[0], In_Q1);
  EXPECT_EQ(Sorted[1], In_Q);
  EXPECT_EQ(Sorted[2], In_Qa);
  EXPECT_EQ(Get_Declaration(Q, 10, 1), In_Q);
  EXPECT_EQ(Get_Declaration(Q1, 10, 1), nullptr);
}

TEST_F(XrTabls, MatchPositions) {
  File_Reference F = Add_To_Xref_File("m.adb");
  EXPECT_FALSE(Match(F, 1, 1));
  Add_Line(F, 12, 0);
  EXPECT_TRUE(Match(F, 12, 7));
  EXPECT_FALSE(Match(F, 13, 7));
  Add_Line(F, 0, 0);
  EXPECT_TRUE(Match(F, 99, 99));
  // Each kind of requested position on its own file: a line and column, a
  // column on every line, and many of them, each answered alike.
  File_Reference P = Add_To_Xref_File("p.adb");
  Add_Line(P, 3, 4);
  Add_Line(P, 0, 9);
  for (Nat L = 1000; L < 3000; ++L)
    Add_Line(P, L, L % 7 + 1);
  Add_Line(P, 3, 4);
  const struct {
    Nat Line, Column;
    bool Matches;
  } Cases[] = {{3, 4, true},       {3, 5, false},       {4, 4, false},   {77, 9, true},
               {0, 9, true},       {1000, 7, true},     {1000, 6, false}, {2999, 4, true},
               {3000, 4, false},   {12, 7, false}};
  for (const auto &C : Cases)
    EXPECT_EQ(Match(P, C.Line, C.Column), C.Matches) << C.Line << ":" << C.Column;
  // Not matching by default: the position decides, and a later reference
  // at a requested position.
  File_Reference G = Add_To_Xref_File("g.adb");
  Declaration_Reference D = Add_Declaration(G, "D", 1, 1, 'i');
  EXPECT_FALSE(Match(D));
  Add_Reference(D, F, 5, 5, 'r', false);
  EXPECT_TRUE(Match(D));
  EXPECT_EQ(Longest_File_Name(), 5);
}

TEST_F(XrTabls, SourceLines) {
  const std::string Dir = Scratch("grep");
  std::filesystem::create_directories(Dir);
  Write(Dir + "/three.adb", "first\n \t  second line\n   \n");
  Write(Dir + "/open.adb", "one\ntwo");
  Create_Project_File("");
  Directories->Src_Dir = Dir + ":" + Directories->Src_Dir;
  Set_Default_Match(true);
  File_Reference T = Add_To_Xref_File("three.adb");
  File_Reference O = Add_To_Xref_File("open.adb");
  File_Reference Missing = Add_To_Xref_File("missing.adb");
  Declaration_Reference D = Add_Declaration(T, "D", 2, 1, 'i');
  Add_Reference(D, T, 2, 9, 'r', false);
  Add_Reference(D, T, 1, 1, 'r', false);
  Add_Reference(D, T, 3, 1, 'r', false);
  Add_Reference(D, T, 4, 1, 'r', false);
  Add_Reference(D, T, 5, 1, 'r', false);
  Add_Reference(D, O, 2, 1, 'r', false);
  Add_Reference(D, Missing, 1, 1, 'r', false);
  Grep_Source_Files();
  const Reference_Array R = Get_References(D, true);
  // open.adb 2, three.adb 1, 2, 3, 4, 5 in file order; missing first.
  ASSERT_EQ(R.size(), 7u);
  EXPECT_EQ(Get_Source_Line(R[0]), "");                  // missing.adb
  EXPECT_EQ(Get_Source_Line(R[1]), std::string("two\x1a")); // no final LF
  EXPECT_EQ(Get_Source_Line(R[2]), "first");
  EXPECT_EQ(Get_Source_Line(R[3]), "second line");
  EXPECT_EQ(Get_Source_Line(D), "second line");
  EXPECT_EQ(Get_Source_Line(R[3]).data(), Get_Source_Line(D).data()); // one copy per line
  EXPECT_EQ(Get_Source_Line(R[4]), "");
  EXPECT_EQ(Get_Source_Line(R[5]), std::string("\x1a"));
  EXPECT_EQ(Get_Source_Line(R[6]), "");
}

TEST_F(XrTabls, ReadFile) {
  const std::string Empty = Scratch("empty.txt");
  Write(Empty, "");
  std::string Text;
  EXPECT_EQ(Read_File(Empty, Text), Read_Status::Ok);
  EXPECT_EQ(Text, std::string(1, Types::EOF_Char));
  EXPECT_EQ(Read_File(Scratch("nowhere.txt"), Text), Read_Status::Open_Failure);
}

TEST_F(XrTabls, ProjectFileAndObjectDirectories) {
  const std::string Adp = Scratch("p.adp");
  Write(Adp, "src_dir=  src  \r\nobj_dir=o1\nbuild_dir=/home/u/proj\n OBJ_DIR=no\nobj_dir=o2");
  Create_Project_File(Adp);
  EXPECT_TRUE(Directories->Src_Dir.starts_with("/home/u/proj/src:"));
  EXPECT_EQ(Next_Obj_Dir(), "/home/u/proj/o1");
  EXPECT_EQ(Current_Obj_Dir(), "/home/u/proj/o1");
  EXPECT_EQ(Next_Obj_Dir(), "/home/u/proj/o2");
  std::string Last;
  for (std::string D = Next_Obj_Dir(); !D.empty(); D = Next_Obj_Dir())
    Last = D;
  EXPECT_EQ(Next_Obj_Dir(), "");
  EXPECT_EQ(Next_Obj_Dir(), "");
  Reset_Obj_Dir();
  EXPECT_EQ(Next_Obj_Dir(), "/home/u/proj/o1");
  EXPECT_EQ(Directories->Obj_Dir.back(), ':');
}
