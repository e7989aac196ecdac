/*
 * Checks the encoding and decoding of wide characters under the six encoding methods: round trips,
 * exact bytes, refused codes, faulty input, skipping and the test for a sequence start. Method
 * selects the encoding through a global option and restores it at the end of its scope. Encode and
 * Scan wrap Set_Wide and Scan_Wide, and Scan gathers everything a scan changes into one result.
 * Wide_Char_Byte_Count is shared too and only grows during a scan or skip, so tests that check it
 * set it to zero first.
 */
#include "core/widechar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/opt.hpp"

namespace {

using namespace Widechar;
using Types::Char_Code;
using Types::Nat;
using Types::Source_Ptr;

// Selects an encoding method for the life of one test.
class Method {
 public:
  // The cast through decltype lets the test tables hold methods as plain integers, whatever type
  // the option has. M must be one of the WCEM values.
  explicit Method(int M) : Saved(Opt::Wide_Character_Encoding_Method) {
    Opt::Wide_Character_Encoding_Method =
        static_cast<decltype(Opt::Wide_Character_Encoding_Method)>(M);
  }
  // Runs also when an ASSERT leaves the test early. Without it the next test would start with a
  // foreign method, and the check of the initial brackets method would depend on test order.
  ~Method() { Opt::Wide_Character_Encoding_Method = Saved; }

 private:
  decltype(Opt::Wide_Character_Encoding_Method) Saved;
};

// A text as the text space holds it: followed by the end-of-file character.
std::string Text(std::string S) { return S + Types::EOF_Char; }

// What one call of Scan_Wide leaves behind: the code, the error flag, the position reached and the
// number of bytes counted beyond the first of the sequence.
struct Scan_Result {
  Char_Code Code;
  bool Err;
  Source_Ptr P;
  Nat Extra;  // growth of Wide_Char_Byte_Count
};

Scan_Result Scan(const std::string &Bytes, Source_Ptr Start = 0) {
  const std::string T = Text(Bytes);
  Source_Ptr P = Start;
  // A start value other than zero, so that the code 0 expected for faulty input must have been
  // stored by Scan_Wide itself.
  Char_Code C = 12345;
  bool Err = false;
  Wide_Char_Byte_Count = 0;
  Scan_Wide(T.data(), P, C, Err);
  return {C, Err, P, Wide_Char_Byte_Count};
}

std::string Encode(Char_Code C) {
  std::string S;
  Set_Wide(C, S);
  return S;
}

TEST(Widechar, StartsWithBracketsAndLengthWide) {
  // Holds only while no Method object is alive, as it looks at the initial setting of the option.
  EXPECT_EQ(static_cast<int>(Opt::Wide_Character_Encoding_Method), WCEM_Brackets);
  // The longest brackets sequence has eight hex digits between [" and "], which makes 2 + 8 + 2 =
  // 12 characters.
  EXPECT_EQ(Length_Wide(), 12);
  // The letters are indexed by method number, which starts at 1, so element 0 is left out.
  EXPECT_EQ(std::string(WC_Encoding_Letters + 1, 6), "huse8b");
}

// Every method writes and reads back each code of its range.
TEST(Widechar, RoundTripEveryMethod) {
  struct Case {
    int M;
    std::vector<Char_Code> Codes;
  };
  const std::vector<Case> Cases = {
      {WCEM_Hex, {0x00, 0x41, 0x7F, 0x80, 0xE9, 0xFF, 0x100, 0x1234, 0xABCD, 0xFFFF}},
      {WCEM_Upper, {0x00, 0x41, 0x7F, 0x8000, 0x8081, 0xC3A9, 0xFFFF}},
      {WCEM_Shift_JIS, {0x00, 0x41, 0x7F, 0x2121, 0x215F, 0x2160, 0x217E, 0x2221, 0x3021, 0x5E7E,
                        0x5F21, 0x7E7E, 0x7E21}},
      {WCEM_EUC, {0x00, 0x41, 0x7F, 0xA0, 0xB1, 0xFE, 0x2020, 0x3021, 0x7E7E}},
      {WCEM_UTF8, {0x00, 0x41, 0x7F, 0x80, 0xE9, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF,
                   0x110000, 0x1FFFFF, 0x3FFFFFF, 0x4000000, 0x7FFFFFFF}},
      {WCEM_Brackets, {0x00, 0x41, 0x5A, 0x80, 0xFF, 0x100, 0xFFFF, 0x10000, 0xFFFFFF, 0x1000000,
                       0x7FFFFFFF}},
  };
  for (const Case &K : Cases) {
    // A new object for each row: the old method is back before the next row begins, so Saved holds
    // the initial one every time.
    Method M(K.M);
    for (Char_Code C : K.Codes) {
      SCOPED_TRACE(testing::Message() << "method " << K.M << " code 0x" << std::hex << C);
      const std::string Bytes = Encode(C);
      // Stops the test at once if a sequence is longer than the limit published for its method, as
      // buffers may be sized by that limit.
      ASSERT_LE(Bytes.size(), static_cast<std::size_t>(WC_Longest_Sequences[K.M]));
      const Scan_Result R = Scan(Bytes);
      EXPECT_FALSE(R.Err);
      EXPECT_EQ(R.Code, C);
      EXPECT_EQ(R.P, static_cast<Source_Ptr>(Bytes.size()));
      // The count leaves out the first byte: a plain letter adds 0, a three-byte UTF-8 sequence
      // adds 2.
      EXPECT_EQ(R.Extra, static_cast<Nat>(Bytes.size()) - 1);

      // Skipping moves over the same bytes, in both forms.
      const std::string T = Text(Bytes);
      Source_Ptr SP = 0;
      Skip_Wide(T.data(), SP);
      EXPECT_EQ(SP, static_cast<Source_Ptr>(Bytes.size()));
      // Positions in a string view count from 1, those in the text space from 0. Both must advance
      // by the same number of bytes.
      Nat NP = 1;
      Skip_Wide(std::string_view(Bytes), NP);
      EXPECT_EQ(NP, static_cast<Nat>(Bytes.size()) + 1);
    }
  }
}

// The exact bytes of each method's written forms.
TEST(Widechar, WrittenForms) {
  // Bytes is a std::string because one form contains a zero byte and needs an explicit length. In
  // UTF-8, 0x20AC splits into the bits 0010, 000010 and 101100, giving E2 82 AC. EUC sets the top
  // bit of both bytes, so 0x3021 becomes B0 A1. Brackets use four, six or eight digits, whichever
  // is the first to fit. The literals after \x1b are split because a hex escape would otherwise
  // swallow the digits that follow.
  struct Case {
    int M;
    Char_Code C;
    std::string Bytes;
  };
  const std::vector<Case> Cases = {
      {WCEM_Hex, 0xE9, "\xE9"},
      {WCEM_Hex, 0x1234, "\x1b" "1234"},
      {WCEM_Hex, 0xABCD, "\x1b" "ABCD"},
      {WCEM_Upper, 0x8000, std::string("\x80\x00", 2)},
      {WCEM_Shift_JIS, 0x2121, "\x81\x40"},
      {WCEM_Shift_JIS, 0x3021, "\x88\x9F"},
      {WCEM_Shift_JIS, 0x2160, "\x81\x80"},
      {WCEM_Shift_JIS, 0x2221, "\x81\x9F"},
      {WCEM_Shift_JIS, 0x7E7E, "\xEF\xFC"},
      {WCEM_EUC, 0xB1, "\x8E\xB1"},
      {WCEM_EUC, 0x3021, "\xB0\xA1"},
      {WCEM_UTF8, 0xE9, "\xC3\xA9"},
      {WCEM_UTF8, 0x20AC, "\xE2\x82\xAC"},
      {WCEM_UTF8, 0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {WCEM_UTF8, 0x110000, "\xF8\x84\x90\x80\x80"},
      {WCEM_UTF8, 0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"},
      {WCEM_Brackets, 0x41, "A"},
      {WCEM_Brackets, 0x1234, "[\"1234\"]"},
      {WCEM_Brackets, 0xABCD, "[\"ABCD\"]"},
      {WCEM_Brackets, 0x10000, "[\"010000\"]"},
      {WCEM_Brackets, 0x1000000, "[\"01000000\"]"},
  };
  for (const Case &K : Cases) {
    Method M(K.M);
    SCOPED_TRACE(testing::Message() << "method " << K.M << " code 0x" << std::hex << K.C);
    EXPECT_EQ(Encode(K.C), K.Bytes);
  }
}

// Each method has gaps or an upper limit. WCEM_Upper writes codes up to 0x7F as one byte and marks
// a pair by the top bit of its first byte, so 0x80 to 0x7FFF have no form. These codes must raise
// Encoding_Error instead of producing bytes that read back as something else.
TEST(Widechar, CodesAMethodCannotWrite) {
  struct Case {
    int M;
    Char_Code C;
  };
  const std::vector<Case> Cases = {
      {WCEM_Hex, 0x10000},       {WCEM_Upper, 0x80},        {WCEM_Upper, 0x7FFF},
      {WCEM_Upper, 0x10000},     {WCEM_Shift_JIS, 0x10000}, {WCEM_Shift_JIS, 0x80},
      {WCEM_Shift_JIS, 0x2080},  {WCEM_EUC, 0x8021},        {WCEM_EUC, 0x0E48},
      {WCEM_EUC, 0x2180},        {WCEM_EUC, 0x10000},
  };
  for (const Case &K : Cases) {
    Method M(K.M);
    SCOPED_TRACE(testing::Message() << "method " << K.M << " code 0x" << std::hex << K.C);
    char Buf[16] = {};
    // Thirteen bytes remain free, more than these methods need, so a lack of room cannot be the
    // cause of the exception.
    Nat P = 3;
    EXPECT_THROW(Set_Wide(K.C, Buf, sizeof Buf, P), Encoding_Error);
  }
}

TEST(Widechar, SetWideWritesAfterPosition) {
  Method M(WCEM_Brackets);
  char Buf[20];
  std::fill(std::begin(Buf), std::end(Buf), '.');
  Nat P = 2;  // two characters written so far
  Set_Wide(0x0416, Buf, sizeof Buf, P);
  // P counts the characters written so far: 2 before, plus the eight of ["0416"]. The eleventh
  // character is compared as well, to show that nothing is written behind the sequence.
  EXPECT_EQ(P, 10);
  EXPECT_EQ(std::string(Buf, 11), "..[\"0416\"].");
  // No room for the sequence: the buffer is never overrun.
  Nat Q = 15;
  // 15 + 8 = 23 is more than the 20 bytes of the buffer. A lack of room raises a different
  // exception from a code that has no form.
  EXPECT_THROW(Set_Wide(0x0416, Buf, sizeof Buf, Q), std::out_of_range);
}

// Invalid sequences: Scan_Wide reports them with the code 0, the position
// on the faulty byte and the byte count unchanged; Skip_Wide raises.
TEST(Widechar, InvalidSequences) {
  // Fault counts from 0. For a sequence cut short it is the position of the end-of-file character
  // that Text appends: "\xE2\x82" fails at 2. An odd number of hex digits is noticed only at the
  // closing quotation mark, so ["041"] fails at 5, and 2**31 is noticed at its last digit, at 9.
  struct Case {
    int M;
    std::string Bytes;
    Source_Ptr Fault;  // position of the faulty byte
  };
  const std::vector<Case> Cases = {
      // brackets: missing quotation mark, non-hex digit, odd digit count,
      // too many digits, missing closing quotation mark or bracket, 2**31
      {WCEM_Brackets, "[x", 1},
      {WCEM_Brackets, "[\"x", 2},
      {WCEM_Brackets, "[\"4g\"]", 3},
      {WCEM_Brackets, "[\"041\"]", 5},
      {WCEM_Brackets, "[\"0000000041\"]", 10},
      {WCEM_Brackets, "[\"0041]", 6},
      {WCEM_Brackets, "[\"0041\"x", 7},
      {WCEM_Brackets, "[\"80000000\"]", 9},
      // hex escape: a non-hex digit, cut short by the end of the text
      {WCEM_Hex, "\x1b" "12g4", 3},
      {WCEM_Hex, "\x1b" "12", 3},
      // UTF-8: bad continuation, lone continuation byte, 0xFE, 0xFF, cut
      {WCEM_UTF8, "\xC3\x41", 1},
      {WCEM_UTF8, "\xA9", 0},
      {WCEM_UTF8, "\xFE\x80", 0},
      {WCEM_UTF8, "\xFF", 0},
      {WCEM_UTF8, "\xE2\x82", 2},
      {WCEM_UTF8, "\xF8\x88\x80\x80\xC0", 4},
      // EUC: second byte out of range, first byte out of range
      {WCEM_EUC, "\xB0\x41", 1},
      {WCEM_EUC, "\x8E\xFF", 1},
      {WCEM_EUC, "\x90\xA1", 1},
      // Shift-JIS: row or cell out of range
      {WCEM_Shift_JIS, "\x81\x20", 1},
      {WCEM_Shift_JIS, "\xF0\x40", 1},
      {WCEM_Shift_JIS, "\x81\xFD", 1},
  };
  for (const Case &K : Cases) {
    Method M(K.M);
    SCOPED_TRACE(testing::Message() << "method " << K.M << " bytes " << testing::PrintToString(K.Bytes));
    const Scan_Result R = Scan(K.Bytes);
    EXPECT_TRUE(R.Err);
    EXPECT_EQ(R.Code, 0u);
    EXPECT_EQ(R.P, K.Fault);
    EXPECT_EQ(R.Extra, 0);

    const std::string T = Text(K.Bytes);
    Source_Ptr SP = 0;
    Wide_Char_Byte_Count = 0;
    // Skip_Wide reads a bracket as a sequence only under the brackets method. Under another method
    // it would step over the bracket as one character and raise nothing, so such a row would be
    // left out here.
    if (K.Bytes[0] != '[' || K.M == WCEM_Brackets) {
      EXPECT_THROW(Skip_Wide(T.data(), SP), Encoding_Error);
      // Unlike Scan_Wide, which stops on the faulty byte, a failed skip leaves the position where
      // it was.
      EXPECT_EQ(SP, 0);
      Nat NP = 1;
      // This form gets the bytes without the appended end-of-file character, so a cut sequence
      // must be detected by the length of the view.
      EXPECT_THROW(Skip_Wide(std::string_view(K.Bytes), NP), Encoding_Error);
      EXPECT_EQ(NP, 1);
      EXPECT_EQ(Wide_Char_Byte_Count, 0);
    }
  }
}

TEST(Widechar, DecodedForms) {
  // End is the position after the sequence, with the scan starting at 0. The rows accept more than
  // Set_Wide produces: lower-case digits, ["41"] for a plain letter, and the four bytes F4 90 80
  // 80 for 0x110000, which is written in five.
  struct Case {
    int M;
    std::string Bytes;
    Char_Code Code;
    Source_Ptr End;
  };
  const std::vector<Case> Cases = {
      {WCEM_Brackets, "[\"0041\"]", 0x41, 8},
      {WCEM_Brackets, "[\"41\"]", 0x41, 6},
      {WCEM_Brackets, "[\"00e9\"]", 0xE9, 8},
      {WCEM_Brackets, "[\"7fffFFFF\"]", 0x7FFFFFFF, 12},
      {WCEM_Brackets, "\xE9", 0xE9, 1},  // an upper-half byte stands for itself
      {WCEM_Brackets, "a", 'a', 1},
      {WCEM_Hex, "\x1b" "00e9", 0xE9, 5},
      {WCEM_Hex, "\x1b" "ABcd", 0xABCD, 5},
      {WCEM_Hex, "\xE9", 0xE9, 1},
      {WCEM_Upper, "\x81\x01", 0x8101, 2},
      {WCEM_Upper, "a", 'a', 1},
      {WCEM_EUC, "\x8E\xB1", 0xB1, 2},
      {WCEM_EUC, "\xB0\xA1", 0x3021, 2},
      {WCEM_Shift_JIS, "\x81\x40", 0x2121, 2},
      {WCEM_Shift_JIS, "\x88\x9F", 0x3021, 2},
      {WCEM_Shift_JIS, "\xE0\x40", 0x5F21, 2},
      {WCEM_UTF8, "\xC3\xA9", 0xE9, 2},
      {WCEM_UTF8, "\xF4\x90\x80\x80", 0x110000, 4},
      {WCEM_UTF8, "\xC0\x80", 0, 2},  // overlong forms are not rejected
      {WCEM_UTF8, "\xED\xA0\x80", 0xD800, 3},  // nor surrogates
      // Scan_Wide reads a brackets sequence under every method.
      {WCEM_UTF8, "[\"00e9\"]", 0xE9, 8},
      {WCEM_Hex, "[\"0416\"]", 0x416, 8},
  };
  for (const Case &K : Cases) {
    Method M(K.M);
    SCOPED_TRACE(testing::Message() << "method " << K.M << " bytes " << testing::PrintToString(K.Bytes));
    const Scan_Result R = Scan(K.Bytes);
    EXPECT_FALSE(R.Err);
    EXPECT_EQ(R.Code, K.Code);
    EXPECT_EQ(R.P, K.End);
    EXPECT_EQ(R.Extra, K.End - 1);
  }
}

TEST(Widechar, ScanFromInsideAText) {
  Method M(WCEM_UTF8);
  // The position is an index into the whole text: the sequence at 2 and 3 is read, and P ends at
  // 4, on the z.
  const Scan_Result R = Scan("ab\xC3\xA9z", 2);
  EXPECT_FALSE(R.Err);
  EXPECT_EQ(R.Code, 0xE9u);
  EXPECT_EQ(R.P, 4);
}

TEST(Widechar, ByteCountAccumulates) {
  Method M(WCEM_Brackets);
  const std::string T = Text("[\"0041\"][\"00e9\"]");
  Wide_Char_Byte_Count = 0;
  Source_Ptr P = 0;
  Char_Code C;
  bool Err;
  Scan_Wide(T.data(), P, C, Err);
  // Scanning and skipping add to the same counter. Each of the two sequences has eight bytes, so
  // the count is 7 + 7 = 14 and the position 16.
  Skip_Wide(T.data(), P);
  EXPECT_EQ(P, 16);
  EXPECT_EQ(Wide_Char_Byte_Count, 14);
  Wide_Char_Byte_Count = 0;
}

TEST(Widechar, SkipDoesNotTreatBracketSpecially) {
  Method M(WCEM_UTF8);
  const std::string T = Text("[\"0041\"]");
  Source_Ptr P = 0;
  Wide_Char_Byte_Count = 0;
  Skip_Wide(T.data(), P);
  // Under UTF-8 the bracket is an ordinary one-byte character for Skip_Wide, whereas Scan_Wide
  // would read all eight bytes. Code that mixes the two on one text can therefore end at different
  // positions.
  EXPECT_EQ(P, 1);
  EXPECT_EQ(Wide_Char_Byte_Count, 0);
  Nat NP = 1;
  Skip_Wide(std::string_view("[\"0041\"]"), NP);
  EXPECT_EQ(NP, 2);
}

TEST(Widechar, SkipPastTheEndOfAString) {
  Method M(WCEM_Upper);
  // Position 2 is the byte C3, counted from 1. It announces a pair, but the view ends there, so
  // the skip raises and leaves P alone.
  Nat P = 2;
  EXPECT_THROW(Skip_Wide(std::string_view("a\xC3"), P), Encoding_Error);
  EXPECT_EQ(P, 2);
}

TEST(Widechar, IsStartOfWideChar) {
  // Under brackets a start needs [" and a hex digit of either case, and an upper-half byte does
  // not count. Under hex the escape character alone decides. The other four methods go by the top
  // bit: 0x7F is no start, 0x80 is one.
  struct Case {
    int M;
    std::string Bytes;
    bool Start;
  };
  const std::vector<Case> Cases = {
      {WCEM_Brackets, "[\"0", true},   {WCEM_Brackets, "[\"f", true},
      {WCEM_Brackets, "[\"F", true},   {WCEM_Brackets, "[\"\"", false},
      {WCEM_Brackets, "[A", false},    {WCEM_Brackets, "[\"g", false},
      {WCEM_Brackets, "\xE9", false},  {WCEM_Brackets, "[", false},
      {WCEM_Hex, "\x1b", true},        {WCEM_Hex, "\xE9", false},
      {WCEM_Hex, "[\"0", false},       {WCEM_UTF8, "\xC3", true},
      {WCEM_UTF8, "\x7F", false},      {WCEM_UTF8, "[\"0", false},
      {WCEM_Upper, "\x80", true},      {WCEM_Shift_JIS, "\x81", true},
      {WCEM_EUC, "\xFF", true},        {WCEM_EUC, "A", false},
  };
  for (const Case &K : Cases) {
    Method M(K.M);
    SCOPED_TRACE(testing::Message() << "method " << K.M << " bytes " << testing::PrintToString(K.Bytes));
    // The appended character gives the look-ahead something to read after a lone bracket.
    const std::string T = Text(K.Bytes);
    EXPECT_EQ(Is_Start_Of_Wide_Char(T.data(), 0), K.Start);
  }
}

}  // namespace
