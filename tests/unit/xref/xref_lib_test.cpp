/*
 * Tests the cross-reference reader from its smallest parts upwards: line ends, numbers and tokens,
 * then search patterns, then whole ALI files written to the test directory and read back. The
 * parsers take a text and a position that they advance, so each check starts where the last one
 * stopped. Patterns and ALI files also enter files and declarations in the global tables of X, and
 * many results are read from there. The fixture therefore empties those tables before each test,
 * though not between the blocks of one test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "core/types.hpp"
#include "tools/xref/xr_tabls.hpp"
#include "tools/xref/xref_lib.hpp"

using namespace Xref_Lib;
namespace X = Xr_Tabls;

namespace {

std::string Scratch(const std::string &Name) {
  return std::string(ZORV_TEST_BINARY_DIR) + "/" + Name;
}

// The temporary stream is closed at the end of the statement, so the file is complete before a
// reader opens it. An existing file is replaced, which lets one test reuse a name.
void Write(const std::string &Path, const std::string &Text) {
  std::ofstream(Path, std::ios::binary) << Text;
}

std::string With_EOF(std::string S) {
  return S + Types::EOF_Char;
}

} // namespace

// Every test starts from empty tables, as a run of a tool does.
class XrefLib : public ::testing::Test {
protected:
  void SetUp() override { X::Reset_For_Testing(); }
};

TEST_F(XrefLib, LineEnds) {
  // CR LF, LF CR, LF and CR end one line; CR CR and LF LF two.
  const std::string T = With_EOF("a\r\nb\n\rc\nd\re\r\rf\n\ng");
  std::size_t P = Parse_EOL(T, 0);
  EXPECT_EQ(T[P], 'b');
  P = Parse_EOL(T, P);
  EXPECT_EQ(T[P], 'c');
  P = Parse_EOL(T, P);
  EXPECT_EQ(T[P], 'd');
  P = Parse_EOL(T, P);
  EXPECT_EQ(T[P], 'e');
  P = Parse_EOL(T, P);
  EXPECT_EQ(T[P], '\r');
  // The inner call consumes the second CR and lands on f; the outer one consumes the LF after f
  // and stops on the next LF, because two equal characters never form one line end.
  P = Parse_EOL(T, Parse_EOL(T, P));
  EXPECT_EQ(T[P], '\n');
  P = Parse_EOL(T, Parse_EOL(T, P));
  EXPECT_EQ(T[P], Types::EOF_Char);
  // At the end-of-file character the position stays put, so a loop over lines must test for that
  // character itself.
  EXPECT_EQ(Parse_EOL(T, P), P);
  // Continuation lines are skipped on request.
  const std::string C = With_EOF("1V1*A\n. 2r3\n.4r4\nX\n");
  EXPECT_EQ(C[Parse_EOL(C, 0, true)], 'X');
  EXPECT_EQ(C[Parse_EOL(C, 0, false)], '.');
}

TEST_F(XrefLib, NumbersAndTokens) {
  std::string T = With_EOF(" \t42x 99999999999999 ");
  std::size_t P = 0;
  EXPECT_EQ(Parse_Number(T, P), 42);
  EXPECT_EQ(T[P], 'x');
  // The number ends before the x without consuming it, so the test steps over it by hand.
  ++P;
  // A value too large for the result is held at the largest 32-bit integer instead of wrapping.
  EXPECT_EQ(Parse_Number(T, P), 2147483647);
  // With no digits left the result is 0, the same as for a written zero.
  EXPECT_EQ(Parse_Number(T, P), 0);

  // A text that does not end with the end-of-file character is read up
  // to its end and no further.
  const std::string Wide = " 12345 abcdef";
  // Both views end in the middle of a longer buffer: Cut is " 12" and Cut_Token is " ab". Reading
  // past the end of Cut would give 12345 instead of 12.
  const std::string_view Cut(Wide.data(), 3), Cut_Token(Wide.data() + 6, 3);
  P = 0;
  EXPECT_EQ(Parse_Number(Cut, P), 12);
  EXPECT_EQ(P, 3u);
  EXPECT_EQ(Parse_Number(Cut, P), 0);
  EXPECT_EQ(P, 3u);
  P = 0;
  EXPECT_EQ(Parse_Token(Cut_Token, P), 1u);
  EXPECT_EQ(P, 3u);
  // An empty token is reported by a start equal to the final position.
  EXPECT_EQ(Parse_Token(Cut_Token, P), 3u);
  EXPECT_EQ(P, 3u);
  // The position already lies beyond the empty view and must come back unchanged.
  P = 7;
  EXPECT_EQ(Parse_Number(std::string_view(), P), 0);
  EXPECT_EQ(Parse_Token(std::string_view(), P), 7u);
  EXPECT_EQ(P, 7u);

  // An opening bracket ends a token, so "[x" gives an empty one, while closing brackets stay
  // inside it. A quotation keeps its blanks, but a line end stops the token even when the
  // quotation is still open.
  const struct {
    const char *Text;
    const char *Token;
  } Cases[] = {{"Name<3R4>", "Name"}, {"\"and then\" 3r4", "\"and then\""},
               {"\"<\"(1)", "\"<\""},  {"'A'(1)", "'A'"},
               {"'''(1)", "'''(1)"}, // three apostrophes leave a quotation open
               {"'\"'x y", "'\"'x"},   {"A)>}] rest", "A)>}]"},
               {"\"open\nnext", "\"open"}, {"[x", ""}};
  for (const auto &C : Cases) {
    const std::string S = With_EOF(C.Text);
    std::size_t Q = 0;
    const std::size_t Start = Parse_Token(S, Q);
    EXPECT_EQ(S.substr(Start, Q - Start), C.Token) << C.Text;
  }
}

// Globs without brackets, those that name a prefix among them, matched
// against whole names in any letter case.
TEST_F(XrefLib, GlobMatches) {
  // A backslash makes the next character literal: "Fo\*" accepts only the name fo*, while in
  // "Fo\**" the second star is again a wildcard.
  const struct {
    const char *Glob;
    const char *Name;
    bool Matches;
  } Cases[] = {{"Fo*", "FOOBAR", true},     {"Fo*", "fo", true},       {"Fo*", "F", false},
               {"Fo*", "xfoo", false},      {"*", "", true},           {"*", "Any", true},
               {"Fo\\*", "fo*", true},      {"Fo\\*", "foo", false},   {"Fo\\**", "FO*x", true},
               {"Fo\\**", "fox", false},    {"F?o*", "fxoy", true},    {"F?o*", "foy", false},
               {"*o", "foo", true},         {"*o", "fox", false},      {"E*_1", "entity_2_1", true},
               {"E*_1", "entity_2_10", false}, {"Entity_*", "ENTITY_", true}, {"Entity_*", "Entit", false}};
  for (const auto &C : Cases) {
    Search_Pattern P;
    Add_Entity(P, C.Glob, true);
    EXPECT_EQ(P.Entity->Match(C.Name), C.Matches) << C.Glob << " " << C.Name;
  }
}

// The texts of the parents looked for: each is added once, through the
// growth of the index, and none is there after Clear.
TEST_F(XrefLib, ParentTexts) {
  ALI_File::Text_Set Set;
  // The second round repeats the same texts, so its first inserts would return false if Clear left
  // any behind.
  for (int Round = 0; Round < 2; ++Round) {
    for (int J = 0; J < 3000; ++J)
      EXPECT_TRUE(Set.Insert("T_" + std::to_string(J) + ":types.ads:" + std::to_string(J % 7)));
    for (int J = 2999; J >= 0; --J)
      EXPECT_FALSE(Set.Insert("T_" + std::to_string(J) + ":types.ads:" + std::to_string(J % 7)));
    EXPECT_TRUE(Set.Insert(""));
    EXPECT_FALSE(Set.Insert(""));
    Set.Clear();
  }
}

TEST_F(XrefLib, Patterns) {
  {
    Search_Pattern P;
    Add_Entity(P, "Foo", true);
    EXPECT_TRUE(P.Initialized);
    EXPECT_TRUE(P.Entity->Match("fOO"));
    EXPECT_FALSE(P.Entity->Match("Foobar"));
    EXPECT_EQ(P.File_Ref, X::Empty_File);
    EXPECT_TRUE(X::Default_Match_Value());
  }
  // The default match is global and not part of P, so it outlasts the block above and is reset by
  // hand.
  X::Set_Default_Match(false);
  {
    Search_Pattern P;
    Add_Entity(P, "Fo*", true);
    EXPECT_TRUE(P.Entity->Match("FOOBAR"));
    // With false the text is a regular expression that must cover the whole name: "Fo.*" accepts
    // Foo but "Fo" does not. Each call replaces the pattern set before it.
    Add_Entity(P, "Fo.*", false);
    EXPECT_TRUE(P.Entity->Match("Foo"));
    Add_Entity(P, "Fo", false);
    EXPECT_FALSE(P.Entity->Match("Foo"));
    Add_Entity(P, "a[b", true); // ill-formed: matches itself
    EXPECT_TRUE(P.Entity->Match("A[B"));
    EXPECT_FALSE(P.Entity->Match("ab"));
  }
  {
    Search_Pattern P;
    Add_Entity(P, "Foo:bar.adb:12:5", true);
    ASSERT_NE(P.File_Ref, X::Empty_File);
    EXPECT_EQ(P.File_Ref->File, "bar.adb");
    EXPECT_TRUE(X::Match(P.File_Ref, 12, 5));
    EXPECT_FALSE(X::Match(P.File_Ref, 12, 6));
    // Adding a known file returns its existing record, so this reads the flags that Add_Entity
    // gave to bar.ali, the name derived from bar.adb.
    X::File_Reference Ali = X::Add_To_Xref_File("bar.ali");
    EXPECT_FALSE(Ali->Visited);
    EXPECT_TRUE(Ali->Emit_Warning);
  }
  {
    Search_Pattern P;
    Add_Entity(P, "main.adb:12", true); // a file, any name
    EXPECT_TRUE(P.Entity->Match("Anything"));
    EXPECT_TRUE(X::Match(P.File_Ref, 12, 40));
    Search_Pattern Q;
    // An empty column stands for any column, and an empty line, as in R below, for any position in
    // the file.
    Add_Entity(Q, "Foo:q.adb:7:", true);
    EXPECT_TRUE(X::Match(Q.File_Ref, 7, 3));
    Search_Pattern R;
    Add_Entity(R, "Foo:r.adb:", true);
    EXPECT_TRUE(X::Match(R.File_Ref, 1, 1));
    Search_Pattern D;
    // The colon after the drive letter belongs to the file name and does not separate fields.
    Add_Entity(D, "Foo:c:\\src\\d.adb:12", true);
    EXPECT_EQ(D.File_Ref->File, "c:\\src\\d.adb");
    EXPECT_TRUE(X::Match(D.File_Ref, 12, 1));
  }
  for (const char *Bad : {"Foo:bar.adb:x", "Foo:bar.adb:12:y", "Foo:bar.adb:-1"}) {
    Search_Pattern P;
    EXPECT_THROW(Add_Entity(P, Bad, true), Invalid_Argument) << Bad;
    // The pattern counts as initialized even when its position is rejected.
    EXPECT_TRUE(P.Initialized);
  }
}

TEST_F(XrefLib, KindDescriptions) {
  X::File_Reference F = X::Add_To_Xref_File("k.adb");
  X::Set_Default_Match(true);
  auto Kind = [&](char K, bool Param) {
    // Each call needs a fresh line, because Add_Declaration returns the existing entity, with its
    // old kind, for a position already in use.
    static int Line = 0;
    X::Declaration_Reference D = X::Add_Declaration(F, "E", ++Line, 1, K);
    D->Is_Parameter = Param;
    return Get_Full_Type(D);
  };
  EXPECT_EQ(Kind('i', true), "parameter integer object");
  EXPECT_EQ(Kind('i', false), "integer object");
  EXPECT_EQ(Kind('V', true), "function");
  // A kind letter without a description gives just "parameter" for a parameter, and otherwise
  // question marks with the letter.
  EXPECT_EQ(Kind(' ', true), "parameter");
  EXPECT_EQ(Kind(' ', false), "??? ( )");
  EXPECT_EQ(Kind('Z', false), "??? (Z)");
  EXPECT_EQ(Kind('z', true), "parameter");
  EXPECT_EQ(Kind('+', false), "private type");
  EXPECT_EQ(Kind('q', false), "block label");
}

TEST_F(XrefLib, ReaderDependencyLines) {
  const std::string Ali = Scratch("deps.ali");
  Write(Ali, "V \"ZORV Lib v7\"\n"
             "W other%s other.adb other.ali\n"
             "D p.adb 20250101000000 12345678 p%b\n"
             "D s.adb 20250101000000 12345678 s%b 10:big.ada\n"
             "D r.ads 20250101000000 12345678 5:many.ada\n"
             "X 2 s.adb\n"
             "3i4*S 4r4\n");
  ALI_File F;
  Open(Ali, F, true);
  ASSERT_EQ(F.Dep.Last(), 3);
  EXPECT_EQ(F.Dep[1]->Zorvchop_File, "");
  EXPECT_EQ(F.Dep[1]->Zorvchop_Offset, 0);
  EXPECT_EQ(F.Dep[2]->Zorvchop_File, "big.ada");
  // The expected offset is 2 minus the number before the colon: 2 - 10 = -8 here and 2 - 5 = -3
  // for many.ada.
  EXPECT_EQ(F.Dep[2]->Zorvchop_Offset, -8);
  EXPECT_EQ(F.Dep[3]->Zorvchop_File, "many.ada");
  EXPECT_EQ(F.Dep[3]->Zorvchop_Offset, -3);
  // Open stops at the first X line, where Parse_X_Filename has to start.
  EXPECT_EQ(F.Buffer[F.Current_Line], 'X');
  Parse_X_Filename(F);
  EXPECT_EQ(Current_Xref_File(F), F.Dep[2]);
  EXPECT_FALSE(X::Add_To_Xref_File("other.adb")->Visited); // entered by the W line

  Write(Ali, "V \"ZORV Lib v7\"\nP\n");
  // A listing without cross-references and a file that does not exist raise the same exception.
  EXPECT_THROW(Open(Ali, F), No_Xref_Information);
  EXPECT_THROW(Open(Scratch("missing.ali"), F), No_Xref_Information);
}

// A parent is the entity declared at its position in the section of the
// dependency it names, or in a later section: the same position in other
// sections, before and after, does not stand in for it.
TEST_F(XrefLib, ParentsBySectionAndPosition) {
  const std::string Ali = Scratch("parents.ali");
  Write(Ali, "V \"ZORV Lib v7\"\n"
             "D a.ads 20250101000000 12345678 a%s\n"
             "D b.ads 20250101000000 12345678 b%s\n"
             "D c.ads 20250101000000 12345678 c%s\n"
             "X 1 a.ads\n3R9*TA 4r4\n"
             "X 2 b.ads\n3R9*TB\n4R9*Only_B\n"
             "X 3 c.ads\n3R9*TC\n"
             "X 1 a.ads\n"
             "5R9*D1<2|3R9> 9r1\n6R9*D2<1|3R9>\n7R9*D3<3|3R9>\n8R9*D4<3R9>\n"
             "9R9*D5<3|4R9>\n10R9*D6<4|3R9>\n11R9*D7<2|4R9>\n");
  ALI_File F;
  Open(Ali, F, true);
  Search_Pattern All;
  // The outer loop takes one section at a time and the inner one its entity lines, which start
  // with a digit from 1 to 9. Both rely on the parsers moving Current_Line forward.
  while (F.Buffer[F.Current_Line] == 'X') {
    Parse_X_Filename(F);
    while (F.Buffer[F.Current_Line] >= '1' && F.Buffer[F.Current_Line] <= '9')
      Parse_Identifier_Info(All, F, true, true);
  }
  const struct {
    const char *Derived;
    const char *Parent; // "" for none
  } Cases[] = {{"D1", "TB"}, {"D2", "TA"}, {"D3", "TC"}, {"D4", "TA"},
               {"D5", ""},   {"D6", ""},   {"D7", "Only_B"}};
  const X::Declaration_Array Decls = X::Get_Declarations(true);
  for (const auto &C : Cases) {
    const auto D = std::find_if(Decls.begin(), Decls.end(), [&](X::Declaration_Reference E) {
      return X::Get_Symbol(E) == C.Derived;
    });
    ASSERT_NE(D, Decls.end()) << C.Derived;
    const X::Declaration_Reference Parent = X::Get_Parent(*D);
    // A missing parent is null and is compared as an empty text.
    EXPECT_EQ(Parent ? std::string(X::Get_Symbol(Parent)) : std::string(), C.Parent) << C.Derived;
  }
}
