// Further lexical cases: wide punctuation inside identifiers, format
// characters, Ada 83 upper-half characters, unterminated strings and
// reserved words by language version.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "scan/ali_util_scanner.hpp"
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

// Returns a fresh vector for comparison with a case's expected list. The qualified
// Scan_Test::Messages() used below is a different function, whose result can be cleared.
std::vector<Msg> Messages() { return Scan_Test::Messages_In_Text(); }

// Language version and other switches are globals, so they are reset on both sides of each test. A
// version set inside one test then cannot decide how the next one scans.
class Review_Scanner_Test : public ::testing::Test {
 protected:
  void SetUp() override { Scan_Test::Reset_Switches(); }
  void TearDown() override { Scan_Test::Reset_Switches(); }
};

struct Case {
  const char *Text;
  Opt::Ada_Version_Type Version;
  // Each entry pairs a token kind with the zero-based offset of its first character. The list ends
  // with Tok_EOF, whose offset equals the length of the text.
  std::vector<Tok> Tokens;
  // Expected messages in order, each with the offset it points at. An empty list means that the
  // text must scan without any message.
  std::vector<Msg> Msgs;
};

TEST_F(Review_Scanner_Test, MoreLexicalCases) {
  using V = Opt::Ada_Version_Type;
  // A bracket sequence such as ["203F"] fills eight columns. In the second case it covers offsets
  // 2 to 9, so the offending underline is reported at 10. An unterminated string is cut back so
  // that later tokens survive: in the text starting "abc and then ); the literal stops at 4, where
  // the message points and the right parenthesis is scanned. In 10:=5 the colon could open a based
  // literal, but the equal sign after it makes it an assignment.
  const Case Cases[] = {
      {"ab_[\"203F\"]c", V::Ada_2012, {{Tok_Identifier, 0}, {Tok_EOF, 12}},
       {{"punctuation character cannot follow underline", 3}}},
      {"ab[\"203F\"]_c", V::Ada_2012, {{Tok_Identifier, 0}, {Tok_EOF, 12}},
       {{"underline cannot follow punctuation character", 10}}},
      {"ab[\"203F\"][\"203F\"]c", V::Ada_2012, {{Tok_Identifier, 0}, {Tok_EOF, 19}},
       {{"two consecutive punctuation characters not permitted", 10}}},
      {"ab[\"203F\"]", V::Ada_2012, {{Tok_Identifier, 0}, {Tok_EOF, 10}},
       {{"identifier cannot end with punctuation character", 2}}},
      {"ab[\"200B\"]c", V::Ada_2012, {{Tok_Identifier, 0}, {Tok_EOF, 11}},
       {{"identifier cannot contain other_format character", 2}}},
      {"ab[\"2200\"]c", V::Ada_2012, {{Tok_Identifier, 0}, {Tok_EOF, 11}},
       {{"invalid wide character in identifier", 2}}},
      {"\"\xE9\"", V::Ada_83, {{Tok_String_Literal, 0}, {Tok_EOF, 3}},
       {{"(Ada 83) upper half character not allowed", 1}}},
      {"'\xE9'", V::Ada_83, {{Tok_Char_Literal, 0}, {Tok_EOF, 3}}, {{"illegal character", 1}}},
      {"\"abc  &  \n", V::Ada_2012, {{Tok_String_Literal, 0}, {Tok_Ampersand, 6}, {Tok_EOF, 10}},
       {{"missing string quote", 4}}},
      {"\"abc);\n", V::Ada_2012,
       {{Tok_String_Literal, 0}, {Tok_Right_Paren, 4}, {Tok_Semicolon, 5}, {Tok_EOF, 7}},
       {{"missing string quote", 4}}},
      {"10:=5", V::Ada_2012,
       {{Tok_Integer_Literal, 0}, {Tok_Colon_Equal, 2}, {Tok_Integer_Literal, 4}, {Tok_EOF, 5}}, {}},
      {"2#1#e-1", V::Ada_2012, {{Tok_Integer_Literal, 0}, {Tok_EOF, 7}},
       {{"negative exponent not allowed for integer literal", 5}}},
      {"interface some", V::Ada_95, {{Tok_Identifier, 0}, {Tok_Identifier, 10}, {Tok_EOF, 14}}, {}},
      {"interface some", V::Ada_2005, {{Tok_Interface, 0}, {Tok_Identifier, 10}, {Tok_EOF, 14}}, {}},
      {"interface some", V::Ada_2012, {{Tok_Interface, 0}, {Tok_Some, 10}, {Tok_EOF, 14}}, {}},
      {"a @", V::Ada_2020, {{Tok_Identifier, 0}, {Tok_At_Sign, 2}, {Tok_EOF, 3}}, {}},
      {"'[\"0085\"]'", V::Ada_2012, {{Tok_Char_Literal, 0}, {Tok_EOF, 10}},
       {{"(Ada 2005) non-graphic character not permitted in character literal", 1}}},
  };
  for (const Case &C : Cases) {
    Scan_Test::Messages().clear();
    // Set before scanning, because Tokens_Of receives only the text. The same "interface some"
    // gives two identifiers in Ada 95, one reserved word in Ada 2005 and two in Ada 2012.
    Opt::Ada_Version = C.Version;
    EXPECT_EQ(Tokens_Of(C.Text), C.Tokens) << C.Text;
    // Must follow Tokens_Of, since the scan is what records the messages.
    EXPECT_EQ(Messages(), C.Msgs) << C.Text;
  }
}

// Scans the whole text and returns the checksum left in the shared scanner state. The value
// describes the full text only once end of file has been reached.
Types::Word Checksum_Of(std::string_view Text) {
  const Types::Source_File_Index X = Scan_Test::Load_Text(Text);
  Ali::Util::Scanner::Initialize_Scanner(X);
  // The test comes after the scan because Token is global and may still hold Tok_EOF from an
  // earlier call.
  do {
    Ali::Util::Scanner::Scan();
  } while (Scans::Token != Scans::Tok_EOF);
  return Scans::Checksum;
}

TEST_F(Review_Scanner_Test, ReportedDelimitersInTheChecksum) {
  // Each pair compares two scans with each other, so no checksum value is fixed here. Equality
  // shows that the extra delimiter adds nothing: "A != B" must sum like "A ! B", and "[X]" like
  // "X".
  const std::pair<const char *, const char *> Same[] = {
      {"A != B", "A ! B"},     {"A :- B", "A : B"},   {"A == B", "A = B"},
      {"A || B", "A | B"},     {"[X]", "X"},          {"A } B ]", "A B"},
      {"X .5", "X.5"},         {"A @ B", "A B"},      {"A < = B", "A < B"},
  };
  for (const auto &[A, B] : Same) EXPECT_EQ(Checksum_Of(A), Checksum_Of(B)) << A << " / " << B;
  // From here the at sign is a token of its own, as in the "a @" case above, so it must now change
  // the checksum that it left alone in the loop.
  Opt::Ada_Version = Opt::Ada_Version_Type::Ada_2020;
  EXPECT_NE(Checksum_Of("A @ B"), Checksum_Of("A B"));
}

}  // namespace
