// Source checksums: the bytes that each token adds, checked against fixed
// values and against pairs of texts that must or must not agree.

#include <gtest/gtest.h>

#include <string>

#include "core/opt.hpp"
#include "scan/ali_util_scanner.hpp"
#include "scan/scans.hpp"
#include "scan_test_support.hpp"

namespace {

using Ali::Util::Scanner;

Types::Word Checksum_Of(std::string_view Text) {
  const Types::Source_File_Index X = Scan_Test::Load_Text(Text);
  Scanner::Initialize_Scanner(X);
  do {
    Scanner::Scan();
  } while (Scans::Token != Scans::Tok_EOF);
  return Scans::Checksum;
}

class Checksum : public ::testing::Test {
 protected:
  void SetUp() override { Scan_Test::Reset_Switches(); }
  void TearDown() override { Scan_Test::Reset_Switches(); }
};

TEST(Checksum_Table, IsTheReflectedCrcTable) {
  EXPECT_EQ(Scng::Checksum_Table[1], 0x77073096u);
  EXPECT_EQ(Scng::Checksum_Table[128], 0xEDB88320u);
}

// Values worked out from the byte rules (the standard CRC-32 of the bytes,
// all 32 bits inverted).
TEST_F(Checksum, FixedValues) {
  struct Case { const char *Text; Types::Word Value; };
  const Case Cases[] = {
      {"package P is end P;\n", 0xC253DD2Eu},
      {"X := 16#FF#;", 0xF747D810u},
      {"", 0xFFFFFFFFu},
      {"-- only a comment\n   \n", 0xFFFFFFFFu},
      {"X : String := \"Ab\";", 0xA49672F7u},
      {"C := '[\"41\"]';", 0xE978F999u},
      {"Y := 1.5E-3;", 0xE3D4908Du},
  };
  for (const Case &C : Cases) EXPECT_EQ(Checksum_Of(C.Text), C.Value) << C.Text;
  EXPECT_EQ(Types::Get_Hex_String(Checksum_Of("package P is end P;\n")), "c253dd2e");
}

TEST_F(Checksum, OlderReleaseNumberings) {
  Opt::Checksum_Zorv_6_3 = true;
  EXPECT_EQ(Checksum_Of("package P is end P;\n"), 0x03FCBFBDu);
  Opt::Checksum_Zorv_5_03 = true;
  EXPECT_EQ(Checksum_Of("package P is end P;\n"), 0xFB155589u);
  Opt::Checksum_Accumulate_Token_Checksum = false;
  EXPECT_EQ(Checksum_Of("package P is end P;\n"), 0x05C7C88Du);
}

TEST_F(Checksum, TokenNumberingVariants) {
  EXPECT_EQ(Scng::Token_Position_Zorv_6_3(Scans::Tok_Raise), 18);
  EXPECT_EQ(Scng::Token_Position_Zorv_6_3(Scans::Tok_Some), 5);
  EXPECT_EQ(Scng::Token_Position_Zorv_6_3(Scans::Tok_Package), 96);
  EXPECT_EQ(Scng::Token_Position_Zorv_6_3(Scans::Tok_Is), 52);
  EXPECT_EQ(Scng::Token_Position_Zorv_6_3(Scans::Tok_Tagged), 60);
  EXPECT_EQ(Scng::Token_Position_Zorv_5_03(Scans::Tok_Raise), 17);
  EXPECT_EQ(Scng::Token_Position_Zorv_5_03(Scans::Tok_Interface), 5);
  EXPECT_EQ(Scng::Token_Position_Zorv_5_03(Scans::Tok_Overriding), 5);
  EXPECT_EQ(Scng::Token_Position_Zorv_5_03(Scans::Tok_Synchronized), 5);
  EXPECT_EQ(Scng::Token_Position_Zorv_5_03(Scans::Tok_Limited), 53);
  EXPECT_EQ(Scng::Token_Position_Zorv_5_03(Scans::Tok_End), 68);
  EXPECT_EQ(Scng::Token_Position_Zorv_5_03(Scans::Tok_Package), 93);
  EXPECT_EQ(Scng::Token_Position_Zorv_5_03(Scans::No_Token), 111);
}

TEST_F(Checksum, PairsThatAgree) {
  const std::pair<const char *, const char *> Same[] = {
      {"package P is end P;", "PACKAGE p IS\n   END p ;"},
      {"X := 1; -- comment", "X\t:=\n1;"},
      {"X := 1_000;", "X := 1000;"},
      {"X := 16#ff#;", "X := 16#FF#;"},
      {"X := 1E3;", "X := 1e3;"},
      {"A := B & \"C\";", "a:=b&\"C\";"},
      {"interface overriding synchronized some", "Interface Overriding Synchronized Some"},
      {"X := \"a\"\"b\";", "X := \"a\"\"b\";  --  x\n"},
      {"X := [\"0416\"]ab;", "X := [\"0436\"]AB;"},
  };
  for (const auto &[A, B] : Same) EXPECT_EQ(Checksum_Of(A), Checksum_Of(B)) << A << " / " << B;
}

TEST_F(Checksum, PairsThatDiffer) {
  const std::pair<const char *, const char *> Different[] = {
      {"X := 16#F_F#;", "X := 16#FF#;"},
      {"X := \"a\";", "X := \"A\";"},
      {"X := 'a';", "X := 'A';"},
      {"X := '[\"41\"]';", "X := 'A';"},
      {"A := \xC0;", "A := \xE0;"},
      {"X := 1.0;", "X := 10;"},
      {"X := 1;", "X := 2;"},
      {"A_B", "AB"},
  };
  for (const auto &[A, B] : Different)
    EXPECT_NE(Checksum_Of(A), Checksum_Of(B)) << A << " / " << B;
}

TEST_F(Checksum, ReservedWordsIgnoreTheLanguageVersion) {
  const Types::Word In_2012 = Checksum_Of("some interface x");
  Opt::Ada_Version = Opt::Ada_Version_Type::Ada_95;
  EXPECT_EQ(Checksum_Of("some interface x"), In_2012);
}

TEST_F(Checksum, LexicalErrorsStillGiveAChecksum) {
  // "&&" adds only its first character; "->" adds nothing; "{" adds nothing.
  EXPECT_EQ(Checksum_Of("A && B"), Checksum_Of("A & B"));
  EXPECT_EQ(Checksum_Of("A -> B"), Checksum_Of("A B"));
  EXPECT_EQ(Checksum_Of("A { B"), Checksum_Of("A B"));
  EXPECT_EQ(Checksum_Of("A : = B"), Checksum_Of("A : B"));
}

}  // namespace
