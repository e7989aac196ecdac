/*
 * Checks Krunch, which shortens a unit's file name to a maximum length in place. Fixed examples
 * cover the predefined prefixes and the edge cases. For ordinary names and those starting with
 * "ada-", Krunch is also compared, on many pseudo-random inputs, with Reference, a slow version
 * that removes one character at a time. When a rule changes, the examples and Reference have to
 * change together.
 */
#include "paths/krunch.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

namespace {

// Name is taken by value because Krunch rewrites it. Len goes in as the length of the name and
// comes back as that of the result; characters beyond it are leftovers.
std::string Crunch(std::string Name, int Maxlen, bool No_Predef = false) {
  int Len = static_cast<int>(Name.size());
  Krunch(Name, Len, Maxlen, No_Predef);
  return Name.substr(0, static_cast<std::size_t>(Len));
}

struct Example {
  const char *Input;
  // INT_MAX stands for no limit, yet several predefined names are still cut to eight characters.
  int Maxlen;
  const char *Result;
};

TEST(Krunch, WorkedExamples) {
  // Letters are taken from the end of the longest word, the first one among equals. For
  // "our_very_long_unit_name-child" all six words shrink to two letters, 12 in all; the first four
  // then lose one more each, leaving o, v, l, u, na, ch.
  const Example Examples[] = {
      {"ada-strings-unbounded", 8, "a-strunb"},
      {"ada-strings-unbounded", INT_MAX, "a-strunb"},
      {"ada-strings-unbounded", 3, "a-strunb"},
      {"ada-text_io", 8, "a-textio"},
      {"ada-text_io", 40, "a-textio"},
      {"ada-characters-handling", 8, "a-chahan"},
      {"ada-wide_text_io", 8, "a-witeio"},
      {"ada-wide_text_io-integer_io", 8, "a-wtinio"},
      {"ada-wide_wide_text_io-integer_io", 8, "a-ztinio"},
      {"ada-wide_wide_characters-handling", 8, "a-zchhan"},
      {"system-storage_elements", 8, "s-stoele"},
      {"zorv-os_lib", 8, "z-os_lib"},
      {"zorv-os_lib", INT_MAX, "z-os_lib"},
      {"zorv-spitbol-patterns", 8, "z-spipat"},
      {"interfaces-c-strings", 8, "i-cstrin"},
      {"interfaces-c-strings", INT_MAX, "i-cstrin"},
      {"interfaces-packed_decimal", INT_MAX, "i-pacdec"},
      {"interfaces-fortran", INT_MAX, "i-fortra"},
      {"interfaces-definitions", INT_MAX, "i-defini"},
      {"interfaces-vxworks-io", INT_MAX, "i-vxwoio"},
      {"interfaces-java-lang", INT_MAX, "i-javlan"},
      {"interfaces-new_thing_here", INT_MAX, "i-new_thing_here"},
      {"interfaces-new_thing_here", 8, "i-nethhe"},
      {"unchecked_deallocation", 8, "unchdeal"},
      {"unchecked_deallocation", INT_MAX, "unchdeal"},
      {"unchecked_conversion", INT_MAX, "unchconv"},
      {"text_io", INT_MAX, "text_io"},
      {"my_pkg", 8, "my_pkg"},
      {"abcdefghijkl", 8, "abcdefgh"},
      {"our_very_long_unit_name-child", 8, "ovlunach"},
      {"abcd_ef_ghij", 6, "abefgh"},
      {"a_b_c_d", 6, "abcd"},
      {"wide_wide_pkg", 8, "zpkg"},
      {"wide_widest_pkg", 8, "wiwidpkg"},
      {"pkg-wide_wide", 8, "pkgz"},
      {"a-b", 8, "a~b"},
      {"z-b", 3, "z~b"},
      {"s-x", 2, "sx"},
      {"x-y", 2, "xy"},
      {"hello-world", 8, "hellworl"},
      {"hello-world", INT_MAX, "hello-world"},
      {"", 8, ""},
  };
  for (const Example &E : Examples)
    EXPECT_EQ(Crunch(E.Input, E.Maxlen), E.Result) << E.Input << " to " << E.Maxlen;
}

TEST(Krunch, NoPredefTreatsPredefinedNamesAsOrdinary) {
  // "ada" is now a word like the others: 3, 7 and 9 letters shrink to 3 each, and the first gives
  // up one more to reach 8.
  EXPECT_EQ(Crunch("ada-strings-unbounded", 8, true), "adstrunb");
  EXPECT_EQ(Crunch("a-b", 8, true), "a-b");
  EXPECT_EQ(Crunch("unchecked_deallocation", INT_MAX, true), "unchecked_deallocation");
}

TEST(Krunch, LeavesTheRestOfTheBufferAlone) {
  // Len covers the 12 letters before the extension. Krunch neither moves nor erases what follows
  // the result, so a caller has to bring up the extension itself.
  std::string Buffer = "abcdefghijkl.adsXYZ";
  int Len = 12;
  Krunch(Buffer, Len, 8, false);
  EXPECT_EQ(Len, 8);
  EXPECT_EQ(Buffer.substr(8), "ijkl.adsXYZ");
}

TEST(Krunch, EncodedWideCharacterIsNotShortened) {
  // The literal is split because a hex escape would otherwise take the digits that follow as part
  // of itself.
  const std::string Name = std::string("pkg_\x1b") + "1234_other_long_name";
  EXPECT_EQ(Crunch(Name, 8), Name);
  // A prefix already rewritten stays rewritten, with its own length.
  EXPECT_EQ(Crunch(std::string("ada-long_\x1b") + "1234", 8), std::string("a-long_\x1b") + "1234");
}

TEST(Krunch, NameThatCannotReachItsLimitEndsWithEmptyPieces) {
  // Interfaces children that are not listed use the ordinary limit; below
  // the length of the "i-" prefix every piece is emptied.
  EXPECT_EQ(Crunch("interfaces-foo_bar", 1), "i-");
  // Both blanks were in the name from the start and count, so even without letters the length is
  // 2, above the limit of 1. Trimming stops when no letter is left, and the blanks are dropped at
  // the end.
  EXPECT_EQ(Crunch("abc def ghi", 1), "");
  EXPECT_EQ(Crunch("abc-def", 0), "");
}

TEST(Krunch, BlanksOfTheNameCountTowardsTheLength) {
  // "ab cd" to 3: the blank counts until the end, so two letters remain.
  EXPECT_EQ(Crunch("ab cd", 3), "ac");
}

// The crunch rule as written, one character at a time: the reference for
// the direct computation of the trimming.
std::string Reference(std::string Name, int Maxlen) {
  const int Len = static_cast<int>(Name.size());
  std::string B = " " + Name; // B[J] is position J
  // Startloc is the first position that may be trimmed, so a rewritten prefix stays whole. Curlen
  // is the length as it shrinks and Krlen the limit in force.
  int Startloc = 1, Curlen = Len, Krlen = Maxlen;
  if (Len >= 4 && Name.starts_with("ada-")) {
    // "ada-" becomes "a-", two characters shorter, with the rest starting at position 3. The limit
    // is 8 whatever the caller asked for.
    B = " a-" + Name.substr(4);
    Startloc = 3;
    Curlen = Len - 2;
    Krlen = 8;
  } else if (Len > 1 && B[2] == '-' && (B[1] == 'a' || B[1] == 'z' || B[1] == 'i' || B[1] == 's') &&
             Len <= Maxlen) {
    // Done just when the name already fits: "z-b" to 3 becomes "z~b", while "s-x" to 2 is trimmed
    // like an ordinary name to "sx".
    B[2] = '~';
    return B.substr(1);
  }
  // A name that fits keeps its separators; they are removed just when something has to be
  // shortened.
  if (Curlen <= Krlen)
    return B.substr(1, static_cast<std::size_t>(Curlen));
  // Separators turned into blanks here are not counted in the length; blanks the name had before
  // are, as they do not raise this number.
  int Num_Seps = 0;
  for (int J = Startloc; J <= Curlen; ++J)
    if (B[J] == '-' || B[J] == '_') {
      B[J] = ' ';
      ++Num_Seps;
    }
  while (Curlen - Num_Seps > Krlen) {
    int Long_Length = 0, Long_Last = 0;
    for (int J = Startloc; J <= Curlen;) {
      if (B[J] == ' ') {
        ++J;
        continue;
      }
      int First = J;
      while (J <= Curlen && B[J] != ' ')
        ++J;
      // The strict comparison keeps the first of several equally long pieces, which decides the
      // result: "wide text io" gives up the e of "wide" before the t of "text".
      if (J - First > Long_Length) {
        Long_Length = J - First;
        Long_Last = J - 1;
      }
    }
    // All pieces are empty and nothing more can be removed; without this the loop would go on to
    // erase position 0.
    if (Long_Length == 0)
      break;
    B.erase(static_cast<std::size_t>(Long_Last), 1);
    --Curlen;
  }
  std::string Result;
  for (int J = 1; J <= Curlen; ++J)
    if (B[J] != ' ')
      Result += B[J];
  return Result;
}

TEST(Krunch, AgreesWithTheCharacterByCharacterRule) {
  // The constant seed gives the same names in each run, so a failure can be repeated.
  std::mt19937 Random(1);
  const std::string Alphabet = "abcxyz-_ ";
  for (int Round = 0; Round < 20000; ++Round) {
    // Every fifth name gets the one predefined prefix that Reference knows. The alphabet below
    // mixes letters with both separators and the blank, and the limits run from 0 to 13.
    std::string Name = Round % 5 == 0 ? "ada-" : "";
    const int Length = static_cast<int>(Random() % 30);
    for (int I = 0; I < Length; ++I)
      Name += Alphabet[Random() % Alphabet.size()];
    const int Maxlen = static_cast<int>(Random() % 14);
    // Keep clear of the other predefined prefixes, which the reference
    // does not model.
    if (Name.starts_with("zorv-") || Name.starts_with("system-") || Name.starts_with("interfaces-") ||
        Name.find("wide_wide") != std::string::npos)
      continue;
    ASSERT_EQ(Crunch(Name, Maxlen), Reference(Name, Maxlen)) << '"' << Name << "\" to " << Maxlen;
  }
}

} // namespace
