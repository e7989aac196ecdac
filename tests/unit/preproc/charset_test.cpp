// Character sets and string literals: UTF-8 coding, the converters, escape
// sequences and universal character names, identifiers, character
// constants, input files and the byte ranges of strings.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "preproc/cpplib.hpp"
#include "preproc/internal.hpp"
#include "preproc/line_map.hpp"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Feeds spellings to the preprocessor's character set code and compares the resulting bytes,
// values and source columns, together with the exact diagnostics. A fixture test first calls make,
// which builds a reader with the wanted language and options; the reader's error callback then
// formats each diagnostic into the fixture's list through a global pointer. The line table belongs
// to the fixture and outlives the reader, so locations stay usable when a test replaces its
// reader. Table-driven tests share one reader among their cases and empty the list before each
// case where they compare reports case by case.
struct report {
  int level;
  std::string text;
  bool operator==(const report &o) const { return level == o.level && text == o.text; }
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of report.
// It makes failed comparisons readable.
void PrintTo(const report &r, std::ostream *os) { *os << "{" << r.level << ", \"" << r.text << "\"}"; }

// The callback below is a plain function and cannot reach the fixture, so SetUp points this at the
// running test's list.
std::vector<report> *reports_sink = nullptr;

// Stores the formatted text, not the format, so tests can compare final messages. A message longer
// than 511 characters would be cut.
bool capture(cpp_reader *, int level, int, rich_location *, const char *msgid, va_list *ap) {
  char buf[512];
  std::vsnprintf(buf, sizeof buf, msgid, *ap);
  reports_sink->push_back({level, buf});
  return true;
}

std::string bytes(const unsigned char *p, std::size_t n) { return std::string(reinterpret_cast<const char *>(p), n); }

class CharsetTest : public ::testing::Test {
protected:
  void SetUp() override {
    linemap_init(&table, BUILTINS_LOCATION);
    reports_sink = &reports;
  }
  void TearDown() override {
    // A test that never called make has no reader. The sink is cleared only afterwards, so a
    // report made during destruction would still have a place to go.
    if (pfile != nullptr)
      cpp_destroy(pfile);
    reports_sink = nullptr;
  }

  // A reader of LANG; OPTS adjusts the options before the converters are
  // made.
  template <typename F> void make(c_lang lang, F opts) {
    // Replaces the pointer without freeing an earlier reader, so a test that wants a second one
    // destroys the first itself.
    pfile = cpp_create_reader(lang, nullptr, &table);
    // Has to be set before cpp_init_iconv, which already reports an unknown character set through
    // it.
    pfile->cb.error = capture;
    opts(&pfile->opts);
    cpp_init_iconv(pfile);
  }
  void make(c_lang lang = CLK_WUJC11) {
    make(lang, [](cpp_options *) {});
  }

  // The interpreted bytes of one literal (without the final NUL), or
  // "<failed>".
  std::string interpret(const std::string &literal, cpp_ttype type = CPP_STRING) {
    // Borrows the bytes of the literal, whose length includes the prefix and both quotes.
    cpp_string from = {(unsigned int)literal.size(), reinterpret_cast<const unsigned char *>(literal.data())};
    cpp_string to = {0, nullptr};
    if (!cpp_interpret_string(pfile, &from, 1, &to, type))
      return "<failed>";
    // The length counts the terminator, so "ab" gives three bytes and an empty wide string of
    // 32-bit units gives four. The text is copied here because the buffer is the caller's to free.
    std::string out = bytes(to.text, to.len);
    std::free(const_cast<unsigned char *>(to.text));
    return out;
  }

  line_maps table{};
  cpp_reader *pfile = nullptr;
  std::vector<report> reports;
};

// ---------------------------------------------------------------------------
// UTF-8.

TEST(Utf8Test, EncodesInTheShortestForm) {
  // One value for each length from one to six bytes. For 0x20AC the bits split as 0010, 000010 and
  // 101100, giving E2 82 AC. This layer also codes values above U+10FFFF.
  struct {
    cppchar_t c;
    std::string utf8;
  } cases[] = {
      {0x41, "A"},
      {0xE9, "\xC3\xA9"},
      {0x20AC, "\xE2\x82\xAC"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x200000, "\xF8\x88\x80\x80\x80"},
      {0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"},
  };
  for (const auto &c : cases) {
    unsigned char buf[6];
    unsigned char *p = buf;
    std::size_t left = sizeof buf;
    ASSERT_EQ(one_cppchar_to_utf8(c.c, &p, &left), 0) << std::hex << c.c;
    EXPECT_EQ(bytes(buf, std::size_t(p - buf)), c.utf8) << std::hex << c.c;
    // The space left falls by exactly the number of bytes written.
    EXPECT_EQ(left, 6 - c.utf8.size());

    const unsigned char *in = reinterpret_cast<const unsigned char *>(c.utf8.data());
    std::size_t inleft = c.utf8.size();
    cppchar_t back = 0;
    ASSERT_EQ(one_utf8_to_cppchar(&in, &inleft, &back), 0);
    EXPECT_EQ(back, c.c);
    EXPECT_EQ(inleft, 0u);
  }
  unsigned char buf[2];
  unsigned char *p = buf;
  std::size_t left = sizeof buf;
  // Three bytes are needed and two are free. The output pointer must not move, so that a caller
  // can enlarge the buffer and try again.
  EXPECT_EQ(one_cppchar_to_utf8(0x20AC, &p, &left), E2BIG);
  EXPECT_EQ(p, buf);
  // The longest form holds 31 bits, and this value needs 32.
  EXPECT_EQ(one_cppchar_to_utf8(0x80000000, &p, &left), EILSEQ);
}

TEST(Utf8Test, RejectsBadSequences) {
  // EINVAL means the sequence is right so far but ends early, so more input could complete it.
  // EILSEQ means no further bytes could mend it.
  struct {
    std::string in;
    int err;
  } cases[] = {
      {"\x80", EILSEQ},             // continuation byte first
      {"\xFE", EILSEQ},             // no such lead byte
      {"\xC3", EINVAL},             // cut off
      {"\xE2\x82", EINVAL},         // cut off
      {"\xC3\x41", EILSEQ},         // bad continuation
      {"\xC0\x80", EILSEQ},         // overlong NUL
      {"\xE0\x80\xAF", EILSEQ},     // overlong '/'
      {"\xED\xA0\x80", EILSEQ},     // surrogate D800
  };
  for (const auto &c : cases) {
    const unsigned char *in = reinterpret_cast<const unsigned char *>(c.in.data());
    std::size_t left = c.in.size();
    cppchar_t cp = 0;
    EXPECT_EQ(one_utf8_to_cppchar(&in, &left, &cp), c.err) << c.in;
    // A refused sequence is not consumed.
    EXPECT_EQ(left, c.in.size());
  }
  // This check is stricter than the decoder above: F4 8F BF BF is U+10FFFF and passes, while the
  // next value is refused.
  auto valid = [](const std::string &s) {
    return cpp_valid_utf8_p(reinterpret_cast<const unsigned char *>(s.data()), s.size());
  };
  EXPECT_TRUE(valid(""));
  EXPECT_TRUE(valid("caf\xC3\xA9 \xF4\x8F\xBF\xBF"));
  EXPECT_FALSE(valid("\xF4\x90\x80\x80"));  // above U+10FFFF
  EXPECT_FALSE(valid("ab\xC3"));
}

// ---------------------------------------------------------------------------
// Strings and escapes.

TEST_F(CharsetTest, EscapesInNarrowStrings) {
  make();
  // Values too large are cut to eight bits: \777 is 0x1FF and leaves FF, \x100 leaves 00. An octal
  // escape takes at most three digits, so \1234 is \123, the letter S, followed by a 4. A
  // universal character name in error leaves the byte 01 in its place.
  struct {
    std::string literal;
    std::string bytes;
    std::vector<report> reports;
  } cases[] = {
      {"\"a\\tb\\n\"", "a\tb\n", {}},
      {"\"\\\\\\'\\\"\\?\"", "\\'\"?", {}},
      {"\"\\a\\b\\f\\r\\v\"", "\a\b\f\r\v", {}},
      {"\"\\e\"", "\x1B", {}},
      {"\"\\(\\{\\[\\%\"", "({[%", {}},
      {"\"\\x41\\101\\0\"", std::string("AA\0", 3), {}},
      {"\"\\x100\"", std::string("\0", 1), {{CPP_DL_PEDWARN, "hex escape sequence out of range"}}},
      {"\"\\777\"", "\xFF", {{CPP_DL_PEDWARN, "octal escape sequence out of range"}}},
      {"\"\\1234\"", "S4", {}},
      {"\"\\q\"", "q", {{CPP_DL_PEDWARN, "unknown escape sequence: '\\q'"}}},
      {"\"\\\x01\"", "\x01", {{CPP_DL_PEDWARN, "unknown escape sequence: '\\001'"}}},
      {"\"\\xg\"", "g", {{CPP_DL_ERROR, "\\x used with no following hex digits"}}},
      {"\"\\u00E9\"", "\xC3\xA9", {}},
      {"\"\\U0001F600\"", "\xF0\x9F\x98\x80", {}},
      {"\"\\u00E\"", "\x01", {{CPP_DL_ERROR, "incomplete universal character name \\u00E"}}},
      {"\"\\u0041\"", "\x01", {{CPP_DL_ERROR, "\\u0041 is not a valid universal character"}}},
      {"\"\\uD800\"", "\x01", {{CPP_DL_ERROR, "\\uD800 is not a valid universal character"}}},
      {"\"\\u0024\\u0040\\u0060\"", "$@`", {}},
      {"R\"x(a\\n\"b)x\"", "a\\n\"b", {}},
      {"u8R\"(\\t)\"", "\\t", {}},
      {"L\"\"", std::string("\0\0\0\0", 4), {}},
  };
  for (const auto &c : cases) {
    // All cases share one reader, so the reports of the case before are dropped first.
    reports.clear();
    // The first letter is enough here: the only prefix in the table that begins with u is u8, and
    // a bare R is a narrow string.
    cpp_ttype type = c.literal[0] == 'L' ? CPP_WSTRING : c.literal[0] == 'u' ? CPP_UTF8STRING : CPP_STRING;
    std::string expected = c.bytes;
    // The wide case lists its four-byte terminator itself; the others get their single NUL here.
    if (type != CPP_WSTRING)
      expected += '\0';
    EXPECT_EQ(interpret(c.literal, type), type == CPP_WSTRING ? c.bytes : expected) << c.literal;
    EXPECT_EQ(reports, c.reports) << c.literal;
  }
}

TEST_F(CharsetTest, PedanticEscapes) {
  // The same escapes pass silently without the pedantic option. The bytes do not change, only the
  // reports are added.
  make(CLK_STDC11, [](cpp_options *o) { o->cpp_pedantic = 1; });
  EXPECT_EQ(interpret("\"\\e\\(\""), std::string("\x1B(\0", 3));
  EXPECT_THAT(reports, ElementsAre(report{CPP_DL_PEDWARN, "non-ISO-standard escape sequence, '\\e'"},
                                   report{CPP_DL_PEDWARN, "unknown escape sequence: '\\('"}));
}

TEST_F(CharsetTest, TraditionalWarningsAndUcnsOutsideC99) {
  make(CLK_WUJC89, [](cpp_options *o) { o->cpp_warn_traditional = 1; });
  // The name is still converted although the language lacks the feature: the last report is a
  // warning, not an error.
  EXPECT_EQ(interpret("\"\\a\\x41\\u00e9\""), std::string("\aA\xC3\xA9\0", 5));
  EXPECT_THAT(reports, ElementsAre(report{CPP_DL_WARNING, "the meaning of '\\a' is different in traditional C"},
                                   report{CPP_DL_WARNING, "the meaning of '\\x' is different in traditional C"},
                                   report{CPP_DL_WARNING, "universal character names are only valid in C++ and C99"}));
}

TEST_F(CharsetTest, UcnBelowA0IsValidInCxx) {
  make(CLK_CXX11);
  // The same spelling is an error under the default C language in the escapes test above.
  EXPECT_EQ(interpret("\"\\u0041\""), std::string("A\0", 2));
  EXPECT_THAT(reports, IsEmpty());
}

TEST_F(CharsetTest, C99CompatibilityWarning) {
  make(CLK_STDC99, [](cpp_options *o) { o->cpp_warn_c90_c99_compat = 1; });
  interpret("\"\\u00e9\"");
  EXPECT_THAT(reports,
              ElementsAre(report{CPP_DL_WARNING, "C99's universal character names are incompatible with C90"}));
}

TEST_F(CharsetTest, ConcatenationTakesTheFirstPrefixOnlyForTheKind) {
  make();
  std::string a = "\"ab\"", b = "\"\\x63\"";
  cpp_string from[2] = {{(unsigned int)a.size(), reinterpret_cast<const unsigned char *>(a.data())},
                        {(unsigned int)b.size(), reinterpret_cast<const unsigned char *>(b.data())}};
  cpp_string to = {0, nullptr};
  ASSERT_TRUE(cpp_interpret_string(pfile, from, 2, &to, CPP_STRING));
  // Both literals are joined and closed by a single NUL, hence four bytes. The 63 is the letter c.
  EXPECT_EQ(bytes(to.text, to.len), std::string("abc\0", 4));
  std::free(const_cast<unsigned char *>(to.text));
}

TEST_F(CharsetTest, WideKindsInBothByteOrders) {
  make();  // big-endian, 32-bit wchar_t
  EXPECT_EQ(interpret("U\"\\u00e9\"", CPP_STRING32), std::string("\0\0\0\xE9\0\0\0\0", 8));
  // 0x1F600 less 0x10000 is 0xF600. Its upper ten bits are 0x3D and its lower ten 0x200, giving
  // the pair D83D DE00, high byte first.
  EXPECT_EQ(interpret("u\"\\U0001F600\"", CPP_STRING16), std::string("\xD8\x3D\xDE\x00\0\0", 6));
  // The hex escape fills one whole 32-bit unit instead of passing through UTF-8.
  EXPECT_EQ(interpret("L\"a\\x1234\"", CPP_WSTRING), std::string("\0\0\0a\0\0\x12\x34\0\0\0\0", 12));
  // The next make overwrites the pointer, so this reader has to go now.
  cpp_destroy(pfile);

  make(CLK_WUJC11, [](cpp_options *o) {
    o->bytes_big_endian = false;
    o->wchar_precision = 16;
  });
  // The two source bytes of U+00E9 become one unit, E9 00. The pair keeps its order, and only the
  // bytes within each unit are swapped.
  EXPECT_EQ(interpret("u\"\xC3\xA9\\U0001F600\"", CPP_STRING16), std::string("\xE9\0\x3D\xD8\x00\xDE\0\0", 8));
  // With a 16-bit wchar_t the character and the terminator take two bytes each.
  EXPECT_EQ(interpret("L\"\\x1234\"", CPP_WSTRING), std::string("\x34\x12\0\0", 4));
  EXPECT_EQ(interpret("U\"\\x12345678\"", CPP_STRING32), std::string("\x78\x56\x34\x12\0\0\0\0", 8));
  EXPECT_THAT(reports, IsEmpty());
  // A UTF-16 unit cannot hold a value above U+10FFFF nor a hex escape of
  // more than 16 bits.
  EXPECT_EQ(interpret("u\"\\x12345\"", CPP_STRING16), std::string("\x45\x23\0\0", 4));
  // 0x12345 is cut to its low 16 bits, 0x2345, which is stored as 45 23.
  EXPECT_THAT(reports, ElementsAre(report{CPP_DL_PEDWARN, "hex escape sequence out of range"}));
}

TEST_F(CharsetTest, PlatformConvertersForOtherSets) {
  make(CLK_WUJC11, [](cpp_options *o) { o->narrow_charset = "ISO-8859-1"; });
  EXPECT_EQ(interpret("\"caf\xC3\xA9\\u00fc\""), std::string("caf\xE9\xFC\0", 6));
  // ISO-8859-1 has no euro sign, so the character is dropped after the error and only the
  // terminator remains.
  EXPECT_EQ(interpret("\"\\u20ac\""), std::string("\0", 1));
  EXPECT_THAT(reports, ElementsAre(report{CPP_DL_ERROR, std::string("converting UCN to execution character set: ") +
                                                             std::strerror(EILSEQ)}));
  EXPECT_EQ(cpp_host_to_exec_charset(pfile, 'A'), 0x41u);
  // UTF-8 strings keep the source set.
  EXPECT_EQ(interpret("u8\"\xC3\xA9\"", CPP_UTF8STRING), std::string("\xC3\xA9\0", 3));

  std::string lit = "\"\xC3\xA9\"";
  cpp_string from = {(unsigned int)lit.size(), reinterpret_cast<const unsigned char *>(lit.data())};
  cpp_string to = {0, nullptr};
  // The same kind of string on the same reader keeps its two UTF-8 bytes here, because this entry
  // point skips the conversion to the narrow set.
  ASSERT_TRUE(cpp_interpret_string_notranslate(pfile, &from, 1, &to, CPP_STRING));
  EXPECT_EQ(bytes(to.text, to.len), std::string("\xC3\xA9\0", 3));
  std::free(const_cast<unsigned char *>(to.text));
}

TEST_F(CharsetTest, UnknownCharacterSetIsReportedAndLeftUnconverted) {
  make(CLK_WUJC11, [](cpp_options *o) { o->narrow_charset = "NO-SUCH-SET"; });
  // The report comes from make itself, before a string is interpreted. After it the bytes pass
  // through unchanged.
  EXPECT_THAT(reports,
              ElementsAre(report{CPP_DL_ERROR, "conversion from UTF-8 to NO-SUCH-SET not supported by iconv"}));
  EXPECT_EQ(interpret("\"\xC3\xA9\""), std::string("\xC3\xA9\0", 3));
}

TEST_F(CharsetTest, HostToExecutionCharset) {
  make();
  EXPECT_EQ(cpp_host_to_exec_charset(pfile, '~'), cppchar_t('~'));
  // DEL lies outside the basic source set, so the result is 0 together with an internal error
  // report.
  EXPECT_EQ(cpp_host_to_exec_charset(pfile, 0x7F), 0u);
  EXPECT_THAT(reports,
              ElementsAre(report{CPP_DL_ICE, "character 0x7f is not in the basic source character set\n"}));
}

// ---------------------------------------------------------------------------
// Character constants.

// A token of SPELLING, which must outlive it.
cpp_token char_token(cpp_ttype type, const char *spelling) {
  cpp_token tok{};
  tok.type = (unsigned char)type;
  tok.val.str.len = (unsigned int)std::strlen(spelling);
  tok.val.str.text = reinterpret_cast<const unsigned char *>(spelling);
  return tok;
}

TEST_F(CharsetTest, CharacterConstants) {
  make();
  // Narrow characters are packed eight bits at a time: 'ab' is 0x61 * 256 + 0x62 = 0x6162. Of
  // 'abcde' the last four remain, and the count says 4. A single '\xff' is sign-extended to
  // 0xFFFFFFFF, but the two-character '\xff\xfe' stays 0xFFFE. A wide constant keeps only its last
  // character, so L'ab' is 0x62.
  struct {
    cpp_ttype type;
    std::string spelling;
    cppchar_t value;
    unsigned int chars;
    int unsignedp;
    std::vector<report> reports;
  } cases[] = {
      {CPP_CHAR, "'a'", 0x61, 1, 0, {}},
      {CPP_CHAR, "'ab'", 0x6162, 2, 0, {{CPP_DL_WARNING, "multi-character character constant"}}},
      {CPP_CHAR, "'abcde'", 0x62636465, 4, 0, {{CPP_DL_WARNING, "character constant too long for its type"}}},
      {CPP_CHAR, "'\\xff'", 0xFFFFFFFF, 1, 0, {}},
      {CPP_CHAR, "'\\xff\\xfe'", 0xFFFE, 2, 0, {{CPP_DL_WARNING, "multi-character character constant"}}},
      {CPP_CHAR, "''", 0, 0, 0, {{CPP_DL_ERROR, "empty character constant"}}},
      {CPP_UTF8CHAR, "u8'a'", 0x61, 1, 0, {}},
      {CPP_UTF8CHAR, "u8''", 0, 0, 0, {{CPP_DL_ERROR, "empty character constant"}}},
      {CPP_WCHAR, "L'ab'", 0x62, 1, 1, {{CPP_DL_WARNING, "character constant too long for its type"}}},
      {CPP_WCHAR, "L''", 0, 0, 0, {{CPP_DL_ERROR, "empty character constant"}}},
      {CPP_CHAR16, "u'\\xffff'", 0xFFFF, 1, 1, {}},
      {CPP_CHAR32, "U'\\U0001F600'", 0x1F600, 1, 1, {}},
      // An escape in error leaves no character.
      {CPP_CHAR32, "U'\\x'", 0, 1, 1, {{CPP_DL_ERROR, "\\x used with no following hex digits"}}},
  };
  for (const auto &c : cases) {
    reports.clear();
    cpp_token tok = char_token(c.type, c.spelling.c_str());
    // Starting from 99 shows that both results are written, even for an empty constant.
    unsigned int chars = 99;
    int unsignedp = 99;
    EXPECT_EQ(cpp_interpret_charconst(pfile, &tok, &chars, &unsignedp), c.value) << c.spelling;
    EXPECT_EQ(chars, c.chars) << c.spelling;
    EXPECT_EQ(unsignedp, c.unsignedp) << c.spelling;
    EXPECT_EQ(reports, c.reports) << c.spelling;
  }
}

TEST_F(CharsetTest, CharacterConstantSignedness) {
  make(CLK_WUJC11, [](cpp_options *o) {
    o->unsigned_char = true;
    o->unsigned_wchar = false;
    // Without this the two-character constant below would add a warning, and the test expects no
    // reports.
    o->warn_multichar = 0;
  });
  unsigned int chars;
  int unsignedp;
  cpp_token tok = char_token(CPP_CHAR, "'\\xff'");
  EXPECT_EQ(cpp_interpret_charconst(pfile, &tok, &chars, &unsignedp), 0xFFu);
  EXPECT_EQ(unsignedp, 1);
  tok = char_token(CPP_CHAR, "'ab'");
  EXPECT_EQ(cpp_interpret_charconst(pfile, &tok, &chars, &unsignedp), 0x6162u);
  // The option for unsigned char affects single characters only: a constant of several characters
  // remains signed.
  EXPECT_EQ(unsignedp, 0);
  tok = char_token(CPP_WCHAR, "L'\\xffffffff'");
  EXPECT_EQ(cpp_interpret_charconst(pfile, &tok, &chars, &unsignedp), 0xFFFFFFFFu);
  EXPECT_EQ(unsignedp, 0);
  EXPECT_THAT(reports, IsEmpty());
}

// ---------------------------------------------------------------------------
// Identifiers.

struct ucn_result {
  // What one call gave: its verdict, the decoded character, and the number of bytes read after the
  // backslash and the letter.
  bool ok;
  cppchar_t c;
  std::size_t consumed;
};

ucn_result valid_ucn(cpp_reader *pfile, const std::string &spelling, int pos, normalize_state *nst) {
  const unsigned char *start = reinterpret_cast<const unsigned char *>(spelling.data()) + 2;
  const unsigned char *p = start;
  // A value no test expects, which shows that the character is set even when the name is refused.
  cppchar_t c = 99;
  bool ok = _cpp_valid_ucn(pfile, &p, reinterpret_cast<const unsigned char *>(spelling.data()) + spelling.size(),
                           pos, nst, &c, nullptr, nullptr);
  return {ok, c, std::size_t(p - start)};
}

TEST_F(CharsetTest, UcnsInIdentifiers) {
  make(CLK_STDC11);
  normalize_state nst = INITIAL_NORMALIZE_STATE;
  ucn_result r = valid_ucn(pfile, "\\u00e9", 1, &nst);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.c, 0xE9u);
  EXPECT_EQ(r.consumed, 4u);
  EXPECT_THAT(reports, IsEmpty());

  // A partial name is not one: the identifier ends at the backslash.
  r = valid_ucn(pfile, "\\u00e", 2, &nst);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.c, 0u);
  // The pointer is back where it began, so the caller can treat the backslash as a separate
  // character.
  EXPECT_EQ(r.consumed, 0u);

  // Four calls give three reports: the combining accent U+0301 is refused at position 1, the start
  // of an identifier, but accepted at 2, further on.
  valid_ucn(pfile, "\\u00A0", 2, &nst);
  valid_ucn(pfile, "\\U00110000", 2, &nst);
  valid_ucn(pfile, "\\u0301", 1, &nst);
  valid_ucn(pfile, "\\u0301", 2, &nst);
  EXPECT_THAT(reports, ElementsAre(report{CPP_DL_ERROR, "universal character \\u00A0 is not valid in an identifier"},
                                   report{CPP_DL_ERROR, "universal character \\U00110000 is not valid in an identifier"},
                                   report{CPP_DL_ERROR, "universal character \\u0301 is not valid at the start "
                                                        "of an identifier"}));
}

TEST_F(CharsetTest, DigitsCannotStartC99Identifiers) {
  make(CLK_STDC99, [](cpp_options *o) { o->cpp_pedantic = 1; });
  normalize_state nst = INITIAL_NORMALIZE_STATE;
  valid_ucn(pfile, "\\u0660", 1, &nst);
  // The same digit is accepted once it no longer starts the identifier, so only the call before
  // this one is reported.
  valid_ucn(pfile, "\\u0660", 2, &nst);
  // Pedantic C99 takes only its own list.
  valid_ucn(pfile, "\\u00A8", 2, &nst);
  EXPECT_THAT(reports, ElementsAre(report{CPP_DL_ERROR, "universal character \\u0660 is not valid at the start "
                                                        "of an identifier"},
                                   report{CPP_DL_ERROR, "universal character \\u00A8 is not valid in an identifier"}));
}

TEST_F(CharsetTest, DollarUcnInIdentifier) {
  make(CLK_WUJC11, [](cpp_options *o) { o->warn_dollars = 1; });
  normalize_state nst = INITIAL_NORMALIZE_STATE;
  EXPECT_EQ(valid_ucn(pfile, "\\u0024", 2, &nst).c, 0x24u);
  // The second use is accepted as well but adds no report: the warning is given once per reader.
  EXPECT_EQ(valid_ucn(pfile, "\\u0024", 2, &nst).c, 0x24u);
  EXPECT_THAT(reports, ElementsAre(report{CPP_DL_PEDWARN, "'$' in identifier or number"}));
}

TEST_F(CharsetTest, NormalisationOfIdentifiers) {
  make(CLK_CXX11);
  // The expected level is the strictest form the whole identifier still meets. Marks must stand in
  // rising order of combining class: U+0323 has 220 and U+0301 has 230, so only the first order
  // passes. U+AC00 followed by U+11A8 would compose into U+AC01, while U+AC01 already has its
  // final consonant and takes no other.
  struct {
    cppchar_t previous;
    std::vector<std::string> ucns;
    cpp_normalize_level level;
  } cases[] = {
      {'a', {"\\u00e9"}, normalized_KC},
      {'A', {"\\u0301"}, normalized_none},       // composes into U+00C1
      {'q', {"\\u0301"}, normalized_KC},         // composes with nothing
      {'q', {"\\u0323", "\\u0301"}, normalized_KC},
      {'a', {"\\u0301", "\\u0323"}, normalized_none},  // classes out of order
      {'a', {"\\u212B"}, normalized_none},       // decomposes to U+00C5
      {'a', {"\\u1100", "\\u1161"}, normalized_identifier_C},  // composes into U+AC00
      {'a', {"\\uAC00", "\\u11A8"}, normalized_identifier_C},
      {'a', {"\\uAC01", "\\u11A8"}, normalized_KC},
      {'a', {"\\u00AA"}, normalized_C},           // in NFC, not in NFKC
  };
  for (const auto &c : cases) {
    normalize_state nst = INITIAL_NORMALIZE_STATE;
    // Feeds in the plain character that comes before the names, since a combining mark is judged
    // against its base.
    NORMALIZE_STATE_UPDATE_IDNUM(&nst, c.previous);
    for (const std::string &u : c.ucns)
      EXPECT_TRUE(valid_ucn(pfile, u, 2, &nst).ok) << u;
    EXPECT_EQ(NORMALIZE_STATE_RESULT(&nst), c.level) << c.ucns[0];
  }
  EXPECT_THAT(reports, IsEmpty());
}

TEST_F(CharsetTest, InterpretedIdentifiers) {
  make();
  auto name = [&](const std::string &id) {
    cpp_hashnode *node = _cpp_interpret_identifier(pfile, reinterpret_cast<const unsigned char *>(id.data()),
                                                   id.size());
    return std::string(reinterpret_cast<const char *>(NODE_NAME(node)), NODE_LEN(node));
  };
  EXPECT_EQ(name("caf\\u00e9"), "caf\xC3\xA9");
  EXPECT_EQ(name("\\U0001F600x\\u0024"), "\xF0\x9F\x98\x80x$");
  std::string plain = "caf\xC3\xA9";
  // Compares the node pointers: the UTF-8 spelling and the escaped one must lead to the same
  // identifier. The 9 is three letters plus the six characters of the escape.
  EXPECT_EQ(_cpp_interpret_identifier(pfile, reinterpret_cast<const unsigned char *>(plain.data()), plain.size()),
            _cpp_interpret_identifier(pfile, reinterpret_cast<const unsigned char *>("caf\\u00E9"), 9));
}

// ---------------------------------------------------------------------------
// Input files.

std::string convert(cpp_reader *pfile, const char *charset, const std::string &text, off_t *size) {
  // The 16 extra bytes leave room for the terminator and the zero padding that follow the text.
  unsigned char *buf = static_cast<unsigned char *>(xmalloc(text.size() + 16));
  std::memcpy(buf, text.data(), text.size());
  const unsigned char *start = nullptr;
  unsigned char *out = _cpp_convert_input(pfile, charset, buf, text.size() + 16, text.size(), &start, size);
  // Reads past the reported size on purpose, so the tests see the added line end and the padding
  // too.
  std::string result = bytes(out, std::size_t(*size) + 16);
  // The block is freed through its start, as the returned text may begin further in, after a byte
  // order mark. The input buffer is not freed here because the conversion takes it over.
  std::free(const_cast<unsigned char *>(start));
  return result;
}

TEST_F(CharsetTest, InputFiles) {
  make();
  const std::string pad15(15, '\0');
  off_t size = -1;
  // Even an empty file gets a line end, which the size does not count.
  EXPECT_EQ(convert(pfile, "UTF-8", "", &size), "\n" + pad15);
  EXPECT_EQ(size, 0);
  // The three bytes of the mark are skipped, and the size of 6 covers only "int x;".
  EXPECT_EQ(convert(pfile, "UTF-8", "\xEF\xBB\xBFint x;", &size), "int x;\n" + pad15);
  EXPECT_EQ(size, 6);
  // After a final carriage return the added terminator is another one, not a newline, so the two
  // cannot be read as a single CR LF.
  EXPECT_EQ(convert(pfile, "utf-8", "a\r", &size), "a\r\r" + pad15);
  // Two of the three bytes are not a byte order mark and stay in the text.
  EXPECT_EQ(convert(pfile, "UTF-8", "\xEF\xBB", &size), "\xEF\xBB\n" + pad15);
  // The terminator is added even when the text already ends in a newline. The size is 3 letters, 2
  // bytes for U+00E9 and 1 newline.
  EXPECT_EQ(convert(pfile, "ISO-8859-1", "caf\xE9\n", &size), "caf\xC3\xA9\n\n" + pad15);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(convert(pfile, "UTF-16LE", std::string("a\0\x3D\xD8\x00\xDE", 6), &size),
            "a\xF0\x9F\x98\x80\n" + pad15);
  EXPECT_THAT(reports, IsEmpty());

  // DC00 is the second half of a surrogate pair with no first half before it, so the conversion
  // fails and an empty text results.
  EXPECT_EQ(convert(pfile, "UTF-16BE", std::string("\xDC\x00", 2), &size), "\n" + pad15);
  EXPECT_THAT(reports, ElementsAre(report{CPP_DL_ERROR, "failure to convert UTF-16BE to UTF-8"}));
}

// ---------------------------------------------------------------------------
// Byte ranges of strings.

class StringRangesTest : public CharsetTest {
protected:
  // A line of the file "s.c" holding the literal at column COL; gives the
  // literal's location with its range.
  source_location literal_at(linenum_type line, unsigned int col, std::size_t len) {
    // The file is entered on the first call only; later calls add lines to the same map.
    if (LINEMAPS_ORDINARY_USED(&table) == 0)
      linemap_add(&table, LC_ENTER, 0, "s.c", 1);
    linemap_line_start(&table, line, 100);
    source_location start = linemap_position_for_column(&table, col);
    // The range includes its last column: four characters from column 10 end at 13.
    source_location finish = linemap_position_for_column(&table, col + (unsigned int)len - 1);
    return make_loc(start, start, finish);
  }
  source_location make_loc(source_location caret, source_location start, source_location finish) {
    return get_combined_adhoc_loc(&table, caret, source_range::from_locations(start, finish), nullptr);
  }
  // The columns "start-finish" of each byte's range, or the failure text.
  std::string ranges_of(const std::string &literal, source_location loc, cpp_ttype type = CPP_STRING) {
    cpp_string from = {(unsigned int)literal.size(), reinterpret_cast<const unsigned char *>(literal.data())};
    // Hands out the source location of one character after another, which is why the location
    // passed in must span the whole literal.
    cpp_string_location_reader reader(loc, &table);
    cpp_substring_ranges ranges;
    const char *err = cpp_interpret_string_ranges(pfile, &from, &reader, 1, &ranges, type);
    if (err != nullptr)
      return err;
    std::string out;
    for (int i = 0; i < ranges.get_num_ranges(); i++) {
      source_range r = ranges.get_range(i);
      // Only columns go into the result, so a test compares positions within a single line.
      expanded_location s = linemap_expand_location(&table, linemap_lookup(&table, r.m_start), r.m_start);
      expanded_location f = linemap_expand_location(&table, linemap_lookup(&table, r.m_finish), r.m_finish);
      out += (i ? " " : "") + std::to_string(s.column) + "-" + std::to_string(f.column);
    }
    return out;
  }
};

TEST_F(StringRangesTest, EachByteHasItsSourceRange) {
  make();
  // The literals start at column 10. In "ab" the quote takes 10 and the letters 11 and 12, while
  // the closing quote at 13 stands for the terminator. Prefixes and raw delimiters shift the
  // start: in the last case R, quote, d and parenthesis take 10 to 13, so the text begins at 14.
  // Columns count bytes, so the two bytes of an unescaped U+00E9 get one column each.
  struct {
    std::string literal;
    std::string ranges;
  } cases[] = {
      {"\"ab\"", "11-11 12-12 13-13"},
      // Both bytes of U+00E9 cover the whole escape.
      {"\"\\u00E9x\"", "11-16 11-16 17-17 18-18"},
      {"\"\\x41\\n\\101\"", "11-14 15-16 17-20 21-21"},
      {"u8\"\xC3\xA9\"", "13-13 14-14 15-15"},
      {"R\"d(a\"b)d\"", "14-14 15-15 16-16 19-19"},
  };
  linenum_type line = 1;
  for (const auto &c : cases) {
    source_location loc = literal_at(line++, 10, c.literal.size());
    cpp_ttype type = c.literal[0] == 'u' ? CPP_UTF8STRING : CPP_STRING;
    EXPECT_EQ(ranges_of(c.literal, loc, type), c.ranges) << c.literal;
  }
}

TEST_F(StringRangesTest, FailuresGiveTheirReason) {
  make();
  source_location loc = literal_at(1, 1, 4);
  // Diagnostics while the ranges are read are swallowed.
  EXPECT_EQ(ranges_of("abcd", loc), "cpp_interpret_string_1 failed");
  // The unknown escape covers columns 2 and 3 and the closing quote is at 4. Its usual warning
  // does not reach the list.
  EXPECT_EQ(ranges_of("\"\\q\"", loc), "2-3 4-4");
  EXPECT_THAT(reports, IsEmpty());
  // The reader's own callback must be back in place afterwards, or later diagnostics would be
  // lost.
  EXPECT_EQ(pfile->cb.error, capture);
  cpp_destroy(pfile);

  make(CLK_WUJC11, [](cpp_options *o) { o->narrow_charset = "ISO-8859-1"; });
  // After a conversion the bytes need not match the source one for one, so no ranges are given.
  // The location is still good because it belongs to the line table, not to the destroyed reader.
  EXPECT_EQ(ranges_of("\"ab\"", loc), "execution character set != source character set");
  EXPECT_EQ(ranges_of("L\"ab\"", loc, CPP_WSTRING), "execution character set != source character set");
  // UTF-8 strings do not use the narrow set, so their ranges are still available. The prefix and
  // quote take columns 1 to 3.
  EXPECT_EQ(ranges_of("u8\"ab\"", literal_at(2, 1, 6), CPP_UTF8STRING), "4-4 5-5 6-6");
}

TEST_F(StringRangesTest, SubstringRangesGrow) {
  make();
  std::string literal = "\"" + std::string(40, 'x') + "\"";
  source_location loc = literal_at(1, 1, literal.size());
  cpp_string from = {(unsigned int)literal.size(), reinterpret_cast<const unsigned char *>(literal.data())};
  cpp_string_location_reader reader(loc, &table);
  cpp_substring_ranges ranges;
  EXPECT_EQ(cpp_interpret_string_ranges(pfile, &from, &reader, 1, &ranges, CPP_STRING), nullptr);
  // Forty letters and one range for the terminator.
  EXPECT_EQ(ranges.get_num_ranges(), 41);
}

}  // namespace
