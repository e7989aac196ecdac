/*
 * Checks three small helpers: character class and case tables, the hex digit table, and wrappers
 * that open streams for unlocked use. The class table is compared byte by byte with the C library,
 * whose answers depend on the locale, so the test sets the "C" locale first. The stream test
 * writes a file, reopens it for reading and then tries opens that must fail.
 */
#include "util/hex.hpp"
#include "util/safe_ctype.hpp"
#include "util/unlocked_streams.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdio>

namespace {

// The classes agree with the C library's classification in the "C" locale
// for ASCII, and bytes above 127 belong to none.
TEST(SafeCtype, ClassesMatchTheCLocale)
{
  std::setlocale(LC_CTYPE, "C");
  for (int c = 0; c < 256; ++c) {
    unsigned short bits = _sch_istable[c];
    if (c >= 128) {
      EXPECT_EQ(bits, 0) << c;
      EXPECT_EQ(_sch_toupper[c], c);
      EXPECT_EQ(_sch_tolower[c], c);
      continue;
    }
    // The library functions may return any nonzero value for true, and the mask leaves an
    // arbitrary bit, so both sides are reduced to bool before comparing.
    EXPECT_EQ((bits & _sch_isblank) != 0, std::isblank(c) != 0) << c;
    EXPECT_EQ((bits & _sch_iscntrl) != 0, std::iscntrl(c) != 0) << c;
    EXPECT_EQ((bits & _sch_isdigit) != 0, std::isdigit(c) != 0) << c;
    EXPECT_EQ((bits & _sch_islower) != 0, std::islower(c) != 0) << c;
    EXPECT_EQ((bits & _sch_isprint) != 0, std::isprint(c) != 0) << c;
    EXPECT_EQ((bits & _sch_ispunct) != 0, std::ispunct(c) != 0) << c;
    EXPECT_EQ((bits & _sch_isspace) != 0, std::isspace(c) != 0) << c;
    EXPECT_EQ((bits & _sch_isupper) != 0, std::isupper(c) != 0) << c;
    EXPECT_EQ((bits & _sch_isxdigit) != 0, std::isxdigit(c) != 0) << c;
    EXPECT_EQ((bits & _sch_isalpha) != 0, std::isalpha(c) != 0) << c;
    EXPECT_EQ((bits & _sch_isalnum) != 0, std::isalnum(c) != 0) << c;
    EXPECT_EQ((bits & _sch_isgraph) != 0, std::isgraph(c) != 0) << c;
    EXPECT_EQ((bits & _sch_isidst) != 0, std::isalpha(c) || c == '_') << c;
    EXPECT_EQ((bits & _sch_isvsp) != 0, c == '\n' || c == '\r') << c;
    EXPECT_EQ((bits & _sch_isnvsp) != 0,
              c == 0 || c == '\t' || c == '\v' || c == '\f' || c == ' ')
        << c;
    EXPECT_EQ(_sch_toupper[c], std::toupper(c));
    EXPECT_EQ(_sch_tolower[c], std::tolower(c));
  }
  EXPECT_EQ(_sch_isalpha, 0x88);
  // Combined classes are unions of bits: 0x8C adds 0x04 to the letters' 0x88, and 0xAC adds 0x20
  // to that. One mask test thus covers several classes.
  EXPECT_EQ(_sch_isalnum, 0x8C);
  EXPECT_EQ(_sch_isidnum, 0x204);
  EXPECT_EQ(_sch_isgraph, 0xAC);
  EXPECT_EQ(_sch_iscppsp, 0xC00);
  EXPECT_EQ(_sch_isbasic, 0xC10);
}

TEST(Hex, DigitValues)
{
  // Called before the first lookup in the table.
  hex_init();
  EXPECT_EQ(_hex_value['0'], 0);
  EXPECT_EQ(_hex_value['9'], 9);
  EXPECT_EQ(_hex_value['a'], 10);
  EXPECT_EQ(_hex_value['F'], 15);
  // 99 lies above the digit values 0 to 15, so it marks a character that is no hex digit.
  EXPECT_EQ(_hex_value['g'], 99);
  EXPECT_EQ(_hex_value[0xFF], 99);
}

TEST(UnlockedStreams, OpenAndWrite)
{
  unlock_std_streams();
  // A null stream has to be accepted without effect.
  unlock_stream(nullptr);
  std::string path = std::string(ZORV_TEST_BINARY_DIR) + "/unlocked.txt";
  FILE *f = fopen_unlocked(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("data", f);
  // Reopening closes the writing stream first, which flushes "data" to the file before it is read.
  f = freopen_unlocked(path.c_str(), "r", f);
  ASSERT_NE(f, nullptr);
  char buffer[8] = {};
  // Eight bytes are asked for and four arrive. The zeroed rest of the buffer ends the string for
  // the next check.
  EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), 4u);
  EXPECT_STREQ(buffer, "data");
  std::fclose(f);
  EXPECT_EQ(fopen_unlocked("/no/such/dir/file", "r"), nullptr);
  // A failed open has to come back as null.
  EXPECT_EQ(fdopen_unlocked(-1, "r"), nullptr);
}

} // namespace
