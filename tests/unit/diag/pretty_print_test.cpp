// The pretty printer's format language, prefixes and wrapping.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "diag/diagnostic.hpp"
#include "diag/pretty_print.hpp"

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

namespace {

// Formats text into a local pretty_printer and compares what its buffer or stream then holds. The
// fixture brings up global_dc around each test, since a failed internal check in the printer
// reports through it and exits with status 4. Malformed formats therefore run in a child process
// under EXPECT_EXIT, and progname "t" supplies the start of the expected message. The UTF-8
// decoder needs none of this state and is tested without the fixture.
class PrettyPrintTest : public ::testing::Test {
protected:
  void SetUp() override {
    progname = "t";
    diagnostic_initialize(global_dc, 0);
  }
  void TearDown() override { diagnostic_finish(global_dc); }

  // Arguments are taken by value, so arrays decay to pointers before they reach the variadic call.
  // The text is copied into the returned string before pp and its buffer are destroyed.
  template <typename... Args> std::string format(const char *fmt, Args... args) {
    pretty_printer pp;
    pp_printf(&pp, fmt, args...);
    return pp_formatted_text(&pp);
  }
};

TEST_F(PrettyPrintTest, Conversions) {
  EXPECT_EQ(format("%d %i %u %o %x", -5, 7, 4000000000U, 8U, 255U), "-5 7 4000000000 10 ff");
  // The values do not fit in 32 bits, so an argument read at the wrong width would change the
  // output.
  EXPECT_EQ(format("%ld %lld %wd", -5000000000L, -6000000000LL, 7000000000L), "-5000000000 -6000000000 7000000000");
  // %wx writes a 0x prefix, while %lx and %llx write bare digits.
  EXPECT_EQ(format("%lu %llu %lx %llx %wx", 5000000000UL, 6000000000ULL, 0xabcdef12345UL, 0x1ULL, 0x10UL),
            "5000000000 6000000000 abcdef12345 1 0x10");
  EXPECT_EQ(format("100%% %c%s", 'x', "yz"), "100% xyz");
  int values[] = {3, -1, 7};
  // %Z consumes two arguments, the int array and its length.
  EXPECT_EQ(format("[%Z]", values, 3U), "[3, -1, 7]");
  EXPECT_EQ(format("%<word%> %'"), "'word' '");
}

TEST_F(PrettyPrintTest, NumberedArgumentsReorder) {
  EXPECT_EQ(format("%2$s then %1$s", "A", "B"), "B then A");
  EXPECT_EQ(format("%1$s-%2$d-%3$s", "x", 5, "y"), "x-5-y");
}

TEST_F(PrettyPrintTest, PrecisionTakesExactlyThatManyCharacters) {
  EXPECT_EQ(format("%.3s|", "abcdef"), "abc|");
  EXPECT_EQ(format("%.*s|", 3, "abcdef"), "abc|");
  // Both the precision and the string are numbered: argument 1 gives the 3 and argument 2 the
  // text.
  EXPECT_EQ(format("%2$.*1$s|", 3, "abcdef"), "abc|");
  // The string need not be terminated after the characters taken.
  const char unterminated[2] = {'a', 'b'};
  EXPECT_EQ(format("%.2s", unterminated), "ab");
}

TEST_F(PrettyPrintTest, QuotedStringsEscapeOnlyUnprintableBytes) {
  // The literal is split because "\x01b" would be read as one hexadecimal escape that swallows the
  // b.
  EXPECT_EQ(format("%qs", "a\x01" "b"), "'a\\x01b'");
  EXPECT_EQ(format("%qc|%qc", 'z', 7), "'z'|'\\x07'");
}

TEST_F(PrettyPrintTest, ErrorTextIsThatOfTheSavedErrno) {
  pretty_printer pp;
  va_list *no_args = nullptr;
  // %m consumes no argument, so a null argument list is enough. The error number travels in the
  // text_info, and errno is then set to another value to prove that it is not consulted.
  text_info text{"open: %m", no_args, ENOENT, nullptr, nullptr};
  errno = EACCES;
  // Formatting and output are separate steps; the text is read back after the second has put it in
  // the buffer.
  pp_format(&pp, &text);
  pp_output_formatted_text(&pp);
  EXPECT_EQ(std::string(pp_formatted_text(&pp)), std::string("open: ") + std::strerror(ENOENT));
}

TEST_F(PrettyPrintTest, NoWrappingWithCutoffZero) {
  pretty_printer pp("P: ", 0);
  pp_string(&pp, "   leading blanks stay and a rather long line is never broken at all");
  EXPECT_EQ(std::string(pp_formatted_text(&pp)),
            "P:    leading blanks stay and a rather long line is never broken at all");
}

TEST_F(PrettyPrintTest, EveryLinePrefixAndEffectiveLength) {
  pretty_printer pp("fifteen chars: ", 20);
  pp_prefixing_rule(&pp) = DIAGNOSTICS_SHOW_PREFIX_EVERY_LINE;
  // Setting the length again after the rule change lets the limit account for the prefix: its 15
  // characters leave 5 of 20 columns, and the effective limit becomes 52.
  pp_set_line_maximum_length(&pp, 20);
  EXPECT_EQ(pp.maximum_length, 52);
  // The first line reaches column 49 with its trailing blank; "eight" would end at 54, past 52, so
  // it starts the next line.
  pp_string(&pp, "one two three four five six seven eight nine ten eleven twelve");
  EXPECT_EQ(std::string(pp_formatted_text(&pp)),
            "fifteen chars: one two three four five six seven \n"
            "fifteen chars: eight nine ten eleven twelve");
}

TEST_F(PrettyPrintTest, OncePrefixThenIndentation) {
  pretty_printer pp("P: ", 20);
  // "P: alpha beta gamma " fills exactly 20 columns. Later lines are indented by the prefix's
  // width of 3, and "zeta" would end at column 21.
  pp_string(&pp, "alpha beta gamma delta epsilon zeta");
  EXPECT_EQ(std::string(pp_formatted_text(&pp)), "P: alpha beta gamma \n   delta epsilon \n   zeta");
}

TEST_F(PrettyPrintTest, FlushWritesAndDiscards) {
  pretty_printer pp;
  std::FILE *f = std::tmpfile();
  pp.buffer->stream = f;
  pp_string(&pp, "abc");
  EXPECT_EQ(*pp_last_position_in_text(&pp), 'c');
  pp_newline_and_flush(&pp);
  EXPECT_EQ(pp_last_position_in_text(&pp), nullptr);
  // Going from writing to reading on one stream requires a repositioning call between them.
  std::rewind(f);
  char buf[16] = {};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 4U);
  EXPECT_STREQ(buf, "abc\n");
  std::fclose(f);
}

TEST_F(PrettyPrintTest, DotLabelEscapes) {
  pretty_printer pp;
  std::FILE *f = std::tmpfile();
  pp.buffer->stream = f;
  pp_string(&pp, "a|b \"c\"\nd");
  // The escaped text goes to the stream by this call, without a separate flush. A newline becomes
  // \l, a backslash and a real line break.
  pp_write_text_as_dot_label_to_stream(&pp, true);
  std::rewind(f);
  char buf[64] = {};
  std::fread(buf, 1, sizeof buf - 1, f);
  EXPECT_STREQ(buf, "a\\|b\\ \\\"c\\\"\\l\\\nd");
  std::fclose(f);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The lambdas capture nothing, which lets them convert to the function pointer.
struct misuse_case {
  const char *name;
  void (*run)(pretty_printer *);
};

class PrettyPrintMisuseTest : public PrettyPrintTest, public ::testing::WithParamInterface<misuse_case> {};

TEST_P(PrettyPrintMisuseTest, IsAFailedInternalCheck) {
  EXPECT_EXIT(
      {
        pretty_printer pp;
        GetParam().run(&pp);
      },
      ExitedWithCode(4), HasSubstr("t: internal compiler error: in pp_format, at "));
}

const misuse_case misuse_cases[] = {
    {"TrailingPercent", [](pretty_printer *pp) { pp_printf(pp, "50%"); }},
    {"MixedNumbering", [](pretty_printer *pp) { pp_printf(pp, "%1$s %s", "a", "b"); }},
    {"ArgumentTwice", [](pretty_printer *pp) { pp_printf(pp, "%1$s %1$s", "a"); }},
    {"ArgumentAbove30", [](pretty_printer *pp) { pp_printf(pp, "%31$s", "a"); }},
    {"WideWithLong", [](pretty_printer *pp) { pp_printf(pp, "%wld", 1L); }},
    {"ThreeLongs", [](pretty_printer *pp) { pp_printf(pp, "%llld", 1LL); }},
    {"RepeatedQuote", [](pretty_printer *pp) { pp_printf(pp, "%qqs", "a"); }},
    {"BadPrecision", [](pretty_printer *pp) { pp_printf(pp, "%.3d", 1); }},
    {"UnknownConversion", [](pretty_printer *pp) { pp_printf(pp, "%D", 1); }},
};

INSTANTIATE_TEST_SUITE_P(Formats, PrettyPrintMisuseTest, ::testing::ValuesIn(misuse_cases),
                         [](const ::testing::TestParamInfo<misuse_case> &info) { return info.param.name; });

TEST(Utf8Test, DecodeCharacter) {
  unsigned v;
  // The result is the number of bytes consumed: 0xC3 gives the bits 3 and 0xA9 gives 0x29, so 3 *
  // 64 + 0x29 = 0xE9. Failure returns 0 and stores ~0U.
  EXPECT_EQ(decode_utf8_char(reinterpret_cast<const unsigned char *>("\xc3\xa9"), 2, &v), 2U);
  EXPECT_EQ(v, 0xE9U);
  // Overlong form, surrogate, truncated sequence and stray continuation byte.
  EXPECT_EQ(decode_utf8_char(reinterpret_cast<const unsigned char *>("\xc0\x80"), 2, &v), 0U);
  EXPECT_EQ(v, ~0U);
  EXPECT_EQ(decode_utf8_char(reinterpret_cast<const unsigned char *>("\xed\xa0\x80"), 3, &v), 0U);
  // The lead byte 0xE2 announces three bytes, but the given length is 2.
  EXPECT_EQ(decode_utf8_char(reinterpret_cast<const unsigned char *>("\xe2\x80"), 2, &v), 0U);
  EXPECT_EQ(decode_utf8_char(reinterpret_cast<const unsigned char *>("\x80"), 1, &v), 0U);
}

} // namespace
