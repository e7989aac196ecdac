/*
 * Checks the character tables that decide which bytes may stand in an identifier and how they fold
 * between small and capital letters. The tables are globals built by Initialize from two options,
 * so each test that needs a certain set holds a Set object, which builds the tables and puts the
 * default back when it goes. Some tests look up chosen characters, while the last one checks rules
 * that must hold across whole tables. Fold_Upper is the base of these rules: a space there marks a
 * character without a place in identifiers, with "[" as the exception.
 */
#include "core/csets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/opt.hpp"

namespace {

using namespace Csets;

// Turns a code from 0 to 255 into the char the tables are indexed by. Where char is signed, codes
// from 0x80 on become negative, so results are compared as chars and not with the int code.
char Ch(int Code) { return static_cast<char>(Code); }

// Selects a character set (and encoding method) and rebuilds the tables;
// the default set is restored afterwards.
class Set {
 public:
  // Both options have to be set before Initialize, which builds the tables from them.
  explicit Set(char C, int Method = 6) {
    Opt::Identifier_Character_Set = C;
    Opt::Wide_Character_Encoding_Method = static_cast<Opt::WC_Encoding_Method>(Method);
    Initialize();
  }
  // Goes back to the default set, not to the one before, so two of these objects must not be
  // nested. The loops below create one per round, and it is gone before the next begins.
  ~Set() {
    Opt::Identifier_Character_Set = '1';
    Opt::Wide_Character_Encoding_Method = 6;
    Initialize();
  }
};

TEST(Csets, DefaultTablesBeforeInitialize) {
  // Valid from process start: the tables of the default set "1".
  EXPECT_EQ(Fold_Upper['a'], 'A');
  EXPECT_EQ(Fold_Lower[Ch(0xC9)], Ch(0xE9));
  EXPECT_TRUE(Identifier_Char['_']);
}

TEST(Csets, Latin1Classes) {
  Set S('1');
  EXPECT_EQ(Fold_Upper['a'], 'A');
  EXPECT_EQ(Fold_Lower['A'], 'a');
  EXPECT_EQ(Fold_Upper[Ch(0xE9)], Ch(0xC9));
  EXPECT_EQ(Fold_Lower[Ch(0xC9)], Ch(0xE9));
  // Latin-1 has no capital for these two, so they are letters of an identifier that count neither
  // as small nor as capital.
  for (int C : {0xDF, 0xFF}) {  // sharp s and y with diaeresis
    EXPECT_TRUE(Identifier_Char[Ch(C)]);
    EXPECT_FALSE(Is_Upper_Case_Letter(Ch(C)));
    EXPECT_FALSE(Is_Lower_Case_Letter(Ch(C)));
  }
  for (int C : {0xAA, 0xBA, 0xB5, 0xD7, 0xF7, 0xA0, 0x80})  // ordinals, micro, times, divide
    EXPECT_FALSE(Identifier_Char[Ch(C)]) << C;

  // "[": an identifier character whose folds are the space and itself.
  EXPECT_TRUE(Identifier_Char['[']);
  EXPECT_EQ(Fold_Upper['['], ' ');
  EXPECT_EQ(Fold_Lower['['], '[');

  EXPECT_EQ(Fold_Upper['!'], ' ');
  EXPECT_EQ(Fold_Lower['!'], '!');
  EXPECT_FALSE(Identifier_Char['!']);
  EXPECT_FALSE(Is_Upper_Case_Letter('!'));
  // The small-letter test also holds for a character that is no letter: "!" folds up to the space,
  // which differs from itself. Who needs real letters has to ask Identifier_Char as well.
  EXPECT_TRUE(Is_Lower_Case_Letter('!'));

  for (char C : std::string("0123456789_")) {
    EXPECT_TRUE(Identifier_Char[C]);
    EXPECT_FALSE(Is_Upper_Case_Letter(C));
    EXPECT_FALSE(Is_Lower_Case_Letter(C));
  }

  EXPECT_EQ(Fold_Upper[' '], ' ');
  EXPECT_EQ(Fold_Lower[' '], ' ');
  EXPECT_FALSE(Identifier_Char[' ']);
  EXPECT_FALSE(Is_Upper_Case_Letter(' '));
  // The space folds to itself, so unlike "!" it does not count as a small letter.
  EXPECT_FALSE(Is_Lower_Case_Letter(' '));
  EXPECT_FALSE(Identifier_Char['\x1b']);
}

// Both conditions are needed: set "w" with method 5 and set "1" with method 1 each leave the
// escape character out.
TEST(Csets, EscapeIsIdentifierCharOnlyForWideSetWithHexEscapes) {
  {
    Set S('w', 1);
    EXPECT_TRUE(Identifier_Char['\x1b']);
    EXPECT_EQ(Fold_Upper[Ch(0xE9)], Ch(0xC9));  // "w" folds as Latin-1
  }
  {
    Set S('w', 5);
    EXPECT_FALSE(Identifier_Char['\x1b']);
  }
  {
    Set S('1', 1);
    EXPECT_FALSE(Identifier_Char['\x1b']);
  }
}

// Upper-half folding pairs (small, capital) and non-identifier characters
// of each set, from the code pages' own letter classification.
TEST(Csets, UpperHalfOfEverySet) {
  struct Case {
    char Set;
    std::vector<std::pair<int, int>> Pairs;
    std::vector<int> Self;  // identifier characters that fold to themselves
    std::vector<int> None;  // not identifier characters
  };
  const std::vector<Case> Cases = {
      {'2', {{0xB1, 0xA1}, {0xB3, 0xA3}, {0xE8, 0xC8}, {0xFE, 0xDE}, {0xB9, 0xA9}},
       {0xDF, 0xA1, 0xC8},
       {0xA2, 0xA8, 0xB2, 0xB4, 0xB7, 0xB8, 0xBD, 0xFF, 0xA0, 0xA4}},
      {'3', {{0xB9, 0xA9}, {0xB1, 0xA1}, {0xFD, 0xDD}, {0xE5, 0xC5}},
       {0xA9},
       {0xA5, 0xAE, 0xBE, 0xC3, 0xD0, 0xE3, 0xF0, 0xDF, 0xB5}},
      {'4', {{0xB1, 0xA1}, {0xE7, 0xC7}, {0xFE, 0xDE}, {0xB3, 0xA3}},
       {0xC0},
       {0xBD, 0xBF, 0xA2, 0xDF, 0xA4}},
      {'5', {{0xD0, 0xB0}, {0xEF, 0xCF}, {0xF1, 0xA1}, {0xFF, 0xAF}, {0xFE, 0xAE}},
       {0xB0, 0xA1},
       {0xF0, 0xFD, 0xAD, 0xA0}},
      {'9', {{0xFF, 0xBE}, {0xA8, 0xA6}, {0xB8, 0xB4}, {0xBD, 0xBC}, {0xE9, 0xC9}},
       {0xDF, 0xBE},
       {0xA4, 0xAA, 0xBA, 0xB5, 0xD7, 0xF7}},
      {'p', {{0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F}, {0x87, 0x80},
             {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}},
       {0x83, 0x85, 0x88, 0x98, 0xA0, 0xA6, 0xA7, 0xE0, 0xE5, 0xEB, 0xED, 0xEE, 0xFC},
       {0x9B, 0x9F, 0xA8, 0xDF, 0xEC, 0xEF, 0xFB, 0xFD}},
      {'8', {{0x81, 0x9A}, {0x83, 0xB6}, {0x85, 0xB7}, {0x88, 0xD2}, {0x8D, 0xDE},
             {0xA1, 0xD6}, {0xC6, 0xC7}, {0xD0, 0xD1}, {0xE7, 0xE8}, {0xEC, 0xED}},
       {0x98, 0xA6, 0xA7, 0xD5, 0xE1, 0xE4, 0xE5},
       {0x9B, 0x9D, 0x9F, 0xE6, 0xB4, 0xC5, 0xD9, 0xEE}},
  };
  for (const Case &K : Cases) {
    SCOPED_TRACE(testing::Message() << "set " << K.Set);
    Set S(K.Set);
    for (auto [Small, Capital] : K.Pairs) {
      // Each pair is checked in both directions, so a table that folds up correctly but lacks the
      // way back is found.
      EXPECT_EQ(Fold_Upper[Ch(Small)], Ch(Capital)) << std::hex << Small;
      EXPECT_EQ(Fold_Lower[Ch(Capital)], Ch(Small)) << std::hex << Capital;
      EXPECT_TRUE(Is_Lower_Case_Letter(Ch(Small)));
      EXPECT_TRUE(Is_Upper_Case_Letter(Ch(Capital)));
    }
    for (int C : K.Self) {
      EXPECT_TRUE(Identifier_Char[Ch(C)]) << std::hex << C;
      EXPECT_EQ(Fold_Upper[Ch(C)], Ch(C)) << std::hex << C;
    }
    for (int C : K.None) {
      EXPECT_FALSE(Identifier_Char[Ch(C)]) << std::hex << C;
      // The space stands for "not in an identifier", so the folding table and Identifier_Char have
      // to agree on these characters.
      EXPECT_EQ(Fold_Upper[Ch(C)], ' ') << std::hex << C;
    }
  }
}

// The counts catch a stray or missing entry that the chosen characters above would not touch. For
// Latin-1, the 64 codes from 0xC0 to 0xFF without the times and divide signs 0xD7 and 0xF7 give
// 62.
TEST(Csets, IdentifierCharacterCounts) {
  // Upper-half identifier characters of each set.
  const std::vector<std::pair<char, int>> Cases = {
      {'1', 62}, {'2', 81}, {'3', 70}, {'4', 78}, {'5', 92}, {'9', 69},
      {'p', 50}, {'8', 63}, {'f', 128}, {'n', 0}, {'x', 0}};
  for (auto [C, N] : Cases) {
    Set S(C);
    int Count = 0;
    for (int J = 0x80; J < 0x100; ++J) Count += Identifier_Char[Ch(J)];
    EXPECT_EQ(Count, N) << "set " << C;
  }
}

// Each upper-half byte may stand in an identifier, but none has a case partner, so neither letter
// test may hold.
TEST(Csets, FullUpperHalfHasNoCaseFolding) {
  Set S('f');
  for (int J = 0x80; J < 0x100; ++J) {
    EXPECT_TRUE(Identifier_Char[Ch(J)]);
    EXPECT_FALSE(Is_Upper_Case_Letter(Ch(J)));
    EXPECT_FALSE(Is_Lower_Case_Letter(Ch(J)));
  }
}

// Every source table: the lower half is common, a character that folds to
// another folds to one that maps to itself, no two fold to the same one,
// and Fold_Lower inverts exactly the folding pairs.
TEST(Csets, InvariantsOfEveryTable) {
  for (char C : std::string("123459p8fn")) {
    SCOPED_TRACE(testing::Message() << "set " << C);
    Set S(C);
    for (int J = 0; J < 128; ++J) {
      const char X = Ch(J);
      // Small ASCII letters lie 32 above their capitals, so 'a', 97, has to give 65, 'A'.
      // Capitals, digits and the underscore stay, and all others become the space.
      const char Expected = (J >= 'a' && J <= 'z') ? Ch(J - 32)
                            : ((J >= 'A' && J <= 'Z') || (J >= '0' && J <= '9') || J == '_') ? X
                                                                                               : ' ';
      EXPECT_EQ(Fold_Upper[X], Expected) << J;
    }
    // For each capital the code that folds to it, or -1 if there is none: 'a' leaves 97 at index
    // 65.
    std::vector<int> Folded_From(256, -1);
    for (int J = 0; J < 256; ++J) {
      const char X = Ch(J), U = Fold_Upper[X];
      // Characters that fold to the space are left out, since there are many of them and they
      // would break the check that no two share a target.
      if (U != X && U != ' ') {
        EXPECT_EQ(Fold_Upper[U], U) << J;
        EXPECT_EQ(Folded_From[static_cast<unsigned char>(U)], -1) << J;
        Folded_From[static_cast<unsigned char>(U)] = J;
      }
    }
    // A second pass, because a capital's partner can have a higher code and is known only once the
    // first pass is done.
    for (int J = 0; J < 256; ++J) {
      const char X = Ch(J);
      const int From = Folded_From[static_cast<std::size_t>(J)];
      // With 97 stored at index 65, 'A' has to fold down to 'a'; a character that nothing folds to
      // has to stay as it is.
      EXPECT_EQ(Fold_Lower[X], From >= 0 ? Ch(From) : X) << J;
      EXPECT_EQ(Identifier_Char[X], Fold_Upper[X] != ' ' || X == '[') << J;
    }
  }
}

}  // namespace
