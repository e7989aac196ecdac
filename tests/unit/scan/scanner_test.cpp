// The scanner: token streams with their positions, the names and values
// of literals, and the lexical messages at their exact positions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "scan/scans.hpp"
#include "scan/scng.hpp"
#include "scan/sinput.hpp"
#include "scan_test_support.hpp"
#include "token_stream.hpp"

namespace {

using namespace Scans;
using Scanner = Scng::Generic<Scan_Test::Recording_Formals>;

using Scan_Test::Base;
using Scan_Test::Msg;
using Scan_Test::Start;
using Scan_Test::Tok;
using Scan_Test::Tokens_Of;

// Hides the reference-returning Scan_Test::Messages() within this file. The result is a separate
// list whose positions count from the start of the text, so it suits comparison; clearing the log
// has to go through Scan_Test::Messages().
std::vector<Msg> Messages() { return Scan_Test::Messages_In_Text(); }

// Resets the switches on both sides of a test, so that neither a preceding suite nor a following
// one sees changed settings. Sinput is not initialized again here, so texts of successive tests
// land at growing addresses; that is why positions are compared relative to the start of the text.
class Scanner_Test : public ::testing::Test {
 protected:
  void SetUp() override { Scan_Test::Reset_Switches(); }
  void TearDown() override {
    Scan_Test::Reset_Switches();
    // These three settings belong to the scanner instance and are not covered by Reset_Switches.
    // Left on, they would add tokens to the streams of later tests.
    Scanner::Set_Comment_As_Token(false);
    Scanner::Set_End_Of_Line_As_Token(false);
    Scanner::Reset_Special_Characters();
  }
};

// One text with the full token list it must give, the closing Tok_EOF included, and the messages
// in the order they are posted. Text is a C string, so a case cannot contain a null character.
struct Case {
  const char *Text;
  std::vector<Tok> Tokens;
  std::vector<Msg> Msgs;
};

// Offsets count characters from 0. In "a  : =  b" the colon at 3 and the equal sign at 5 become
// one token at 3, and the space at 4 is reported. In "a :-- b" the hyphens open a comment instead
// of forming ":-", so b vanishes and the end is at 7. "12abc" splits into a literal at 0 and an
// identifier at 2, while "1Ex" is a single identifier. A \x1a inside the text is passed over
// silently: in "a\x1a b" the b is still found at 3.
TEST_F(Scanner_Test, TokenStreams) {
  // Most faulty inputs here still yield a usable token, which pins down the recovery as well as
  // the message: "a && b" gives Tok_And, and "[x]" gives parentheses. A '#' is treated by its
  // place: at the start of a line the whole line is dropped, so in "#if x\ny" the first token is y
  // at 6, but in "a # b" just the character is skipped.
  const Case Cases[] = {
      {"a  :=  b", {{Tok_Identifier, 0}, {Tok_Colon_Equal, 3}, {Tok_Identifier, 7}, {Tok_EOF, 8}}, {}},
      {"a  : =  b",
       {{Tok_Identifier, 0}, {Tok_Colon_Equal, 3}, {Tok_Identifier, 8}, {Tok_EOF, 9}},
       {{"no space allowed here", 4}}},
      {"a :- b", {{Tok_Identifier, 0}, {Tok_Colon_Equal, 2}, {Tok_Identifier, 5}, {Tok_EOF, 6}},
       {{":- should be :=", 2}}},
      {"a :-- b", {{Tok_Identifier, 0}, {Tok_Colon, 2}, {Tok_EOF, 7}}, {}},
      {"x**2 /= y", {{Tok_Identifier, 0}, {Tok_Double_Asterisk, 1}, {Tok_Integer_Literal, 3},
                     {Tok_Not_Equal, 5}, {Tok_Identifier, 8}, {Tok_EOF, 9}}, {}},
      {"<> << >> <= >= => ..",
       {{Tok_Box, 0}, {Tok_Less_Less, 3}, {Tok_Greater_Greater, 6}, {Tok_Less_Equal, 9},
        {Tok_Greater_Equal, 12}, {Tok_Arrow, 15}, {Tok_Dot_Dot, 18}, {Tok_EOF, 20}}, {}},
      {"a && b", {{Tok_Identifier, 0}, {Tok_And, 2}, {Tok_Identifier, 5}, {Tok_EOF, 6}},
       {{"'&'& should be `AND THEN`", 2}}},
      {"a || b", {{Tok_Identifier, 0}, {Tok_Or, 2}, {Tok_Identifier, 5}, {Tok_EOF, 6}},
       {{"\"'|'|\" should be `OR ELSE`", 2}}},
      {"a != b", {{Tok_Identifier, 0}, {Tok_Not_Equal, 2}, {Tok_Identifier, 5}, {Tok_EOF, 6}},
       {{"'!= should be /=", 2}}},
      {"a ! b", {{Tok_Identifier, 0}, {Tok_Vertical_Bar, 2}, {Tok_Identifier, 4}, {Tok_EOF, 5}}, {}},
      {"a == b", {{Tok_Identifier, 0}, {Tok_Equal, 2}, {Tok_Identifier, 5}, {Tok_EOF, 6}},
       {{"== should be =", 2}}},
      {"a -> b", {{Tok_Identifier, 0}, {Tok_Arrow, 2}, {Tok_Identifier, 5}, {Tok_EOF, 6}},
       {{"invalid token", 2}}},
      {"[x] {y}",
       {{Tok_Left_Paren, 0}, {Tok_Identifier, 1}, {Tok_Right_Paren, 2}, {Tok_Left_Paren, 4},
        {Tok_Identifier, 5}, {Tok_Right_Paren, 6}, {Tok_EOF, 7}},
       {{"illegal character, replaced by \"(\"", 0}, {"illegal character, replaced by \")\"", 2},
        {"illegal character, replaced by \"(\"", 4}, {"illegal character, replaced by \")\"", 6}}},
      {"x .5", {{Tok_Identifier, 0}, {Tok_Integer_Literal, 3}, {Tok_EOF, 4}},
       {{"numeric literal cannot start with point", 2}}},
      {"a @ b", {{Tok_Identifier, 0}, {Tok_Identifier, 4}, {Tok_EOF, 5}},
       {{"target_name is an Ada 2020 feature", 2}}},
      {"a \x01 b", {{Tok_Identifier, 0}, {Tok_Identifier, 4}, {Tok_EOF, 5}},
       {{"illegal character", 2}}},
      {"_ab", {{Tok_Identifier, 0}, {Tok_EOF, 3}}, {{"identifier cannot start with underline", 0}}},
      {"Foo__Bar ab_", {{Tok_Identifier, 0}, {Tok_Identifier, 9}, {Tok_EOF, 12}},
       {{"two consecutive underlines not permitted", 4}, {"identifier cannot end with underline", 11}}},
      {"1E5 1Ex", {{Tok_Integer_Literal, 0}, {Tok_Identifier, 4}, {Tok_EOF, 7}},
       {{"identifier may not start with digit", 4}}},
      {"12abc", {{Tok_Integer_Literal, 0}, {Tok_Identifier, 2}, {Tok_EOF, 5}},
       {{"delimiter required between literal and identifier", 2}}},
      {"1..5", {{Tok_Integer_Literal, 0}, {Tok_Dot_Dot, 1}, {Tok_Integer_Literal, 3}, {Tok_EOF, 4}}, {}},
      {"a\x1a b", {{Tok_Identifier, 0}, {Tok_Identifier, 3}, {Tok_EOF, 4}}, {}},
      {"#if x\ny", {{Tok_Identifier, 6}, {Tok_EOF, 7}},
       {{"preprocessor directive ignored, preprocessor not active", 0}}},
      {"a # b", {{Tok_Identifier, 0}, {Tok_Identifier, 4}, {Tok_EOF, 5}}, {{"illegal character", 2}}},
      {"-- comment\nx", {{Tok_Identifier, 11}, {Tok_EOF, 12}}, {}},
      {"x -- a\x01z\n", {{Tok_Identifier, 0}, {Tok_EOF, 9}}, {{"illegal character", 6}}},
      {"f (x'Size)", {{Tok_Identifier, 0}, {Tok_Left_Paren, 2}, {Tok_Identifier, 3},
                      {Tok_Apostrophe, 4}, {Tok_Identifier, 5}, {Tok_Right_Paren, 9}, {Tok_EOF, 10}}, {}},
      {"(a, b); c|d", {{Tok_Left_Paren, 0}, {Tok_Identifier, 1}, {Tok_Comma, 2}, {Tok_Identifier, 4},
                       {Tok_Right_Paren, 5}, {Tok_Semicolon, 6}, {Tok_Identifier, 8},
                       {Tok_Vertical_Bar, 9}, {Tok_Identifier, 10}, {Tok_EOF, 11}}, {}},
      {"package P is", {{Tok_Package, 0}, {Tok_Identifier, 8}, {Tok_Is, 10}, {Tok_EOF, 12}}, {}},
  };
  for (const Case &C : Cases) {
    // The log is cumulative, so it is emptied per case. The token check must stay ahead of the
    // message check, because Tokens_Of does the scan that posts the messages.
    Scan_Test::Messages().clear();
    EXPECT_EQ(Tokens_Of(C.Text), C.Tokens) << C.Text;
    EXPECT_EQ(Messages(), C.Msgs) << C.Text;
  }
}

TEST_F(Scanner_Test, IdentifierNames) {
  // Upper and lower case fold together, and a doubled underline is stored as one, so the first two
  // identifiers get the same name. The byte \xC9 is a capital letter in Latin-1; it folds to E9
  // and is stored as "Ue9".
  Start("Foo_Bar Foo__Bar \xC9t\xC9");
  Scanner::Scan();
  EXPECT_EQ(Namet::Get_Name_String(Token_Name), "foo_bar");
  Scanner::Scan();
  EXPECT_EQ(Namet::Get_Name_String(Token_Name), "foo_bar");
  Scanner::Scan();
  EXPECT_EQ(Namet::Get_Name_String(Token_Name), "Ue9tUe9");
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_EOF);
  // Three identifiers were scanned, so the count shows that the end of the text did not call
  // Post_Scan.
  EXPECT_EQ(Scan_Test::Post_Scan_Count(), 3);
}

TEST_F(Scanner_Test, ReservedWordsLeaveNoName) {
  // Reserved words are matched without regard to case, and Token_Name is No_Name afterwards. The
  // count of 0 below shows that Post_Scan is not called for them.
  Start("begin Begin");
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_Begin);
  EXPECT_EQ(Token_Name, Types::No_Name);
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_Begin);
  EXPECT_EQ(Scan_Test::Post_Scan_Count(), 0);
  // Only reserved in the version in force.
  Opt::Ada_Version = Opt::Ada_Version_Type::Ada_95;
  // This word became reserved in Ada 2005, so under Ada 95 it must come back as an ordinary
  // identifier.
  Start("interface");
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_Identifier);
}

TEST_F(Scanner_Test, WideIdentifiers) {
  // Wide letters fold to upper case, the opposite of the Latin-1 letters: U+0436 is stored as
  // "W0416". The form of the stored name depends on the code and not on the notation, so
  // [\"00E9\"] gives the short "Ue9" just as the single byte does.
  Start("[\"0436\"]x x[\"0416\"] x[\"00E9\"]");
  Scanner::Scan();
  EXPECT_EQ(Namet::Get_Name_String(Token_Name), "W0416x");
  Scanner::Scan();
  EXPECT_EQ(Namet::Get_Name_String(Token_Name), "xW0416");
  Scanner::Scan();
  EXPECT_EQ(Namet::Get_Name_String(Token_Name), "xUe9");
  EXPECT_TRUE(Scan_Test::Messages().empty());

  // Before Ada 2005 a wide letter is reported.
  Opt::Ada_Version = Opt::Ada_Version_Type::Ada_95;
  Scan_Test::Messages().clear();
  Start("ab[\"0416\"]");
  Scanner::Scan();
  // Offset 2 is the opening bracket: the message points at the start of the wide character, after
  // "ab".
  EXPECT_EQ(Messages(), (std::vector<Msg>{{"wide character not allowed in identifier", 2}}));
}

// The brackets notation takes eight characters, so in the first case the a is at 8 and the end at
// 9. Punctuation, a mark or a digit is reported but still starts the identifier, which gives one
// token at 0. The symbol U+2200 is reported and skipped, and the no-break space U+00A0 acts as a
// blank without a message.
TEST_F(Scanner_Test, WideCharactersAtTokenStart) {
  // Connector punctuation U+203F, a mark U+0301, a digit U+0661, a symbol.
  const Case Cases[] = {
      {"[\"203F\"]a", {{Tok_Identifier, 0}, {Tok_EOF, 9}},
       {{"identifier cannot start with punctuation", 0}}},
      {"[\"0301\"]a", {{Tok_Identifier, 0}, {Tok_EOF, 9}},
       {{"identifier cannot start with mark character", 0}}},
      {"[\"0661\"]a", {{Tok_Identifier, 0}, {Tok_EOF, 9}},
       {{"identifier cannot start with digit character", 0}}},
      {"[\"2200\"] a", {{Tok_Identifier, 9}, {Tok_EOF, 10}}, {{"illegal wide character", 0}}},
      {"[\"00A0\"]a", {{Tok_Identifier, 8}, {Tok_EOF, 9}}, {}},
      // A broken sequence just before the end still ends at the end.
      {"x [\"", {{Tok_Identifier, 0}, {Tok_EOF, 4}}, {{"illegal wide character", 2}}},
  };
  for (const Case &C : Cases) {
    Scan_Test::Messages().clear();
    EXPECT_EQ(Tokens_Of(C.Text), C.Tokens) << C.Text;
    EXPECT_EQ(Messages(), C.Msgs) << C.Text;
  }
}

TEST_F(Scanner_Test, Utf8Identifiers) {
  Opt::Wide_Character_Encoding_Method = Widechar::WCEM_UTF8;
  Opt::Upper_Half_Encoding = true;
  // \xD0\xB6 is U+0436 and \xD0\x96 is its capital U+0416, so both words must give the same name.
  Start("\xD0\xB6uk \xD0\x96uk");
  Scanner::Scan();
  const Types::Name_Id First = Token_Name;
  EXPECT_EQ(Namet::Get_Name_String(First), "W0416uk");
  Scanner::Scan();
  EXPECT_EQ(Token_Name, First);
  // The first word takes 2 + 2 = 4 bytes and the space is at 4. Positions count bytes, not
  // characters, hence 5.
  EXPECT_EQ(Token_Ptr - Base, 5);
}

// An identifier must fit the name buffer: one that does not is reported at
// its start, entered cut after its last whole character, and the scan goes
// on after it.
TEST_F(Scanner_Test, IdentifiersLongerThanTheNameBuffer) {
  // Exactly the longest name that fits; one more character has to be cut.
  const std::string A(4096, 'a');
  struct Long_Case {
    std::string Text;
    std::size_t Name_Length;  // of the name entered
    bool Cut;
  };
  // The limit applies to the stored form and not to the source text. 4093 letters and an
  // upper-half character need 4093 + 3 = 4096 places and fit; with 4094 letters it would be 4097,
  // so the character is dropped whole and the name stays at 4094. For the wide character the same
  // border lies between 4091 + 5 and 4092 + 5.
  const Long_Case Cases[] = {
      {A, 4096, false},
      {A + "B", 4096, true},
      {"X" + A, 4096, true},
      {"9" + A, 4096, true},
      {"_" + A, 4096, true},
      {A.substr(0, 4090) + "_" + A, 4096, true},
      // An upper-half character takes three places ("Ue9"): stored whole
      // or not at all.
      {A.substr(0, 4093) + "\xE9", 4096, false},
      {A.substr(0, 4094) + "\xE9", 4094, true},
      // So does a wide character (five places, "W0416").
      {A.substr(0, 4091) + "[\"0416\"]", 4096, false},
      {A.substr(0, 4092) + "[\"0416\"]", 4092, true},
  };
  for (const Long_Case &C : Cases) {
    Scan_Test::Messages().clear();
    // The trailing b proves that the scan resumes behind the whole long identifier and not at the
    // place where the name was cut.
    Start(C.Text + " b");
    Scanner::Scan();
    // The length serves as the label of a failure, since the text itself would print thousands of
    // characters.
    EXPECT_EQ(Token, Tok_Identifier) << C.Text.size();
    EXPECT_EQ(Namet::Length_Of_Name(Token_Name), static_cast<Types::Nat>(C.Name_Length))
        << C.Text.size();
    EXPECT_EQ(Token_Name_Cut, C.Cut) << C.Text.size();
    std::vector<Msg> Expected;
    // The order matters in the comparison: a bad first character is reported before the excess
    // length. Both messages point at offset 0.
    if (C.Text[0] == '9') Expected.push_back({"identifier may not start with digit", 0});
    if (C.Text[0] == '_') Expected.push_back({"identifier cannot start with underline", 0});
    if (C.Cut) Expected.push_back({"identifier too long", 0});
    EXPECT_EQ(Messages(), Expected) << C.Text.size();
    Scanner::Scan();
    EXPECT_EQ(Token, Tok_Identifier);
    EXPECT_EQ(Namet::Get_Name_String(Token_Name), "b");
    // The flag describes the latest identifier, so a short one after a cut one must clear it.
    EXPECT_FALSE(Token_Name_Cut);
  }
  // The cut name is the buffer's first characters, so the same long
  // identifier gives the same name each time.
  Scan_Test::Messages().clear();
  Start(A + "xyz " + A + "xyz");
  Scanner::Scan();
  const Types::Name_Id First = Token_Name;
  EXPECT_EQ(Namet::Get_Name_String(First), A);
  Scanner::Scan();
  EXPECT_EQ(Token_Name, First);
  // The second identifier starts at 4096 + 3 + 1 = 4100, after the first one and the space.
  EXPECT_EQ(Messages(), (std::vector<Msg>{{"identifier too long", 0},
                                          {"identifier too long", 4100}}));
}

TEST_F(Scanner_Test, CommentsAndLineEndsAsTokens) {
  Scanner::Set_Comment_As_Token(true);
  Scanner::Set_End_Of_Line_As_Token(true);
  // Offsets: the comment is at 0, its line end at 3, a at 4, LF at 5, FF at 6, b at 7, CR at 8, c
  // at 9, CR LF at 10 and 11. The form feed gives no line end token, and CR LF gives a single one,
  // at 10.
  Start("--x\na\n\fb\rc\r\n");
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_Comment);
  EXPECT_EQ(Token_Ptr - Base, 0);
  // The comment's name leaves out the two hyphens.
  EXPECT_EQ(Namet::Get_Name_String(Comment_Id), "x");
  const std::vector<Tok> Rest = {{Tok_End_Of_Line, 3}, {Tok_Identifier, 4}, {Tok_End_Of_Line, 5},
                                 {Tok_Identifier, 7}, {Tok_End_Of_Line, 8}, {Tok_Identifier, 9},
                                 {Tok_End_Of_Line, 10}, {Tok_EOF, 12}};
  std::vector<Tok> Got;
  // The loop records the token before testing it, so Tok_EOF with its position is part of the
  // comparison.
  do {
    Scanner::Scan();
    Got.push_back(Tok{Token, Token_Ptr - Base});
  } while (Token != Tok_EOF);
  EXPECT_EQ(Got, Rest);
}

TEST_F(Scanner_Test, EndOfFileRepeats) {
  Start("x");
  Scanner::Scan();
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_EOF);
  // Scanning at the end must not move the pointer. If it did, a further call would read beyond the
  // end-of-file character.
  const Types::Source_Ptr At = Scan_Ptr;
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_EOF);
  EXPECT_EQ(Scan_Ptr, At);
}

TEST_F(Scanner_Test, SpecialCharacters) {
  // While '#' is registered it comes back as Tok_Special, even at the start of a line. After the
  // reset the same character is again taken as the start of a preprocessor line, which is reported
  // and dropped, so the next token is the x on the following line.
  Scanner::Set_Special_Character('#');
  Scanner::Set_Special_Character('A');  // not one of the specials: ignored
  Start("#x A");
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_Special);
  EXPECT_EQ(Special_Character, '#');
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_Identifier);
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_Identifier);
  Scanner::Reset_Special_Characters();
  Start("#else\nx");
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_Identifier);
  EXPECT_EQ(Messages(),
            (std::vector<Msg>{{"preprocessor directive ignored, preprocessor not active", 0}}));
}

TEST_F(Scanner_Test, StartColumn) {
  // Start_Column counts from 0, with a tab stop every 8 columns. On the first line the tab leads
  // to 8 and two blanks to 10, with x at offset 3. On the second line the tab after two blanks
  // leads to 8 as well. The first checks come before a Scan because Start already leaves the
  // column of the first line set.
  Start("\t  x\n  \ty");
  EXPECT_EQ(Start_Column, 10);
  EXPECT_EQ(First_Non_Blank_Location - Base, 3);
  Scanner::Scan();
  Scanner::Scan();
  EXPECT_EQ(Start_Column, 8);
  EXPECT_EQ(Current_Line_Start - Base, 5);
}

TEST_F(Scanner_Test, LineLengthLimits) {
  // An identifier, then a comment up to N characters: the line holds no
  // identifier too long for the name buffer.
  const auto Line_Of = [](int N) {
    // "x --" has four characters, so N - 4 more make a line of N characters, the terminator not
    // counted.
    return "x --" + std::string(static_cast<std::size_t>(N - 4), 'x') + "\n";
  };
  // The border lies between 32765, which passes, and 32766, which ends the scan with an exception.
  // The x comes back normally in each run; the error arises in the second Scan, which has to pass
  // over the comment.
  Start(Line_Of(32765));
  Scanner::Scan();
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_EOF);
  EXPECT_TRUE(Messages().empty());

  Start(Line_Of(32766));
  Scanner::Scan();
  EXPECT_THROW(Scanner::Scan(), Types::Unrecoverable_Error);
  EXPECT_EQ(Messages(), (std::vector<Msg>{{"this line is longer than 32766 characters", 0}}));

  Scan_Test::Messages().clear();
  Start(Line_Of(32767));
  Scanner::Scan();
  EXPECT_THROW(Scanner::Scan(), Types::Unrecoverable_Error);
  // One character further, a message at the place where the limit is crossed comes ahead of the
  // one for the line as a whole, which points at its start.
  EXPECT_EQ(Messages(), (std::vector<Msg>{{"this line is too long", 32766},
                                          {"this line is longer than 32766 characters", 0}}));
}

TEST_F(Scanner_Test, SaveAndRestore) {
  Start("a b c d e f g h i j k l m n");
  Scanner::Scan();
  Saved_Scan_State S;
  Save_Scan_State(S);
  const auto Tok0 = Token;
  const auto Ptr0 = Token_Ptr;
  const auto Scan0 = Scan_Ptr;
  const auto Sum0 = Checksum;
  const auto Name0 = Token_Name;
  // Goes from a to k, so that the saved values differ clearly from the current ones.
  for (int J = 0; J < 10; ++J) Scanner::Scan();
  // Without this check the comparison after the restore could succeed merely because the checksum
  // had not changed.
  EXPECT_NE(Checksum, Sum0);
  Restore_Scan_State(S);
  EXPECT_EQ(Token, Tok0);
  EXPECT_EQ(Token_Ptr, Ptr0);
  EXPECT_EQ(Scan_Ptr, Scan0);
  EXPECT_EQ(Checksum, Sum0);
  EXPECT_EQ(Token_Name, Name0);
  // The scan must continue right behind a, with b; without the restored pointer it would give l.
  Scanner::Scan();
  EXPECT_EQ(Namet::Get_Name_String(Token_Name), "b");
}

TEST_F(Scanner_Test, Keywords) {
  Initialize_Ada_Keywords();
  EXPECT_EQ(Namet::Get_Name_Table_Byte(Namet::Name_Find("abort")), 64);
  EXPECT_EQ(Namet::Get_Name_Table_Byte(Namet::Name_Find("raise")), 19);
  EXPECT_EQ(Namet::Get_Name_Table_Byte(Namet::Name_Find("some")), 60);
  // Name_Find gives the same id for the same spelling, so comparing ids compares the names.
  EXPECT_EQ(Keyword_Name(Tok_Abort), Namet::Name_Find("abort"));
  EXPECT_EQ(Keyword_Name(Tok_Synchronized), Namet::Name_Find("synchronized"));
}

// ---------------------------------------------------------------------------
// Literals

TEST_F(Scanner_Test, NumericValues) {
  // A Value of 0 means that the number is not compared here: 123456789012 does not fit an int and
  // is checked through its image further down. The exponent of a based literal applies to its
  // base, so 2#1010#E2 is 10 * 2 ** 2 = 40.
  struct Num { const char *Text; Token_Type Kind; int Value; };
  const Num Cases[] = {
      {"16#FF#", Tok_Integer_Literal, 255}, {"16:ff:", Tok_Integer_Literal, 255},
      {"1_000", Tok_Integer_Literal, 1000}, {"1E2", Tok_Integer_Literal, 100},
      {"2#1010#E2", Tok_Integer_Literal, 40}, {"123456789012", Tok_Integer_Literal, 0},
  };
  for (const Num &C : Cases) {
    Start(C.Text);
    Scanner::Scan();
    EXPECT_EQ(Token, C.Kind) << C.Text;
    if (C.Value != 0) {
      EXPECT_EQ(Uintp::UI_To_Int(Int_Literal_Value), C.Value) << C.Text;
    }
  }
  Start("16:ff:");
  Scanner::Scan();
  EXPECT_TRUE(Based_Literal_Uses_Colon);
  Start("123456789012");
  Scanner::Scan();
  EXPECT_EQ(Uintp::UI_Image(Int_Literal_Value, Uintp::UI_Format::Decimal), "123456789012");
  // An exponent too large to evaluate leaves No_Uint as the value, whereas 2E10000 must still be
  // computed.
  Start("1E999999999 2E10000");
  Scanner::Scan();
  EXPECT_EQ(Int_Literal_Value, Uintp::No_Uint);
  Scanner::Scan();
  EXPECT_NE(Int_Literal_Value, Uintp::No_Uint);
  // A colon may also delimit a based literal, as in 16:ff:, so the scanner has to notice that here
  // it belongs to ":=" and leave it for the next token.
  Start("10:=");
  Scanner::Scan();
  EXPECT_EQ(Uintp::UI_To_Int(Int_Literal_Value), 10);
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_Colon_Equal);
}

TEST_F(Scanner_Test, RealValues) {
  // The values are 3/2, 150 and 8/16 = 1/2. UR_Eq compares values, so the test does not depend on
  // the numerator and denominator a literal is stored with.
  Start("1.5 1.5E2 16#0.8#");
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_Real_Literal);
  EXPECT_TRUE(Urealp::UR_Eq(Real_Literal_Value,
                            Urealp::UR_From_Components(Uintp::UI_From_Int(3), Uintp::UI_From_Int(2))));
  Scanner::Scan();
  EXPECT_TRUE(Urealp::UR_Eq(Real_Literal_Value,
                            Urealp::UR_From_Components(Uintp::UI_From_Int(150), Uintp::UI_From_Int(1))));
  Scanner::Scan();
  EXPECT_TRUE(Urealp::UR_Eq(Real_Literal_Value,
                            Urealp::UR_From_Components(Uintp::UI_From_Int(1), Uintp::UI_From_Int(2))));
}

// Each faulty literal still gives one numeric token, so a parser could go on. The position is that
// of the offending character where there is one: in "2#102#" the digit 2 at offset 4, in "1.2.3"
// the second point at 3. An unsuitable base is reported at the start of the literal.
TEST_F(Scanner_Test, NumericMessages) {
  const Case Cases[] = {
      {"1E-2", {{Tok_Integer_Literal, 0}, {Tok_EOF, 4}},
       {{"negative exponent not allowed for integer literal", 2}}},
      {"2#102#", {{Tok_Integer_Literal, 0}, {Tok_EOF, 6}}, {{"digit '>= base", 4}}},
      {"17#1#", {{Tok_Integer_Literal, 0}, {Tok_EOF, 5}}, {{"base not 2-16", 0}}},
      {"1__0", {{Tok_Integer_Literal, 0}, {Tok_EOF, 4}},
       {{"two consecutive underlines not permitted", 2}}},
      {"1_ ", {{Tok_Integer_Literal, 0}, {Tok_EOF, 3}}, {{"digit expected", 2}}},
      {"1.2.3", {{Tok_Real_Literal, 0}, {Tok_EOF, 5}}, {{"duplicate point ignored", 3}}},
      {"1. ", {{Tok_Real_Literal, 0}, {Tok_EOF, 3}}, {{"real literal cannot end with point", 1}}},
      {"16#FF:", {{Tok_Integer_Literal, 0}, {Tok_EOF, 6}}, {{"based number delimiters must match", 5}}},
      {"16#FF ", {{Tok_Integer_Literal, 0}, {Tok_EOF, 6}}, {{"missing '#", 5}}},
      {"1.0E ", {{Tok_Real_Literal, 0}, {Tok_EOF, 5}}, {{"digit expected", 4}}},
  };
  for (const Case &C : Cases) {
    Scan_Test::Messages().clear();
    EXPECT_EQ(Tokens_Of(C.Text), C.Tokens) << C.Text;
    EXPECT_EQ(Messages(), C.Msgs) << C.Text;
  }
  Scan_Test::Messages().clear();
  Start("16#G#");
  Scanner::Scan();
  // Without a valid digit after the '#', the G draws two messages at the same offset: one for the
  // missing digit, one for a letter directly behind a literal.
  EXPECT_EQ(Messages(), (std::vector<Msg>{{"extended digit expected", 3},
                                          {"delimiter required between literal and identifier", 3}}));
}

// Reads the string of the latest literal, so it has to be called before another string is scanned.
// Positions in the string table start at 1, and an empty string skips the loop. The cast keeps one
// byte per character, which suits the narrow texts used here.
std::string String_Value() {
  std::string R;
  for (Types::Nat J = 1; J <= Stringt::String_Length(String_Literal_Id); ++J)
    R += static_cast<char>(Stringt::Get_String_Char(String_Literal_Id, J));
  return R;
}

TEST_F(Scanner_Test, StringLiterals) {
  // Four quotes are a literal holding one quote. A string that spells an operator becomes
  // Tok_Operator_Symbol with an "O" before the lower-case name, whatever its case; "a" is no
  // operator, so its Token_Name is Error_Name. Percent signs can replace the quotes.
  Start("\"\"\"\" \"and\" \"And\" \"a\" %x% \"\"");
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_String_Literal);
  EXPECT_EQ(String_Value(), "\"");
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_Operator_Symbol);
  EXPECT_EQ(Token_Name, Namet::Name_Find("Oand"));
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_Operator_Symbol);
  EXPECT_EQ(Token_Name, Namet::Name_Find("Oand"));
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_String_Literal);
  EXPECT_EQ(Token_Name, Types::Error_Name);
  Scanner::Scan();
  EXPECT_EQ(String_Value(), "x");
  Scanner::Scan();
  EXPECT_EQ(String_Value(), "");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(Scanner_Test, StringMessages) {
  // Without a closing quote the scanner has to choose an end. In the first case the string stops
  // before the comma at 8, so the rest of the call is scanned as usual. An apostrophe at the end
  // of the line is taken as a mistyped quote. Unsuitable characters inside a string are reported
  // and the literal goes on to its closing delimiter.
  const Case Cases[] = {
      {"f(x,\"abc, y);\nz",
       {{Tok_Identifier, 0}, {Tok_Left_Paren, 1}, {Tok_Identifier, 2}, {Tok_Comma, 3},
        {Tok_String_Literal, 4}, {Tok_Comma, 8}, {Tok_Identifier, 10}, {Tok_Right_Paren, 11},
        {Tok_Semicolon, 12}, {Tok_Identifier, 14}, {Tok_EOF, 15}},
       {{"missing string quote", 8}}},
      {"\"abc'\n", {{Tok_String_Literal, 0}, {Tok_EOF, 6}},
       {{"incorrect string terminator character", 4}}},
      {"\"ab", {{Tok_String_Literal, 0}, {Tok_EOF, 3}}, {{"missing string quote", 3}}},
      {"\"a\tb\"", {{Tok_String_Literal, 0}, {Tok_EOF, 5}}, {{"horizontal tab not allowed in string", 2}}},
      {"\"a\x01\"", {{Tok_String_Literal, 0}, {Tok_EOF, 4}},
       {{"control character not allowed in string", 2}}},
      {"%a\"b%", {{Tok_String_Literal, 0}, {Tok_EOF, 5}},
       {{"quote not allowed in percent delimited string", 2}}},
      {"\"[\"0085\"]\"", {{Tok_String_Literal, 0}, {Tok_EOF, 10}},
       {{"(Ada 2005) non-graphic character not permitted in string literal", 1}}},
  };
  for (const Case &C : Cases) {
    Scan_Test::Messages().clear();
    EXPECT_EQ(Tokens_Of(C.Text), C.Tokens) << C.Text;
    EXPECT_EQ(Messages(), C.Msgs) << C.Text;
  }
  Start("f(x,\"abc, y);\n");
  // The fifth token, after f, the parenthesis, x and the comma, is the unterminated string.
  for (int J = 0; J < 5; ++J) Scanner::Scan();
  EXPECT_EQ(String_Value(), "abc");
}

TEST_F(Scanner_Test, CharacterLiterals) {
  // The tokens are 'x', T, the apostrophe, Size, the semicolon and the second character literal.
  // After a name the apostrophe is an attribute tick and must not open a literal; after the
  // semicolon it does. This accounts for the number of Scan calls below.
  Start("'x' T'Size; '[\"0041\"]'");
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_Char_Literal);
  EXPECT_EQ(Character_Code, 120u);
  EXPECT_EQ(Namet::Get_Name_String(Token_Name), "Qx");
  Scanner::Scan();
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_Apostrophe);
  Scanner::Scan();
  Scanner::Scan();
  Scanner::Scan();
  EXPECT_EQ(Token, Tok_Char_Literal);
  EXPECT_EQ(Character_Code, 0x41u);

  // An apostrophe with several characters up to the next one is taken as a string in the wrong
  // quotes. After the reserved word range, an unclosed one is a plain apostrophe. In the last case
  // the wide character ends at 8, so the closing apostrophe is missed at 9, where x is then
  // scanned as a token of its own.
  const Case Cases[] = {
      {"'abc'", {{Tok_String_Literal, 0}, {Tok_EOF, 5}},
       {{"strings are delimited by double quote character", 0}}},
      {"range 'a", {{Tok_Range, 0}, {Tok_Apostrophe, 6}, {Tok_Identifier, 7}, {Tok_EOF, 8}}, {}},
      {"'\x01'", {{Tok_Char_Literal, 0}, {Tok_EOF, 3}}, {{"illegal character", 1}}},
      {"'[\"0041\"]x", {{Tok_Char_Literal, 0}, {Tok_Identifier, 9}, {Tok_EOF, 10}},
       {{"missing apostrophe", 9}}},
  };
  for (const Case &C : Cases) {
    Scan_Test::Messages().clear();
    EXPECT_EQ(Tokens_Of(C.Text), C.Tokens) << C.Text;
    EXPECT_EQ(Messages(), C.Msgs) << C.Text;
  }
}

}  // namespace

namespace {

TEST_F(Scanner_Test, WideLineTerminators) {
  Opt::Wide_Character_Encoding_Method = Widechar::WCEM_UTF8;
  Opt::Upper_Half_Encoding = true;
  EXPECT_EQ(Tokens_Of("a\xE2\x80\xA8" "b -- c\xE2\x80\xA9" "d"),
            (std::vector<Tok>{{Tok_Identifier, 0}, {Tok_Identifier, 4}, {Tok_Identifier, 13},
                              {Tok_EOF, 14}}));
  EXPECT_EQ(Sinput::Num_Source_Lines(Sinput::Current_Source_File), 3);
  EXPECT_EQ(Sinput::Get_Physical_Line_Number(Base + 13), 3);
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
