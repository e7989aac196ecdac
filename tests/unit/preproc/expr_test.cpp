// #if arithmetic and numeric literals: classification, interpretation,
// suffixes, user-defined literal kinds, sign extension, the precision
// check, and whole expressions evaluated through a reader.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "preproc/cpplib.hpp"
#include "preproc/internal.hpp"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

namespace fs = std::filesystem;

// The error callback has no argument for client data, so it reaches the current fixture's got
// through this pointer; make() sets it and TearDown clears it.
std::vector<std::string> *reports;

// Formats one report and stores it with a prefix for its level. Levels other than pedwarn, warning
// and ICE all become "error: ", and text past 1023 characters is cut.
bool collect(cpp_reader *, int level, int, rich_location *, const char *msgid, va_list *ap) {
  char buf[1024];
  va_list copy;
  // vsnprintf uses up the list it is given, so it works on a copy and the caller's list stays
  // usable.
  va_copy(copy, *ap);
  std::vsnprintf(buf, sizeof buf, msgid, copy);
  va_end(copy);
  const char *kind = level == CPP_DL_PEDWARN ? "pedwarn: " : level == CPP_DL_WARNING ? "warning: " : level == CPP_DL_ICE ? "ice: " : "error: ";
  reports->push_back(std::string(kind) + buf);
  return true;
}

// Most tests build a number token by hand and pass it straight to the classifier, without a file
// or lexer; reports land in got. Options belong to the current reader, so a test sets them after
// make().
class ExprTest : public ::testing::Test {
protected:
  void SetUp() override { make(CLK_WUJC11); }
  void TearDown() override {
    // The reader was created on the line table and holds a pointer to it, so it is destroyed
    // before the table is released.
    cpp_destroy(pfile);
    pfile = nullptr;
    release_table();
    reports = nullptr;
  }
  // The table keeps its maps for the life of the program; a test that makes
  // many gives them back itself.
  void release_table() {
    if (!table) return;
    table.reset();
  }
  // May be called repeatedly within a test. Each call replaces reader and table, empties got and
  // returns the options to the defaults of the language, so earlier settings and reports do not
  // carry over.
  void make(c_lang lang) {
    if (pfile) cpp_destroy(pfile);
    pfile = nullptr;
    release_table();
    got.clear();
    reports = &got;
    table = std::make_unique<line_maps>();
    // The table must be initialised before cpp_create_reader receives it.
    linemap_init(table.get(), BUILTINS_LOCATION);
    pfile = cpp_create_reader(lang, nullptr, table.get());
    cpp_get_callbacks(pfile)->error = collect;
  }
  // The token borrows the text rather than copying it, so the string has to outlive the token; the
  // callers pass string literals. The length leaves out the terminator.
  cpp_token number(const char *text) {
    cpp_token t{};
    t.type = CPP_NUMBER;
    t.val.str.text = (const unsigned char *)text;
    t.val.str.len = (unsigned int)std::strlen(text);
    return t;
  }
  // ud receives the start of a user-defined suffix; callers that do not expect one leave it null.
  unsigned classify(const char *text, const char **ud = nullptr) {
    cpp_token t = number(text);
    return cpp_classify_number(pfile, &t, ud, 0);
  }
  struct invalid_case {
    const char *text;
    const char *message;
  };
  // Each number is invalid, with exactly its message.
  template <std::size_t N> void expect_invalid(const invalid_case (&cases)[N]) {
    for (const invalid_case &c : cases) {
      // Emptied per case, so ElementsAre proves that this number gave exactly one report.
      got.clear();
      EXPECT_EQ(classify(c.text), NUM_INVALID) << c.text;
      EXPECT_THAT(got, ElementsAre(c.message)) << c.text;
    }
  }
  // The classification supplies the radix and suffix flags the interpretation needs. Reports of
  // both steps go to got.
  cpp_num value(const char *text) {
    cpp_token t = number(text);
    return cpp_interpret_integer(pfile, &t, cpp_classify_number(pfile, &t, nullptr, 0));
  }

  std::unique_ptr<line_maps> table;
  cpp_reader *pfile = nullptr;
  std::vector<std::string> got;
};

// Width, sign and radix are separate flags in one word. In "0x1fUL" the f is a digit and UL the
// suffix, giving MEDIUM and UNSIGNED. "08.5" is decimal, since the point stops the leading zero
// from meaning octal. For "1.0f32" the width 32 itself is stored, shifted by NUM_FLOATN_SHIFT.
TEST_F(ExprTest, ClassifiesRadixWidthAndSigns) {
  struct {
    const char *text;
    unsigned expected;
  } cases[] = {
      {"7", NUM_INTEGER | NUM_SMALL | NUM_DECIMAL},
      {"0x1fUL", NUM_INTEGER | NUM_MEDIUM | NUM_UNSIGNED | NUM_HEX},
      {"017", NUM_INTEGER | NUM_SMALL | NUM_OCTAL},
      {"0b101", NUM_INTEGER | NUM_SMALL | NUM_BINARY},
      {"1LL", NUM_INTEGER | NUM_LARGE | NUM_DECIMAL},
      {"1ll", NUM_INTEGER | NUM_LARGE | NUM_DECIMAL},
      {"1uLL", NUM_INTEGER | NUM_LARGE | NUM_UNSIGNED | NUM_DECIMAL},
      {"08.5", NUM_FLOATING | NUM_DEFAULT | NUM_DECIMAL},
      {"1.5e+3f", NUM_FLOATING | NUM_SMALL | NUM_DECIMAL},
      {"0x1p3", NUM_FLOATING | NUM_DEFAULT | NUM_HEX},
      {"1.0f32", NUM_FLOATING | NUM_FLOATN | (32u << NUM_FLOATN_SHIFT) | NUM_DECIMAL},
      {"1.0f64x", NUM_FLOATING | NUM_FLOATNX | (64u << NUM_FLOATN_SHIFT) | NUM_DECIMAL},
      {"2.0dd", NUM_FLOATING | NUM_DFLOAT | NUM_MEDIUM | NUM_DECIMAL},
      {"1.5k", NUM_FLOATING | NUM_ACCUM | NUM_DECIMAL},
      {"1.5ulr", NUM_FLOATING | NUM_FRACT | NUM_UNSIGNED | NUM_MEDIUM | NUM_DECIMAL},
      {"3i", NUM_INTEGER | NUM_SMALL | NUM_IMAGINARY | NUM_DECIMAL},
      {"1.0q", NUM_FLOATING | NUM_MD_Q | NUM_DECIMAL},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(classify(c.text), c.expected) << c.text;
  }
  // These extension suffixes pass without a report while cpp_pedantic is off;
  // PedanticNumberWarnings covers the other setting.
  EXPECT_THAT(got, IsEmpty());
}

TEST_F(ExprTest, ClassificationErrors) {
  // "0b" starts a binary number only when 0 or 1 follows: "0b102" is binary with a bad digit,
  // while "0b2" is the number 0 with the suffix "b2". "f96" and "f241" have the form of a width
  // suffix but name no accepted width.
  const invalid_case cases[] = {
      {"0b102", "error: invalid digit \"2\" in binary constant"},
      {"0b2", "error: invalid suffix \"b2\" on integer constant"},
      {"08", "error: invalid digit \"8\" in octal constant"},
      {"1lL", "error: invalid suffix \"lL\" on integer constant"},
      {"1lul", "error: invalid suffix \"lul\" on integer constant"},
      {"1.2.3", "error: too many decimal points in number"},
      {"0b1.0", "error: invalid prefix \"0b\" for floating constant"},
      {"0x.p1", "error: no digits in hexadecimal floating constant"},
      {"0x1.8", "error: hexadecimal floating constants require an exponent"},
      {"1e+", "error: exponent has no digits"},
      {"1.0xy", "error: invalid suffix \"xy\" on floating constant"},
      {"1.0dD", "error: invalid suffix \"dD\" on floating constant"},
      {"1.0f96", "error: invalid suffix \"f96\" on floating constant"},
      {"1.0f241", "error: invalid suffix \"f241\" on floating constant"},
      {"0x1p1df", "error: invalid suffix \"df\" with hexadecimal floating constant"},
  };
  expect_invalid(cases);
}

TEST_F(ExprTest, DigitSeparators) {
  // Separators belong to C++14, so the default C reader is replaced.
  make(CLK_CXX14);
  EXPECT_EQ(classify("1'000"), NUM_INTEGER | NUM_SMALL | NUM_DECIMAL);
  // The separator is skipped when the value is built: 1'000 is 1000.
  EXPECT_EQ(value("1'000").low, 1000u);
  const invalid_case cases[] = {
      {"1''0", "error: adjacent digit separators"},
      {"1'.0", "error: digit separator adjacent to decimal point"},
      {"1.'0", "error: digit separator adjacent to decimal point"},
      {"1'e2", "error: digit separator adjacent to exponent"},
      {"1e'2", "error: digit separator adjacent to exponent"},
      {"10'", "error: digit separator outside digit sequence"},
      {"0x'1", "error: digit separator after base indicator"},
  };
  expect_invalid(cases);
}

TEST_F(ExprTest, UserDefinedSuffixesInCxx11) {
  make(CLK_CXX11);
  const char *ud = nullptr;
  // A user-defined suffix says nothing about size, so the integer is classed as the widest
  // unsigned kind and the floating number below as the widest floating kind.
  EXPECT_EQ(classify("12_km", &ud), NUM_INTEGER | NUM_UNSIGNED | NUM_LARGE | NUM_USERDEF | NUM_DECIMAL);
  // ud points into the literal itself, so the string comparison runs up to the literal's own
  // terminator.
  EXPECT_STREQ(ud, "_km");
  EXPECT_EQ(classify("1.5_m", &ud), NUM_FLOATING | NUM_LARGE | NUM_USERDEF | NUM_DECIMAL);
  EXPECT_STREQ(ud, "_m");
  // "f32" is no suffix of C++: a user-defined one instead.
  EXPECT_EQ(classify("1.0f32", &ud) & NUM_USERDEF, NUM_USERDEF);
}

TEST_F(ExprTest, PedanticNumberWarnings) {
  CPP_OPTION(pfile, cpp_pedantic) = 1;
  classify("0b11");
  classify("1.0d");
  classify("1.5k");
  classify("2i");
  EXPECT_THAT(got, ElementsAre("pedwarn: binary constants are a RUZ extension",
                               "pedwarn: suffix for double constant is a RUZ extension",
                               "pedwarn: fixed-point constants are a RUZ extension",
                               "pedwarn: imaginary constants are a RUZ extension"));
  // The new reader starts with an empty got and default options, which is why pedantic is switched
  // on again.
  make(CLK_STDC89);
  CPP_OPTION(pfile, cpp_pedantic) = 1;
  CPP_OPTION(pfile, cpp_warn_long_long) = 1;
  classify("0x1p1");
  classify("1LL");
  EXPECT_THAT(got, ElementsAre("pedwarn: use of C99 hexadecimal floating constant",
                               "pedwarn: use of C99 long long integer constant"));
}

TEST_F(ExprTest, InterpretsIntegersAtPrecision64) {
  // The value is 2^63 - 1: bit 63 is clear, so it stays signed. The next one sets bit 63 and
  // becomes unsigned, which is normal for hexadecimal and goes unreported.
  cpp_num n = value("0x7fffffffffffffff");
  EXPECT_EQ(n.low, 0x7fffffffffffffffu);
  EXPECT_FALSE(n.unsignedp);
  n = value("0xffffffffffffffff");
  EXPECT_EQ(n.low, ~0ull);
  EXPECT_TRUE(n.unsignedp);
  EXPECT_THAT(got, IsEmpty());  // only decimal numbers are reported
  // 2^64 - 1 still fits 64 bits, but not as a signed number, so a decimal constant becomes
  // unsigned with a pedwarn. 2^64, tried next, does not fit at all and gets the other message.
  n = value("18446744073709551615");
  EXPECT_EQ(n.low, ~0ull);
  EXPECT_TRUE(n.unsignedp);
  EXPECT_THAT(got, ElementsAre("pedwarn: integer constant is so large that it is unsigned"));
  got.clear();
  n = value("18446744073709551616");
  EXPECT_THAT(got, ElementsAre("pedwarn: integer constant is too large for its type"));
  got.clear();
  EXPECT_EQ(value("0b1010").low, 10u);
  // Octal 777 is 7*64 + 7*8 + 7 = 511.
  EXPECT_EQ(value("0777").low, 511u);
  EXPECT_EQ(value("0xDeadBeefu").low, 0xdeadbeefu);
  EXPECT_TRUE(value("5u").unsignedp);
  EXPECT_EQ(value("9").low, 9u);
  EXPECT_THAT(got, IsEmpty());
}

TEST_F(ExprTest, InterpretsIntegersAtOtherPrecisions) {
  CPP_OPTION(pfile, precision) = 128;
  // Of the 32 hexadecimal digits the first 16 fill high and the last 16 low. The leading digit 1
  // leaves bit 127 clear, so the number is signed.
  cpp_num n = value("0x123456789abcdef0fedcba9876543210");
  EXPECT_EQ(n.high, 0x123456789abcdef0u);
  EXPECT_EQ(n.low, 0xfedcba9876543210u);
  EXPECT_FALSE(n.unsignedp);
  n = value("340282366920938463463374607431768211455");  // 2^128 - 1
  EXPECT_EQ(n.high, ~0ull);
  EXPECT_EQ(n.low, ~0ull);
  EXPECT_TRUE(n.unsignedp);
  // Drops the report that 2^128 - 1 became unsigned, so that the next check sees just the one for
  // 2^128.
  got.clear();
  value("340282366920938463463374607431768211456");
  EXPECT_THAT(got, ElementsAre("pedwarn: integer constant is too large for its type"));

  CPP_OPTION(pfile, precision) = 16;
  got.clear();
  // 65535 is 2^16 - 1, the largest value 16 bits hold; 65536 below needs a seventeenth bit.
  EXPECT_EQ(value("65535").low, 65535u);
  EXPECT_TRUE(value("0xffff").unsignedp);
  // The decimal 65535 above was reported as unsigned; that must not mix with the report for 65536.
  got.clear();
  value("65536");
  EXPECT_THAT(got, ElementsAre("pedwarn: integer constant is too large for its type"));
}

TEST_F(ExprTest, Suffixes) {
  // The u may stand before or after the length letters, but both letters must have the same case:
  // "LLu" is accepted and "lLu" is not. The result 0 means no valid suffix, which is why an empty
  // suffix yields NUM_SMALL or NUM_DEFAULT instead.
  EXPECT_EQ(cpp_interpret_int_suffix(pfile, "ull", 3), NUM_UNSIGNED | NUM_LARGE);
  EXPECT_EQ(cpp_interpret_int_suffix(pfile, "LLu", 3), NUM_UNSIGNED | NUM_LARGE);
  EXPECT_EQ(cpp_interpret_int_suffix(pfile, "lLu", 3), 0u);
  EXPECT_EQ(cpp_interpret_int_suffix(pfile, "uu", 2), 0u);
  EXPECT_EQ(cpp_interpret_int_suffix(pfile, "", 0), NUM_SMALL);
  EXPECT_EQ(cpp_interpret_float_suffix(pfile, "F", 1), NUM_SMALL);
  EXPECT_EQ(cpp_interpret_float_suffix(pfile, "", 0), NUM_DEFAULT);
  EXPECT_EQ(cpp_interpret_float_suffix(pfile, "fl", 2), 0u);
  // The number in the suffix goes into the flags as it stands, 16 or 128, with FLOATNX marking the
  // x form. "f16" is accepted although "f16x" is not.
  EXPECT_EQ(cpp_interpret_float_suffix(pfile, "f16", 3), NUM_FLOATN | (16u << NUM_FLOATN_SHIFT));
  EXPECT_EQ(cpp_interpret_float_suffix(pfile, "f128x", 5), NUM_FLOATNX | (128u << NUM_FLOATN_SHIFT));
  EXPECT_EQ(cpp_interpret_float_suffix(pfile, "f16x", 4), 0u);
  EXPECT_EQ(cpp_interpret_float_suffix(pfile, "DL", 2), NUM_DFLOAT | NUM_LARGE);
  EXPECT_EQ(cpp_interpret_float_suffix(pfile, "LLk", 3), NUM_ACCUM | NUM_LARGE);
  EXPECT_EQ(cpp_interpret_float_suffix(pfile, "lLk", 3), 0u);
  // Set last because it changes the reader for the rest of the test: the extension suffixes "w"
  // and "i" are then refused.
  CPP_OPTION(pfile, ext_numeric_literals) = 0;
  EXPECT_EQ(cpp_interpret_float_suffix(pfile, "w", 1), 0u);
  EXPECT_EQ(cpp_interpret_int_suffix(pfile, "i", 1), 0u);
}

TEST_F(ExprTest, UserDefinedLiteralKinds) {
  EXPECT_TRUE(cpp_userdef_string_p(CPP_STRING_USERDEF));
  EXPECT_TRUE(cpp_userdef_string_p(CPP_UTF8STRING_USERDEF));
  EXPECT_FALSE(cpp_userdef_string_p(CPP_CHAR_USERDEF));
  EXPECT_TRUE(cpp_userdef_char_p(CPP_UTF8CHAR_USERDEF));
  EXPECT_FALSE(cpp_userdef_char_p(CPP_STRING));
  EXPECT_EQ(cpp_userdef_string_add_type(CPP_WSTRING), CPP_WSTRING_USERDEF);
  // A type that has no counterpart comes back unchanged, so callers need not test the type before
  // converting; CPP_CHAR below shows the same for removal.
  EXPECT_EQ(cpp_userdef_string_add_type(CPP_NAME), CPP_NAME);
  EXPECT_EQ(cpp_userdef_string_remove_type(CPP_STRING32_USERDEF), CPP_STRING32);
  EXPECT_EQ(cpp_userdef_char_add_type(CPP_CHAR16), CPP_CHAR16_USERDEF);
  EXPECT_EQ(cpp_userdef_char_remove_type(CPP_UTF8CHAR_USERDEF), CPP_UTF8CHAR);
  EXPECT_EQ(cpp_userdef_char_remove_type(CPP_CHAR), CPP_CHAR);

  cpp_token t{};
  t.type = CPP_STRING_USERDEF;
  // The quote in the middle is deliberate: the suffix starts after the last quote, so the answer
  // is "_x" and not what follows an earlier one.
  const char *s = "u8\"a\"b\"_x";
  t.val.str.text = (const unsigned char *)s;
  t.val.str.len = (unsigned int)std::strlen(s);
  EXPECT_STREQ(cpp_get_userdef_suffix(&t), "_x");
  s = "'c'_ch";
  t.val.str.text = (const unsigned char *)s;
  t.val.str.len = (unsigned int)std::strlen(s);
  EXPECT_STREQ(cpp_get_userdef_suffix(&t), "_ch");
  // With no quote at all there is no suffix, and the result is an empty string rather than null.
  s = "plain";
  t.val.str.text = (const unsigned char *)s;
  t.val.str.len = 5;
  EXPECT_STREQ(cpp_get_userdef_suffix(&t), "");
}

TEST_F(ExprTest, SignExtension) {
  // The first two members are the high and low halves. At precision 8 the sign is bit 7, which
  // 0x80 sets, so all bits above it are filled with ones and the value becomes -128.
  cpp_num n{0, 0x80, false, false};
  cpp_num e = cpp_num_sign_extend(n, 8);
  EXPECT_EQ(e.low, ~0ull << 7);
  EXPECT_EQ(e.high, ~0ull);
  // An unsigned number has no sign to extend and keeps its 0x80.
  n.unsignedp = true;
  EXPECT_EQ(cpp_num_sign_extend(n, 8).low, 0x80u);
  // At precision 100 the sign is bit 99, that is bit 35 of the high half. Filling starts there,
  // and the low half keeps its 5.
  cpp_num big{1ull << 35, 5, false, false};
  e = cpp_num_sign_extend(big, 100);
  EXPECT_EQ(e.high, ~0ull << 35);
  EXPECT_EQ(e.low, 5u);
  cpp_num pos{0, 0x7f, false, false};
  EXPECT_EQ(cpp_num_sign_extend(pos, 8).high, 0u);
  EXPECT_EQ(cpp_num_sign_extend(pos, 64).low, 0x7fu);
  // At 128 there are no bits above the sign to fill, and a precision of 0 leaves the number alone
  // too.
  EXPECT_EQ(cpp_num_sign_extend(big, 128).high, big.high);
  EXPECT_EQ(cpp_num_sign_extend(big, 0).high, big.high);
}

TEST_F(ExprTest, PrecisionCheckCorrectsUnusableSettings) {
  cpp_options *o = cpp_get_options(pfile);
  _cpp_check_precision_options(pfile);
  EXPECT_THAT(got, IsEmpty());  // the defaults are fine

  // Four settings out of range, four reports: 300 is cut to 128, the char width 4 raised to 8, the
  // wchar width 64 cut to 32 and the int width 2 raised to 8.
  o->precision = 300;
  o->char_precision = 4;
  o->wchar_precision = 64;
  o->int_precision = 2;
  _cpp_check_precision_options(pfile);
  EXPECT_EQ(o->precision, 128u);
  EXPECT_EQ(o->char_precision, 8u);
  EXPECT_EQ(o->wchar_precision, 32u);
  EXPECT_EQ(o->int_precision, 8u);
  EXPECT_EQ(got.size(), 4u);
  // rfind with start position 0 can match only at the beginning, so this tests the prefix.
  for (const std::string &m : got) EXPECT_EQ(m.rfind("error: ", 0), 0u) << m;

  got.clear();
  // The arithmetic must be at least as wide as int, so 16 is raised to 32. The other widths were
  // corrected above and add no report.
  o->precision = 16;
  o->int_precision = 32;
  _cpp_check_precision_options(pfile);
  EXPECT_EQ(o->precision, 32u);
  EXPECT_EQ(got.size(), 1u);

  got.clear();
  // Two corrections that depend on order: the int width 200 is first cut to 128, then the
  // precision 0 is raised to that 128. Comparing with the uncut int width would give 200.
  o->precision = 0;
  o->int_precision = 200;
  _cpp_check_precision_options(pfile);
  EXPECT_EQ(o->int_precision, 128u);
  EXPECT_EQ(o->precision, 128u);
  EXPECT_EQ(got.size(), 2u);
}

// ---------------------------------------------------------------------------
// Whole expressions, through a reader reading a file.

// A reader over a file written in a directory of the test's own.
class ReaderFileTest : public ExprTest {
protected:
  void SetUp() override {
    ExprTest::SetUp();
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    dir = fs::temp_directory_path() / ("expr_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The reader is destroyed before the directory holding its file is removed.
    ExprTest::TearDown();
    fs::remove_all(dir);
  }
  // A fresh reader (its options left to the caller) and the file's path.
  std::string write(const std::string &text) {
    // The reader is new for each text, so a caller sets options after write() and before
    // cpp_post_options.
    make(CLK_WUJC11);
    std::string path = (dir / "t.c").string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  fs::path dir;
};

class ExprEvalTest : public ReaderFileTest {
protected:
  // "1" when the expression holds, "0" when not, "" when reading failed.
  std::string eval(const std::string &expr, std::size_t precision = 64) {
    // The expression decides which of the two words survives, so its truth can be read from the
    // tokens that come out.
    std::string path = write("#if " + expr + "\nyes\n#else\nno\n#endif\n");
    CPP_OPTION(pfile, precision) = precision;
    // The precision check raises an arithmetic precision narrower than int. For a run at 16 bits,
    // int and wchar_t are therefore narrowed to 16 where they are wider, so that the run really
    // uses 16.
    if (precision < CPP_OPTION(pfile, int_precision)) CPP_OPTION(pfile, int_precision) = precision;
    if (precision < CPP_OPTION(pfile, wchar_precision)) CPP_OPTION(pfile, wchar_precision) = precision;
    // Needed for the rows that compare -1 with 0u; it must be set before the options are
    // completed.
    CPP_OPTION(pfile, warn_num_sign_change) = 1;
    cpp_post_options(pfile);
    cpp_init_iconv(pfile);
    if (!cpp_read_main_file(pfile, path.c_str())) return "";
    std::string text;
    for (;;) {
      const cpp_token *t = cpp_get_token(pfile);
      if (t->type == CPP_EOF) break;
      if (t->type == CPP_NAME) text += (const char *)NODE_NAME(t->val.node.node);
    }
    // Any other output comes back with "?" in front, so a failed comparison shows what was read.
    return text == "yes" ? "1" : text == "no" ? "0" : "?" + text;
  }
};

// The lowest value is written -9223372036854775807 - 1, because 9223372036854775808 alone would
// not fit a signed constant. Divided by -1 it overflows and stays negative, while its remainder is
// 0 without a report. A negative shift count shifts the other way: 4 << -1 is 2. Operands that are
// not evaluated, as in 1 || 1 / 0, report nothing.
TEST_F(ExprEvalTest, ArithmeticAtPrecision64) {
  const std::vector<std::string> none;
  const std::vector<std::string> overflow{"pedwarn: integer overflow in preprocessor expression"};
  struct {
    const char *expr;
    const char *result;
    std::vector<std::string> messages;
  } cases[] = {
      {"-7 / 2 == -3 && -7 % 2 == -1 && 7 % -2 == 1 && 7 / -2 == -3", "1", none},
      {"-9223372036854775807 - 1 < 0", "1", none},
      {"(-9223372036854775807 - 1) / -1 < 0", "1", overflow},
      {"(-9223372036854775807 - 1) % -1 == 0", "1", none},
      {"-(-9223372036854775807 - 1) < 0", "1", overflow},
      {"0x7fffffffffffffff + 1 < 0", "1", overflow},
      {"(1 << 63) < 0", "1", overflow},
      {"(1u << 63) == 0x8000000000000000", "1", none},
      {"(1 << 64) == 0", "1", overflow},
      {"(1 << 1000000) == 0", "1", overflow},
      {"(0 << 64) == 0 && (1u << 64) == 0", "1", none},
      {"-1 >> 1 == -1 && -1 >> 100 == -1 && 1 >> -1 == 2 && 4 << -1 == 2", "1", none},
      {"(1 >> 64) == 0 && (-4 >> 0x7fffffffffffffff) == -1", "1", none},
      {"(1 << (-9223372036854775807 - 1)) == 0", "1", none},
      {"(-1 << 1) == -2 && (-1 << 63) < 0", "1", none},
      {"(-2 << 63) == 0", "1", overflow},
      {"0xffffffffu * 0xffffffff == 0xfffffffe00000001", "1", none},
      {"3000000000 * 4000000000 != 0", "1", overflow},
      {"-3 * 5 == -15 && -3 * -5 == 15 && (-9223372036854775807 - 1) * 1 < 0", "1", none},
      {"(-9223372036854775807 - 1) * -1 < 0", "1", overflow},
      {"18446744073709551615u / 3 == 6148914691236517205", "1", none},
      {"(0u - 1) % 10 == 5", "1", none},
      {"~0 == -1 && ~0u == 18446744073709551615u && !0 == 1 && !5 == 0", "1", none},
      {"(1 ? 2u : 3) == 2 && (0 ? 1 : 2) == 2", "1", none},
      {"-1 < 0u", "0", {"warning: the left operand of \"<\" changes sign when promoted"}},
      {"0u < -1", "1", {"warning: the right operand of \"<\" changes sign when promoted"}},
      {"1 || 1 / 0", "1", none},
      {"!(0 && (1 / 0))", "1", none},
      {"1 ? 2 : 1 / 0", "1", none},
      {"0 / 0", "0", {"error: division by zero in #if"}},
      {"5 % 0", "1", {"error: division by zero in #if"}},
      {"(1 ? 2 , 3 : 4) == 3", "1", none},
      {"'a' == 97 && '\\377' < 0", "1", none},
      {"undefined_name == 0", "1", none},
  };
  // Division by zero is reported but does not by itself make the condition false: 5 % 0 still
  // takes the first branch, 0 / 0 the second.
  for (const auto &c : cases) {
    EXPECT_EQ(eval(c.expr), c.result) << c.expr;
    // eval() starts with an empty got, so this compares the complete list, and an unexpected
    // report fails the row too.
    EXPECT_EQ(got, c.messages) << c.expr;
  }
}

TEST_F(ExprEvalTest, ArithmeticAtOtherPrecisions) {
  // Bit 127 is the sign at this precision: the signed shift into it overflows, the unsigned one
  // does not.
  EXPECT_EQ(eval("(1 << 127) < 0 && (1u << 127) > 0", 128), "1");
  EXPECT_EQ(got, std::vector<std::string>{"pedwarn: integer overflow in preprocessor expression"});
  // (2^128 - 1) / 2^64 is 2^64 - 1, a division whose divisor lies wholly in the high half.
  EXPECT_EQ(eval("0xffffffffffffffffffffffffffffffff / 0x10000000000000000 == 0xffffffffffffffff", 128), "1");
  EXPECT_THAT(got, IsEmpty());
  // Both factors are powers of two whose product lies above bit 127, so the 128 bits kept are all
  // 0.
  EXPECT_EQ(eval("0x100000000000000000000 * 0x100000000000000000000 == 0", 128), "1");
  EXPECT_EQ(got, std::vector<std::string>{"pedwarn: integer overflow in preprocessor expression"});
  // At 96 bits the sign sits inside the high half, at its bit 31, so these rows cover a width that
  // is not a multiple of 64.
  EXPECT_EQ(eval("0x123456789 / 0x100000001 == 1 && 0x8000000000000000 / 3 == 0x2aaaaaaaaaaaaaaa", 96), "1");
  EXPECT_EQ(eval("-1 >> 95 == -1 && (1 << 95) < 0 && -2147483648 / -1 > 0", 96), "1");
  // -32768 / -1 would be 32768, one more than 16 signed bits hold, so it wraps to -32768 and is
  // reported.
  EXPECT_EQ(eval("(-32767 - 1) / -1 < 0 && 32767 + 0 > 0", 16), "1");
  EXPECT_EQ(got, std::vector<std::string>{"pedwarn: integer overflow in preprocessor expression"});
}

TEST_F(ExprEvalTest, SyntaxErrors) {
  struct {
    const char *expr;
    const char *message;
  } cases[] = {
      {"", "error: #if with no expression"},
      {"1 +", "error: operator '+' has no right operand"},
      {"()", "error: missing expression between '(' and ')'"},
      {"(1", "error: missing ')' in expression"},
      {"1)", "error: missing '(' in expression"},
      {"1 2", "error: missing binary operator before token \"2\""},
      {"* 2", "error: operator '*' has no left operand"},
      {"1 = 2", "error: token \"=\" is not valid in preprocessor expressions"},
      {"1 : 2", "error:  ':' without preceding '?'"},
      {"1 ? 2", "error: '?' without following ':'"},
      {"1.0", "error: floating constant in preprocessor expression"},
      {"2i", "error: imaginary number in preprocessor expression"},
      {"defined", "error: operator \"defined\" requires an identifier"},
      {"defined(X", "error: missing ')' after \"defined\""},
  };
  for (const auto &c : cases) {
    // An expression that cannot be parsed counts as false, so the #else branch is read and the
    // result is "0", not "".
    EXPECT_EQ(eval(c.expr), "0") << c.expr;
    // Ends the test before got[0] is read from an empty vector.
    ASSERT_FALSE(got.empty()) << c.expr;
    // Only the first report is compared; further ones may follow it.
    EXPECT_EQ(got[0], c.message) << c.expr;
  }
}


// Traditional mode through a reader: logical lines as the output buffer
// holds them, with a client that answers __has_attribute.
class TradTest : public ReaderFileTest {
protected:
  // The attribute "known" exists; the operand is lexed from the expanded
  // argument.
  static int has_attribute(cpp_reader *pfile) {
    // The return value becomes the macro's value: 1 for "known", 0 for another operand. The
    // negative values mark a missing parenthesis, -1 for the opening and -2 for the closing one,
    // so a wrong token sequence shows in the output.
    int result = 0;
    const cpp_token *t = cpp_get_token(pfile);
    if (t->type != CPP_OPEN_PAREN) return -1;
    t = cpp_get_token(pfile);
    if (t->type == CPP_NAME && std::strcmp((const char *)NODE_NAME(t->val.node.node), "known") == 0) result = 1;
    if (cpp_get_token(pfile)->type != CPP_CLOSE_PAREN) return -2;
    return result;
  }
  std::vector<std::string> lines(const std::string &text) {
    std::string path = write(text);
    // The mode is chosen before cpp_post_options, which completes the settings that depend on it.
    CPP_OPTION(pfile, traditional) = 1;
    cpp_get_callbacks(pfile)->has_attribute = has_attribute;
    cpp_post_options(pfile);
    cpp_init_iconv(pfile);
    std::vector<std::string> out;
    if (!cpp_read_main_file(pfile, path.c_str())) return out;
    cpp_init_builtins(pfile, 1);
    // Lines are taken straight from the traditional scanner, without cpp_get_token. Each call
    // refills pfile->out, so the text is copied before the next one.
    while (_cpp_read_logical_line_trad(pfile)) {
      // The length comes from base and cur, so the copy does not rely on a terminator.
      std::string line((const char *)pfile->out.base, (std::size_t)(pfile->out.cur - pfile->out.base));
      // Directives leave an empty line behind, which is dropped; the expected lists hold text
      // lines alone.
      if (!line.empty()) out.push_back(line);
    }
    return out;
  }
};

// ATTR has to become "known" before the callback lexes it, in running text and in #if alike;
// unexpanded it would give 0. A blank before the parenthesis does not prevent the call.
TEST_F(TradTest, BuiltinFunctionLikeMacroSeesItsArgumentExpanded) {
  EXPECT_THAT(lines("#define ATTR known\n"
                    "a __has_attribute(ATTR) b\n"
                    "__has_attribute(unknown) __has_attribute (known)\n"
                    "#if __has_attribute(ATTR)\n"
                    "taken\n"
                    "#endif\n"),
              ElementsAre("a 1 b", "0 1", "taken"));
  EXPECT_THAT(got, IsEmpty());
}

// In traditional mode a parameter is replaced inside a string too, so "a" becomes "1". The comment
// vanishes without leaving a blank, so the blanks on both sides of it stay as two. G without
// parentheses is not a call and remains.
TEST_F(TradTest, DefinitionsAsText) {
  EXPECT_THAT(lines("#define F(a, b) <a b /* c */ \"a\">\n"
                    "#define G() empty()\n"
                    "F(1,2) G() G\n"),
              ElementsAre("<1 2  \"1\"> empty() G"));
  // lines() leaves its reader in place, so the macros it defined can still be looked up here.
  cpp_hashnode *f = cpp_lookup(pfile, (const unsigned char *)"F", 1);
  ASSERT_TRUE(cpp_macro_p(f));
  const cpp_macro *m = f->value.macro;
  EXPECT_TRUE(m->traditional);
  EXPECT_EQ(m->paramc, 2u);
  // The length does not count a terminator. The copy must end exactly at that length, which the
  // check on end verifies; a mismatch would mean that the two functions disagree about the text.
  std::string text(_cpp_replacement_text_len(m), '\0');
  unsigned char *end = _cpp_copy_replacement_text(m, (unsigned char *)text.data());
  EXPECT_EQ((std::size_t)(end - (unsigned char *)text.data()), text.size());
  EXPECT_EQ(text, "<a b  \"a\">");
  // The parameter list is printed without the blank that the source had after its comma, while the
  // body keeps its spacing.
  EXPECT_STREQ((const char *)cpp_macro_definition(pfile, f), "F(a,b) <a b  \"a\">");
}

}  // namespace
