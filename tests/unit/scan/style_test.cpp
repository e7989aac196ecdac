// Style check switches and the style checks the scanner runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/opt.hpp"
#include "core/output.hpp"
#include "scan/scans.hpp"
#include "scan/scng.hpp"
#include "scan/sinput.hpp"
#include "scan/stylesw.hpp"
#include "scan_test_support.hpp"
#include "tree/atree.hpp"
#include "tree/einfo.hpp"

namespace {

using namespace Stylesw;
using Scanner = Scng::Generic<Scan_Test::Recording_Formals>;

// Drives the style switches and the checks they enable, all through global state. A switch string
// sets the flags in Stylesw and the main flag Opt::Style_Check; a scan, or a direct call of a
// Style check, then records messages that the tests compare by text and offset. Style_Messages_Of
// scans a whole text, while Scan_Tokens stops after a given token so that a parser check can be
// called with that token current. Since the flags outlive a call, the fixture resets them on both
// sides of a test and both helpers reset them again before setting their own.
class Stylesw_Test : public ::testing::Test {
 protected:
  void SetUp() override { Scan_Test::Reset_Switches(); }
  void TearDown() override { Scan_Test::Reset_Switches(); }
};

// The saved form has a fixed width: the switches come first and blanks fill the rest up to 64
// characters.
std::string Saved() {
  std::string S;
  Save_Style_Check_Options(S);
  return S;
}

std::string Trimmed(std::string S) {
  while (!S.empty() && S.back() == ' ') S.pop_back();
  return S;
}

// The buffer does not mark the end of its text, so only the first Style_Msg_Len characters belong
// to the message.
std::string Msg() { return std::string(Style_Msg_Buf.data(), static_cast<std::size_t>(Style_Msg_Len)); }

TEST_F(Stylesw_Test, DefaultSet) {
  bool OK;
  Types::Nat Col;
  Set_Style_Check_Options("3aAbcefhiklmnprst", OK, Col);
  EXPECT_TRUE(OK);
  // On success Col is one past the last character: the string has 17, so 18.
  EXPECT_EQ(Col, 18);
  EXPECT_TRUE(Opt::Style_Check);
  EXPECT_EQ(Style_Check_Indentation, 3);
  EXPECT_TRUE(Style_Check_Max_Line_Length);
  EXPECT_EQ(Style_Max_Line_Length, 79);
  EXPECT_EQ(Style_Check_Comments_Spacing, 2);
  // The m of the input does not come back in its place: it is saved as the limit it stands for,
  // M79, after the letters.
  EXPECT_EQ(Trimmed(Saved()), "3aAbcefhiklnprstM79");

  Reset_Style_Check_Options();
  Set_Style_Check_Options("y");
  const std::string S = Saved();
  EXPECT_EQ(S.size(), 64u);
  // 19 characters of switches and 45 blanks make up the 64.
  EXPECT_EQ(S, std::string("3aAbcefhiklnprstM79") + std::string(45, ' '));
  // Added on top of the y set, without a reset; the saved text gains d, I, S, u and x.
  Set_Zorv_Style_Check_Options();
  EXPECT_EQ(Trimmed(Saved()), "3aAbcdefhiIklnprsStuxM79");
}

TEST_F(Stylesw_Test, Modes) {
  // A sign governs the letters after it, so b goes on, off and on again, and ends on.
  Set_Style_Check_Options("ab-b+b");
  EXPECT_TRUE(Style_Check_Attribute_Casing);
  EXPECT_TRUE(Style_Check_Blanks_At_End);
  // Flags carry over from the call before. Turning one check off leaves the main flag on.
  Set_Style_Check_Options("-a");
  EXPECT_FALSE(Style_Check_Attribute_Casing);
  EXPECT_TRUE(Opt::Style_Check);

  // N clears what stands before it, main flag included, so the order matters: "aN" ends with
  // everything off, "Na" with a on.
  Set_Style_Check_Options("aN");
  EXPECT_FALSE(Style_Check_Attribute_Casing);
  EXPECT_FALSE(Opt::Style_Check);
  Set_Style_Check_Options("Na");
  EXPECT_TRUE(Style_Check_Attribute_Casing);
  EXPECT_TRUE(Opt::Style_Check);
  Set_Style_Check_Options("N");
  EXPECT_FALSE(Opt::Style_Check);
  Set_Style_Check_Options("");
  EXPECT_TRUE(Opt::Style_Check);
  // C asks for one space where c asks for two, and the saved form keeps the two apart.
  Set_Style_Check_Options("C");
  EXPECT_EQ(Style_Check_Comments_Spacing, 1);
  EXPECT_EQ(Trimmed(Saved()), "C");
}

TEST_F(Stylesw_Test, Limits) {
  bool OK;
  Types::Nat Col;
  Set_Style_Check_Options("M80", OK, Col);
  EXPECT_TRUE(OK);
  EXPECT_EQ(Style_Max_Line_Length, 80);
  // One above the limit. Col stays on the last digit read, the 6th character.
  Set_Style_Check_Options("M32767", OK, Col);
  EXPECT_FALSE(OK);
  EXPECT_EQ(Msg(), "max line length allowed is 32766");
  EXPECT_EQ(Col, 6);
  // The number is missing, so Col points past the end of the two characters.
  Set_Style_Check_Options("aM", OK, Col);
  EXPECT_FALSE(OK);
  EXPECT_EQ(Msg(), "invalid line length in style check");
  EXPECT_EQ(Col, 3);
  // Zero is accepted as a length and switches the check off.
  Set_Style_Check_Options("M0", OK, Col);
  EXPECT_TRUE(OK);
  EXPECT_FALSE(Style_Check_Max_Line_Length);

  Set_Style_Check_Options("L1000", OK, Col);
  EXPECT_FALSE(OK);
  EXPECT_EQ(Msg(), "max nesting level (999) exceeded in style check");
  EXPECT_EQ(Col, 5);
  Set_Style_Check_Options("L999", OK, Col);
  EXPECT_TRUE(OK);
  EXPECT_TRUE(Style_Check_Max_Nesting_Level);
  // After a minus, L takes no number and sets the level back to 0; without the minus a number is
  // required, as the last case shows.
  Set_Style_Check_Options("L5-L", OK, Col);
  EXPECT_TRUE(OK);
  EXPECT_FALSE(Style_Check_Max_Nesting_Level);
  EXPECT_EQ(Style_Max_Nesting_Level, 0);
  Set_Style_Check_Options("L", OK, Col);
  EXPECT_EQ(Msg(), "invalid nesting level");
}

TEST_F(Stylesw_Test, InvalidCharacters) {
  bool OK;
  Types::Nat Col;
  // Cleared first, to show that a failing call does not turn it on.
  Opt::Style_Check = false;
  // Letters are applied as they are read: a has taken effect by the time z stops the call at
  // column 2.
  Set_Style_Check_Options("az", OK, Col);
  EXPECT_FALSE(OK);
  EXPECT_EQ(Msg(), "invalid style switch");
  EXPECT_EQ(Col, 2);
  EXPECT_TRUE(Style_Check_Attribute_Casing);
  EXPECT_FALSE(Opt::Style_Check);
  // N cannot be negated; Col points at the N, not at the sign.
  Set_Style_Check_Options("-N", OK, Col);
  EXPECT_FALSE(OK);
  EXPECT_EQ(Col, 2);

  Opt::Ignore_Unrecognized_VWY_Switches = true;
  std::string Out;
  // The lambda holds a reference to Out, so the special output has to be cancelled before Out goes
  // out of scope.
  Output::Set_Special_Output([&](std::string_view S) { Out += S; });
  // Each unknown letter gives a notice, with its minus sign if one applies, and reading goes on to
  // the valid b.
  Set_Style_Check_Options("z-zb", OK, Col);
  Output::Cancel_Special_Output();
  Opt::Ignore_Unrecognized_VWY_Switches = false;
  EXPECT_TRUE(OK);
  EXPECT_EQ(Out, "unrecognized switch -zorvyz ignored\nunrecognized switch -zorvy-z ignored\n");
}

// ---------------------------------------------------------------------------
// The checks, through the scanner

struct Msg_At {
  std::string Text;
  int Offset;
  bool operator==(const Msg_At &) const = default;
};
// Lets GoogleTest print the expected and actual lists in readable form when a comparison fails.
std::ostream &operator<<(std::ostream &O, const Msg_At &M) {
  return O << '"' << M.Text << "\"@" << M.Offset;
}

// Subtracting the first position of the loaded text makes the offsets independent of where the
// source was placed.
std::vector<Msg_At> Style_Messages_Of(std::string_view Options, std::string_view Text) {
  Scan_Test::Reset_Switches();
  Set_Style_Check_Options(Options);
  const auto X = Scan_Test::Load_Text(Text);
  const Types::Source_Ptr Base = Sinput::Source_First(X);
  Scanner::Initialize_Scanner(X);
  // Scans before it tests, because Token may still hold the end of file of the previous text.
  do {
    Scanner::Scan();
  } while (Scans::Token != Scans::Tok_EOF);
  std::vector<Msg_At> R;
  for (const auto &M : Scan_Test::Messages()) R.push_back(Msg_At{M.Text, M.Loc - Base});
  return R;
}

TEST_F(Stylesw_Test, TokenSpacing) {
  using V = std::vector<Msg_At>;
  // The := covers offsets 1 and 2: the space missing before it is reported at 1, the one missing
  // after it at 3.
  EXPECT_EQ(Style_Messages_Of("t", "x:=1;\n"),
            (V{{"(style) space required", 1}, {"(style) space required", 3}}));
  EXPECT_EQ(Style_Messages_Of("t", "x := 1;\n"), V{});
  EXPECT_EQ(Style_Messages_Of("t", "f (x);\n"), V{});
  EXPECT_EQ(Style_Messages_Of("t", "f(x);\n"), (V{{"(style) space required", 1}}));
  EXPECT_EQ(Style_Messages_Of("t", "f ( x);\n"), (V{{"(style) space not allowed", 3}}));
  // Blanks after the parenthesis are accepted when a comment follows on the line.
  EXPECT_EQ(Style_Messages_Of("t", "f (   -- note\n x);\n"), V{});
  // Two faults around one comma: the blank before it at 4, and no blank before the b at 6.
  EXPECT_EQ(Style_Messages_Of("t", "f (a ,b);\n"),
            (V{{"(style) space not allowed", 4}, {"(style) space required", 6}}));
  EXPECT_EQ(Style_Messages_Of("t", "(x)y\n"), (V{{"(style) space required", 3}}));
  EXPECT_EQ(Style_Messages_Of("t", "a=>b\n"),
            (V{{"(style) space required", 1}, {"(style) space required", 3}}));
  EXPECT_EQ(Style_Messages_Of("t", "f (<>)\n"), V{});
  EXPECT_EQ(Style_Messages_Of("t", "x'Size\n"), V{});
  EXPECT_EQ(Style_Messages_Of("t", "1..2\n"),
            (V{{"(style) space required", 1}, {"(style) space required", 3}}));
}

TEST_F(Stylesw_Test, Comments) {
  using V = std::vector<Msg_At>;
  // A comment that follows code needs just one space after the dashes, even under c.
  EXPECT_EQ(Style_Messages_Of("c", "x; --x\n"), (V{{"(style) space required", 5}}));
  EXPECT_EQ(Style_Messages_Of("c", "x;-- x\n"), (V{{"(style) space required", 2}}));
  // A special character right after the dashes is accepted in place of the space.
  EXPECT_EQ(Style_Messages_Of("c", "x; --!\n"), V{});
  // On a line of its own the comment needs two spaces under c; the second is missing at offset 3.
  EXPECT_EQ(Style_Messages_Of("c", "-- x\n"), (V{{"(style) space required", 3}}));
  // Closing dashes, as in a boxed comment, make one space enough.
  EXPECT_EQ(Style_Messages_Of("c", "-- x --\n"), V{});
  EXPECT_EQ(Style_Messages_Of("c", "--  x\n"), V{});
  EXPECT_EQ(Style_Messages_Of("C", "-- x\n"), V{});
  EXPECT_EQ(Style_Messages_Of("c", "----------\n"), V{});
  EXPECT_EQ(Style_Messages_Of("c", "--\n"), V{});
  // With no space at all the message asks for two and sits at offset 2, unlike the one-space case
  // above.
  EXPECT_EQ(Style_Messages_Of("c", "--x\n"), (V{{"(style) two spaces required", 2}}));
  EXPECT_EQ(Style_Messages_Of("C", "--x\n"), (V{{"(style) space required", 2}}));
}

// A bad column is reported at the dashes: the first line takes 3 characters and the indentation 4,
// which gives offset 7.
TEST_F(Stylesw_Test, CommentColumns) {
  using V = std::vector<Msg_At>;
  // Indented by 4 with indentation 3: only when lined up with a neighbour.
  EXPECT_EQ(Style_Messages_Of("3", "x;\n    --  c\nx;\n"), (V{{"(style) bad column", 7}}));
  EXPECT_EQ(Style_Messages_Of("3", "x;\n    --  c\n    x;\n"), V{});
  EXPECT_EQ(Style_Messages_Of("3", "    x;\n    --  c\nx;\n"), V{});
  EXPECT_EQ(Style_Messages_Of("3", "x;\n   --  c\nx;\n"), V{});
  EXPECT_EQ(Style_Messages_Of("3", "x;\n      --  c\nx;\n"), V{});
}

TEST_F(Stylesw_Test, Lines) {
  using V = std::vector<Msg_At>;
  // Reported at the first of the blank lines, offset 3; a single blank line between statements
  // passes.
  EXPECT_EQ(Style_Messages_Of("u", "x;\n\n\ny;\n"), (V{{"(style) multiple blank lines", 3}}));
  EXPECT_EQ(Style_Messages_Of("u", "x;\n\ny;\n"), V{});
  EXPECT_EQ(Style_Messages_Of("u", "x;\n\n"),
            (V{{"(style) blank line not allowed at end of file", 3}}));
  EXPECT_EQ(Style_Messages_Of("u", "x;\n\n\n"),
            (V{{"(style) blank lines not allowed at end of file", 3}}));
  EXPECT_EQ(Style_Messages_Of("b", "x;  \n"), (V{{"(style) trailing spaces not permitted", 2}}));
  EXPECT_EQ(Style_Messages_Of("d", "x;\r\ny;\n"), (V{{"(style) incorrect line terminator", 2}}));
  EXPECT_EQ(Style_Messages_Of("f", "x;\f\ny;\n"), (V{{"(style) form feed not allowed", 2}}));
  EXPECT_EQ(Style_Messages_Of("h", "\tx;\n"), (V{{"(style) horizontal tab not allowed", 0}}));
  const std::string Eighty(80, 'x');
  // The limit is 79, so the message points at the 80th character, offset 79.
  EXPECT_EQ(Style_Messages_Of("m", Eighty + "\n"), (V{{"(style) this line is too long", 79}}));
  EXPECT_EQ(Style_Messages_Of("m", std::string(79, 'x') + "\n"), V{});
}

TEST_F(Stylesw_Test, Keywords) {
  using V = std::vector<Msg_At>;
  EXPECT_EQ(Style_Messages_Of("k", "Begin end;\n"),
            (V{{"(style) reserved words must be all lower case", 0}}));
  EXPECT_EQ(Style_Messages_Of("k", "x'Access\n"), V{});
  EXPECT_EQ(Style_Messages_Of("k", "pragma Interface\n"), V{});
  // THEN ABORT belongs to the select statement, so what follows THEN here is not a statement on
  // the same line.
  EXPECT_EQ(Style_Messages_Of("S", "select x; then abort\n"), V{});
  // The message is placed on the statement, offset 10, not on THEN.
  EXPECT_EQ(Style_Messages_Of("S", "if a then x := 1;\n"),
            (V{{"(style) no statements may follow THEN on same line", 10}}));
  EXPECT_EQ(Style_Messages_Of("S", "else pragma Assert\n"), V{});
  EXPECT_EQ(Style_Messages_Of("S", "else x;\n"),
            (V{{"(style) no statements may follow ELSE on same line", 5}}));
  EXPECT_EQ(Style_Messages_Of("S", "if a then -- c\n"), V{});
  EXPECT_EQ(Style_Messages_Of("S", "a and then b\n"), V{});
}

TEST_F(Stylesw_Test, OffWithoutStyleChecking) {
  Set_Style_Check_Options("t");
  // The t flag stays set; with the main flag off it has no effect.
  Opt::Style_Check = false;
  const auto X = Scan_Test::Load_Text("x:=1;\n");
  Scanner::Initialize_Scanner(X);
  do {
    Scanner::Scan();
  } while (Scans::Token != Scans::Tok_EOF);
  EXPECT_TRUE(Scan_Test::Messages().empty());
  EXPECT_FALSE(RM_Column_Check());
  // Sets the l flag and, being a successful call, turns the main flag on again.
  Set_Style_Check_Options("l");
  EXPECT_TRUE(RM_Column_Check());
}

}  // namespace

namespace {

using Style = Scan_Test::Recording_Style;

// Scans Text up to and including its N-th token.
Types::Source_Ptr Scan_Tokens(std::string_view Options, std::string_view Text, int N) {
  Scan_Test::Reset_Switches();
  Set_Style_Check_Options(Options);
  const auto X = Scan_Test::Load_Text(Text);
  Scanner::Initialize_Scanner(X);
  for (int J = 0; J < N; ++J) Scanner::Scan();
  // Drops what the scan itself recorded, so that Recorded returns only the messages of the check
  // called next.
  Scan_Test::Messages().clear();
  return Sinput::Source_First(X);
}

std::vector<Msg_At> Recorded(Types::Source_Ptr Base) {
  std::vector<Msg_At> R;
  for (const auto &M : Scan_Test::Messages()) R.push_back(Msg_At{M.Text, M.Loc - Base});
  return R;
}

TEST_F(Stylesw_Test, ParserChecks) {
  using V = std::vector<Msg_At>;
  // Stops with IN as the current token. The blanks are at 3 and 4, and the message points at the
  // second, the one too many.
  Types::Source_Ptr B = Scan_Tokens("t", "not  in", 2);
  Style::Check_Not_In();
  EXPECT_EQ(Recorded(B), (V{{"(style) single space must separate NOT and IN", 4}}));
  B = Scan_Tokens("t", "not in", 2);
  Style::Check_Not_In();
  EXPECT_EQ(Recorded(B), V{});

  B = Scan_Tokens("i", "if x\n  then", 3);
  Style::Check_Then(B);
  EXPECT_EQ(Recorded(B), V{});
  // Here THEN neither shares the line of IF nor starts its own line.
  B = Scan_Tokens("i", "if x\n  y then", 4);
  Style::Check_Then(B);
  EXPECT_EQ(Recorded(B), (V{{"(style) misplaced THEN", 9}}));

  B = Scan_Tokens("3", "x\n  y", 2);
  Style::Check_Indentation();
  EXPECT_EQ(Recorded(B), (V{{"(style) bad indentation", 4}}));

  B = Scan_Tokens("a", "X'SIZE", 3);
  Style::Check_Attribute_Name(false);
  EXPECT_EQ(Recorded(B), (V{{"(style) bad capitalization, mixed case required", 2}}));
  B = Scan_Tokens("p", "pragma Elaborate_Body", 2);
  Style::Check_Pragma_Name();
  EXPECT_EQ(Recorded(B), V{});

  // Only abs has been scanned; the check looks at the character after it, the parenthesis at
  // offset 3.
  B = Scan_Tokens("t", "abs(x)", 1);
  Style::Check_Abs_Not();
  EXPECT_EQ(Recorded(B), (V{{"(style) space required", 3}}));
  B = Scan_Tokens("t", "- x", 1);
  Style::Check_Unary_Plus_Or_Minus();
  EXPECT_EQ(Recorded(B), (V{{"(style) space not allowed", 1}}));

  // The text has no parentheses: the check does not look for them but reports at the position it
  // is given.
  B = Scan_Tokens("x", "x", 1);
  Style::Check_Xtra_Parens(B);
  EXPECT_EQ(Recorded(B), (V{{"(style) redundant parentheses", 0}}));
  B = Scan_Tokens("e", "end; x", 3);
  Style::No_End_Name(Types::Empty);
  EXPECT_EQ(Recorded(B), (V{{"(style) `END &` required", 3}}));
  EXPECT_TRUE(Style::Mode_In_Check() == false);
}

TEST_F(Stylesw_Test, BooleanOperators) {
  using Sinfo::Node_Kind;
  Set_Style_Check_Options("B");
  auto Leaf = [](Node_Kind K) { return Atree::New_Node(K, 5); };
  // Operands go into fields 2 and 3. The operator sits at position 3 and its leaves at 5, so the
  // Loc tested below identifies the operator.
  auto Op = [](Node_Kind K, Types::Node_Id L, Types::Node_Id R) {
    const auto N = Atree::New_Node(K, 3);
    Atree::Unchecked_Access::Set_Field(N, 2, L);
    Atree::Unchecked_Access::Set_Field(N, 3, R);
    Atree::Set_Comes_From_Source(N, true);
    return N;
  };
  const auto Typ = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 0);
  // Both operands are plain names, so AND is accepted as it stands.
  const auto Plain = Op(Node_Kind::N_Op_And, Leaf(Node_Kind::N_Identifier),
                        Leaf(Node_Kind::N_Expanded_Name));
  Style::Check_Boolean_Operator(Plain);
  EXPECT_TRUE(Scan_Test::Messages().empty());

  // An operand that is not a simple name makes the short-circuit form required.
  const auto Call = Atree::New_Node(Node_Kind::N_Unused_At_Start, 9);
  const auto Mixed = Op(Node_Kind::N_Op_Or, Leaf(Node_Kind::N_Identifier), Call);
  Atree::Unchecked_Access::Set_Field(Mixed, 5, Typ);
  Style::Check_Boolean_Operator(Mixed);
  ASSERT_EQ(Scan_Test::Messages().size(), 1u);
  EXPECT_EQ(Scan_Test::Messages()[0].Text, "(style) `OR ELSE` required");
  EXPECT_EQ(Scan_Test::Messages()[0].Loc, 3);

  Scan_Test::Messages().clear();
  // Typ is reached through field 5 of the operator. On a modular type OR works on bits and has no
  // short-circuit form, so the same node now passes.
  Einfo::Set_Ekind(Typ, Einfo::Entity_Kind::E_Modular_Integer_Type);
  Style::Check_Boolean_Operator(Mixed);
  EXPECT_TRUE(Scan_Test::Messages().empty());
}

}  // namespace
