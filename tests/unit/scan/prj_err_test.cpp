// The project-file scanner instance: string literals become names, and
// lexical errors go to the message table.

#include <gtest/gtest.h>

#include "core/namet.hpp"
#include "core/stringt.hpp"
#include "project/model/prj_err.hpp"
#include "scan/erroutc.hpp"
#include "scan/errutil.hpp"
#include "scan/scans.hpp"
#include "scan/sinput.hpp"
#include "scan_test_support.hpp"
#include "tree/atree.hpp"

namespace {

using namespace Scans;

class Prj_Err_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Scan_Test::Reset_Switches();
    // Starts each test with fresh error state, which the tests rely on when they compare
    // Total_Errors_Detected with absolute counts.
    Errutil::Initialize();
  }
  void TearDown() override {
    // Unlinks the messages this test produced, so that code walking the list from its head finds
    // none afterwards.
    Erroutc::First_Error_Msg = Erroutc::No_Error_Msg;
    Scan_Test::Reset_Switches();
  }
};

TEST_F(Prj_Err_Test, StringLiteralsGetNames) {
  const auto X = Scan_Test::Load_Text("for Main use (\"and\", \"main.adb\") & 'x';");
  Prj::Err::Scanner::Initialize_Scanner(X);
  std::vector<std::string> Strings;
  do {
    Prj::Err::Scanner::Scan();
    // Token_Name belongs to the token just scanned, so the text is copied out before the next
    // Scan.
    if (Token == Tok_String_Literal) Strings.push_back(Namet::Get_Name_String(Token_Name));
    // In Ada "and" in quotes can name an operator. Here it must arrive as a plain string literal,
    // like any other quoted text.
    EXPECT_NE(Token, Tok_Operator_Symbol);
  } while (Token != Tok_EOF);
  EXPECT_EQ(Strings, (std::vector<std::string>{"and", "main.adb"}));
  EXPECT_EQ(Atree::Total_Errors_Detected, 0);
}

// Sets the token state by hand and calls Post_Scan directly, without a source text, to show that
// an identifier and its name pass through unchanged.
TEST_F(Prj_Err_Test, PostScanLeavesOtherTokens) {
  Token = Tok_Identifier;
  Token_Name = Namet::Name_Find("ident");
  Prj::Err::Post_Scan();
  EXPECT_EQ(Token, Tok_Identifier);
  // Name_Find gives the same id for the same spelling, so comparing ids is enough.
  EXPECT_EQ(Token_Name, Namet::Name_Find("ident"));
}

TEST_F(Prj_Err_Test, LexicalErrorsAreReported) {
  const auto X = Scan_Test::Load_Text("project P is\n   for X use \"abc;\nend P;\n");
  Prj::Err::Scanner::Initialize_Scanner(X);
  do {
    Prj::Err::Scanner::Scan();
  } while (Token != Tok_EOF);
  EXPECT_EQ(Atree::Total_Errors_Detected, 1);
  const auto &M = Erroutc::Errors[Erroutc::First_Error_Msg];
  EXPECT_EQ(*M.Text, "missing string quote");
  EXPECT_EQ(M.Line, 2);
  // Three blanks, "for X use " and the four characters "abc with its opening quote fill columns 1
  // to 17 of the second line.
  EXPECT_EQ(M.Col, 18);  // the semicolon is left as a token
}

}  // namespace

namespace {

TEST_F(Prj_Err_Test, WideAndLongStringLiterals) {
  // The quotes inside the bracket sequence do not end the first literal. The second one holds 5000
  // characters, more than a name made from a literal keeps.
  const auto X = Scan_Test::Load_Text("\"a[\"0416\"]b\" \"" + std::string(5000, 'x') + "\"");
  Prj::Err::Scanner::Initialize_Scanner(X);
  Prj::Err::Scanner::Scan();
  EXPECT_EQ(Token, Tok_String_Literal);
  // The wide character stays in bracket notation in the name, and the enclosing quotes are
  // dropped.
  EXPECT_EQ(Namet::Get_Name_String(Token_Name), "a[\"0416\"]b");
  EXPECT_EQ(Atree::Total_Errors_Detected, 0);
  Prj::Err::Scanner::Scan();
  EXPECT_EQ(Token, Tok_String_Literal);
  // The excess is cut off: of 5000 characters 4096 remain, with one error, and the token is still
  // a string literal.
  EXPECT_EQ(Namet::Length_Of_Name(Token_Name), 4096);
  EXPECT_EQ(Atree::Total_Errors_Detected, 1);
  // Cur_Msg is the latest message, here the only one, as the first literal raised none.
  EXPECT_EQ(*Erroutc::Errors[Erroutc::Cur_Msg].Text, "string literal too long");
}

}  // namespace
