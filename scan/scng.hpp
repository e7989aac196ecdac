/*
 * Scans Ada source with Scans::Scan_Ptr as the single cursor into the text at Sinput::Source.
 * Initialize_Scanner binds a loaded file and has to run before the first Scan; Scan then passes
 * over blanks, line ends and comments, chooses by the first character and leaves the handling of
 * identifiers, numbers, strings and apostrophes to private helpers. The helpers move the cursor,
 * leave token, name and value in Scans and feed normalised characters to the checksum, so the
 * order of those calls determines its value. Lexical errors are reported and scanning goes on with
 * a plausible token, while a line beyond the column limit raises an exception.
 */
#pragma once
// The scanner, one generic unit over the shared scan state of Scans: it
// turns the text of one loaded file into tokens, one per call of Scan, and
// folds the significant text of every token into the source checksum.
//
// An instance is made from a class of formals that supplies, as static
// members:
//
//   static void Post_Scan();
//   static void Error_Msg(std::string_view Msg, Types::Source_Ptr Flag_Location);
//   static void Error_Msg_S(std::string_view Msg);   // flags Scans::Scan_Ptr
//   static void Error_Msg_SC(std::string_view Msg);  // flags the current token
//   static void Error_Msg_SP(std::string_view Msg);  // flags the previous token
//   using Style = ...;  // the style checks the scanner calls (see Styleg)
//
// The option settings (comments and line ends as tokens, special
// characters) belong to the instance; everything else is the shared state.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/rident.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/types.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "core/widechar.hpp"
#include "scan/scans.hpp"
#include "scan/sinput.hpp"
#include "scan/stylesw.hpp"
#include "scan/utf_32.hpp"
#include "tree/atree_counters.hpp"

namespace Scng {

using Types::Char_Code;
using Types::Source_Ptr;
using Types::Word;

// The reflected CRC-32 table of polynomial 16#EDB88320#.
constexpr std::array<Word, 256> Make_Checksum_Table() {
  // Entry N is the result of pushing the byte N through eight single-bit steps. For 128, seven
  // shifts leave 1, and the eighth step yields the polynomial itself, which is one of the two
  // values asserted below.
  std::array<Word, 256> T{};
  for (Word N = 0; N < 256; ++N) {
    Word C = N;
    for (int K = 0; K < 8; ++K) C = (C & 1) ? (0xEDB88320u ^ (C >> 1)) : (C >> 1);
    T[N] = C;
  }
  return T;
}
inline constexpr std::array<Word, 256> Checksum_Table = Make_Checksum_Table();
static_assert(Checksum_Table[1] == 0x77073096u && Checksum_Table[128] == 0xEDB88320u);

// Token numbering of older releases, for the compatibility checksums.
constexpr std::uint8_t Token_Position_Zorv_6_3(int P) {
  // Tok_Some gets 5, the position of Tok_Identifier, as if it were a plain identifier. The tokens
  // after it move down by one to close the gap, so Tok_Tagged goes from 61 to 60.
  if (P == Scans::Tok_Raise) return 18;
  if (P == Scans::Tok_Some) return 5;
  if (P >= 61) return static_cast<std::uint8_t>(P - 1);
  return static_cast<std::uint8_t>(P);
}
constexpr std::uint8_t Token_Position_Zorv_5_03(int P) {
  if (P == Scans::Tok_Raise) return 17;
  // Four words count as identifiers here, so the later positions move down by the number of such
  // words before them: Tok_Limited 54 becomes 53, Tok_Tagged 61 becomes 59 and Tok_Use 94 becomes
  // 90. The ranges have to be tested from the highest down.
  if (P == Scans::Tok_Interface || P == Scans::Tok_Some || P == Scans::Tok_Overriding ||
      P == Scans::Tok_Synchronized)
    return 5;
  if (P >= 94) return static_cast<std::uint8_t>(P - 4);
  if (P >= 61) return static_cast<std::uint8_t>(P - 2);
  if (P >= 54) return static_cast<std::uint8_t>(P - 1);
  return static_cast<std::uint8_t>(P);
}

// All members are static, so an instance is a type rather than an object. Two instances have
// separate options but move the same cursor, so switching between them in mid-text needs the scan
// state saved and restored.
template <typename Formals> class Generic {
 public:
  using Style = typename Formals::Style;

  // -------------------------------------------------------------------------
  // Checksums

  static void Initialize_Checksum() { Scans::Checksum = 0xFFFFFFFFu; }

  // One table-driven CRC step: the low byte of the sum, combined with C, selects the entry. From
  // the start value 0xFFFFFFFF, 'a' (0x61) selects entry 0x9E. The cast to unsigned keeps a byte
  // above 127 from being sign-extended.
  static void Accumulate_Checksum(char C) {
    Scans::Checksum = (Scans::Checksum >> 8) ^
        Checksum_Table[(Scans::Checksum ^ static_cast<unsigned char>(C)) & 0xFF];
  }

  // Adds the code high byte first, as two bytes up to 0xFFFF and four above. The overload matters:
  // code 0x41 adds 0x00 and 0x41 here, whereas the char version adds just 0x41.
  static void Accumulate_Checksum(Char_Code C) {
    if (C > 0xFFFF) {
      Accumulate_Checksum(static_cast<char>((C >> 24) & 0xFF));
      Accumulate_Checksum(static_cast<char>((C >> 16) & 0xFF));
    }
    Accumulate_Checksum(static_cast<char>((C >> 8) & 0xFF));
    Accumulate_Checksum(static_cast<char>(C & 0xFF));
  }

  // Uses the current value of Scans::Token, so the token has to be set before the call.
  static void Accumulate_Token_Checksum() {
    Accumulate_Checksum(static_cast<char>(Scans::Token));
  }
  static void Accumulate_Token_Checksum_Zorv_6_3() {
    Accumulate_Checksum(static_cast<char>(Token_Position_Zorv_6_3(Scans::Token)));
  }
  static void Accumulate_Token_Checksum_Zorv_5_03() {
    Accumulate_Checksum(static_cast<char>(Token_Position_Zorv_5_03(Scans::Token)));
  }

  // -------------------------------------------------------------------------
  // Options of the instance

  static void Set_Comment_As_Token(bool Value) { Comment_Is_Token = Value; }
  static void Set_End_Of_Line_As_Token(bool Value) { End_Of_Line_Is_Token = Value; }

  // Characters outside this list are ignored without a report. The settings, like the two token
  // options above, outlast a file, since Initialize_Scanner does not reset them.
  static void Set_Special_Character(char C) {
    switch (C) {
      case '#': case '$': case '?': case '@': case '\\': case '^': case '_': case '`': case '~':
        Special_Characters[static_cast<unsigned char>(C)] = true;
        break;
      default:
        break;
    }
  }

  static void Reset_Special_Characters() { Special_Characters.fill(false); }

  // -------------------------------------------------------------------------
  // Starting a file

  static void Initialize_Scanner(Types::Source_File_Index Index) {
    Scans::Initialize_Ada_Keywords();
    Sinput::Current_Source_File = Index;
    Sinput::Source = Sinput::Source_Text(Index);
    // Source and Scan_Ptr have to be set before Set_Start_Column, which reads the text and moves
    // the cursor past the leading blanks. Current_Line_Start is therefore taken before that call
    // and First_Non_Blank_Location after it.
    Scans::Scan_Ptr = Sinput::Source_First(Index);
    // The first Scan copies this into Prev_Token, so the file starts with no previous token.
    Scans::Token = Scans::No_Token;
    Scans::Token_Ptr = Scans::Scan_Ptr;
    Scans::Current_Line_Start = Scans::Scan_Ptr;
    Scans::Token_Node = Types::Empty;
    Scans::Token_Name = Types::No_Name;
    Scans::Start_Column = Set_Start_Column();
    Scans::First_Non_Blank_Location = Scans::Scan_Ptr;
    Initialize_Checksum();
    Widechar::Wide_Char_Byte_Count = 0;
  }

  // Looks at the text between token start and cursor, so it describes the current token only until
  // the next Scan moves them.
  static Casing::Casing_Type Determine_Token_Casing() {
    return Casing::Determine_Casing(std::string_view(
        Sinput::Source + Scans::Token_Ptr,
        static_cast<std::size_t>(Scans::Scan_Ptr - Scans::Token_Ptr)));
  }

  // Returns the 0-based start column of the line at Scan_Ptr and moves
  // Scan_Ptr past the line's leading blanks and tabs.
  static Types::Column_Number Set_Start_Column() {
    const char *S = Sinput::Source;
    Source_Ptr P = Scans::Scan_Ptr;
    Types::Int Col = 0;
    for (;;) {
      while (S[P] == ' ') {
        // Takes four blanks at a time. The tests run left to right and stop at the first other
        // character, so they do not look beyond it.
        if (S[P + 1] == ' ' && S[P + 2] == ' ' && S[P + 3] == ' ') {
          P += 4;
          Col += 4;
        } else {
          ++P;
          ++Col;
        }
      }
      if (S[P] != '\t') break;
      if (Opt::Style_Check) {
        // The check runs with the cursor on the tab itself rather than at the start of the line.
        Scans::Scan_Ptr = P;
        Style::Check_HT();
      }
      ++P;
      // Tab stops are eight columns apart: after two blanks Col is 2, and a tab takes it to 8;
      // from 8 it goes to 16.
      Col = (Col / 8) * 8 + 8;
    }
    Scans::Scan_Ptr = P;
    return static_cast<Types::Column_Number>(
        Col > Types::Column_Number_Last ? Types::Column_Number_Last : Col);
  }

  // The line-length checks, with Scan_Ptr on a line terminator or the
  // end-of-file character.
  static void Check_End_Of_Line() {
    // Counts characters rather than bytes: the extra bytes of wide characters met on this line are
    // subtracted.
    const Types::Int Len =
        Scans::Scan_Ptr - Scans::Current_Line_Start - Widechar::Wide_Char_Byte_Count;
    if (Opt::Style_Check) Style::Check_Line_Terminator(Len);
    // An active style limit replaces the general length message, but the column check below
    // applies in both cases.
    if (Opt::Style_Check && Stylesw::Style_Check_Max_Line_Length) {
      Style::Check_Line_Max_Length(Len);
    } else if (Len > Max_Line_Length) {
      Formals::Error_Msg("this line is too long", Scans::Current_Line_Start + Max_Line_Length);
    }
    // A tab advances the column by at most 8, so 4095 one-byte characters reach no further than 1
    // + 4095 * 8 = 32761, which is within the limit. The slow walk is left to longer lines.
    if (Len >= 4096) {
      Types::Int Col = 1;
      for (Source_Ptr P = Scans::Current_Line_Start; P < Scans::Scan_Ptr; ++P) {
        // Columns count from 1 here, so tab stops lie at 9, 17 and so on: (1 + 7) / 8 * 8 + 1 = 9,
        // and from 9 the next is 17.
        if (Sinput::Source[P] == '\t')
          Col = (Col + 7) / 8 * 8 + 1;
        else
          ++Col;
        if (Col > Max_Line_Length) {
          Formals::Error_Msg("this line is longer than 32766 characters",
                             Scans::Current_Line_Start);
          throw Types::Unrecoverable_Error();
        }
      }
    }
    // The count belongs to one line and is cleared once the length has been worked out.
    Widechar::Wide_Char_Byte_Count = 0;
  }

  // -------------------------------------------------------------------------
  // The scanner

  static void Scan();

 private:
  static constexpr Types::Int Max_Line_Length = 32766;
  // The value of an integer literal with a larger exponent is not computed
  // (No_Uint): the power would take unbounded time and memory.
  static constexpr Types::Int Max_Computed_Exponent = 10000;
  // Limits both the characters kept of an identifier and the text kept of a comment returned as a
  // token.
  static constexpr std::size_t Name_Buffer_Length = 4096;

  static inline bool Comment_Is_Token = false;
  static inline bool End_Of_Line_Is_Token = false;
  static inline std::array<bool, 256> Special_Characters{};

  // Reads without a bounds check, so the loops built on it have to stop at the end-of-file
  // character.
  static char Ch(Source_Ptr P) { return Sinput::Source[P]; }
  static bool Is_Digit(char C) { return C >= '0' && C <= '9'; }
  static bool Is_Line_Terminator(char C) { return C >= '\n' && C <= '\r'; }
  static bool Identifier_Char(char C) {
    return Csets::Identifier_Char[C];
  }

  // Expects the cursor on the first character of a pair, with that character already in the
  // checksum. On a match it passes both and adds the second to the checksum; otherwise the cursor
  // stays put, so several calls can be tried in a row, as for '<'.
  static bool Double_Char_Token(char C);
  // Recognises three notations: an escape character under the hex encoding, a byte above 127 when
  // upper-half encoding is on, and an opening bracket and quote followed by an identifier
  // character, as in ["03C0"].
  static bool Start_Of_Wide_Character();
  static void Back_Up_To_Wide_Character(Source_Ptr Wptr);
  static bool At_Wide_Line_Terminator();
  // Steps over the character after reporting it, so that the scan always makes progress.
  static void Error_Illegal_Character();
  // Called after a failed decoding; the message goes to the start of the sequence while the cursor
  // moves on by one.
  static void Error_Illegal_Wide_Character(Source_Ptr Wptr);
  // Chooses the message from the character at the cursor and the one before it, so the cursor has
  // to stand on the second of the two.
  static void Error_No_Double_Underline();
  // Scans a literal as digits, an optional fraction or based part, and an optional exponent. The
  // digits are gathered as one integer with the point left out, and Scale records the power of the
  // base: 12.5 gives mantissa 125 and scale -1. A point anywhere makes the literal real; otherwise
  // it is an integer.
  static void Nlit();
  // Scans from the opening delimiter, which may also be an apostrophe when a character literal
  // turns out to be too long. The contents become a new string in Stringt, and a string that
  // spells an operator is returned as an operator symbol instead.
  static void Slit();
  // The same character introduces an attribute or qualified expression and delimits character
  // literals; the previous token and the text just ahead decide which it is.
  static void Char_Literal_Or_Apostrophe();
  // Underline_Found tells whether the character just before the cursor was an underline, so that a
  // second one, or one at the end of the name, can be reported.
  static void Scan_Identifier(bool Underline_Found);
  // Comments add nothing to the checksum, so editing them does not change it. On a false result
  // the cursor stands at the end of the comment and Scan goes on from there.
  static bool Scan_Comment();
  static void Skip_Preprocessor_Line();

  // The identifier being built, in the encoded lower-case form of names.
  // One longer than the buffer is cut at the buffer's end, a character
  // never split, and Scans::Token_Name_Cut tells Scan_Identifier to
  // report it.
  static inline Namet::Bounded_String Id_Buffer{Name_Buffer_Length};
  // Has to come before the first stored character, since Scan_Identifier adds to whatever the
  // buffer already holds.
  static void Start_Identifier() {
    Id_Buffer.Length = 0;
    Scans::Token_Name_Cut = false;
  }
  // Characters beyond the limit are lost from the name but not from the checksum, which the
  // callers update separately.
  static void Store_Char(char C) {
    if (Id_Buffer.Length < Id_Buffer.Max_Length)
      Id_Buffer.Chars[Id_Buffer.Length++] = C;
    else
      Scans::Token_Name_Cut = true;
  }
  static void Store_Encoded(Char_Code C) {
    // Up to 10 characters per code, stored whole or not at all.
    Namet::Bounded_String Code_Buffer(10);
    Namet::Append_Encoded(Code_Buffer, C);
    if (Id_Buffer.Length + Code_Buffer.Length <= Id_Buffer.Max_Length)
      Namet::Append(Id_Buffer, Code_Buffer);
    else
      Scans::Token_Name_Cut = true;
  }
};

// ---------------------------------------------------------------------------

template <typename F> bool Generic<F>::Double_Char_Token(char C) {
  Source_Ptr &P = Scans::Scan_Ptr;
  if (Ch(P + 1) == C) {
    Accumulate_Checksum(C);
    P += 2;
    return true;
  }
  // Accepts a pair split by one blank, such as ": =", and reports it at the blank. The cursor
  // moves three places in all, past the second character.
  if (Ch(P + 1) == ' ' && Ch(P + 2) == C) {
    P += 1;
    F::Error_Msg_S("no space allowed here");
    P += 2;
    return true;
  }
  return false;
}

// Puts the scan back to the wide character that starts at Wptr, so that it
// is read again, and takes back its bytes from the wide-character count.
template <typename F> void Generic<F>::Back_Up_To_Wide_Character(Source_Ptr Wptr) {
  // The count holds the bytes of a sequence beyond its first, so for a three-byte character 2 is
  // taken back. Otherwise reading it again would count it twice.
  Widechar::Wide_Char_Byte_Count -= Scans::Scan_Ptr - Wptr - 1;
  Scans::Scan_Ptr = Wptr;
}

// Steps over the wide character at the scan position (one byte when it is
// not a valid sequence); True, with the position left on it, when it is a
// line terminator.
template <typename F> bool Generic<F>::At_Wide_Line_Terminator() {
  Source_Ptr &P = Scans::Scan_Ptr;
  const Source_Ptr Wptr = P;
  Char_Code Code;
  bool Err;
  Widechar::Scan_Wide(Sinput::Source, P, Code, Err);
  if (Err) {
    // An invalid sequence is passed one byte at a time, so a line end right after its first byte
    // is still found.
    P = Wptr + 1;
  } else if (UTF_32::Is_UTF_32_Line_Terminator(Code)) {
    Back_Up_To_Wide_Character(Wptr);
    return true;
  }
  return false;
}

template <typename F> bool Generic<F>::Start_Of_Wide_Character() {
  const char C = Ch(Scans::Scan_Ptr);
  if (C == '\x1b' && Opt::Wide_Character_Encoding_Method == Widechar::WCEM_Hex) return true;
  if (static_cast<unsigned char>(C) >= 128 && Opt::Upper_Half_Encoding) return true;
  return C == '[' && Ch(Scans::Scan_Ptr + 1) == '"' && Identifier_Char(Ch(Scans::Scan_Ptr + 2));
}

template <typename F> void Generic<F>::Error_Illegal_Character() {
  F::Error_Msg_S("illegal character");
  Scans::Scan_Ptr += 1;
}

template <typename F> void Generic<F>::Error_Illegal_Wide_Character(Source_Ptr Wptr) {
  Scans::Scan_Ptr += 1;
  F::Error_Msg("illegal wide character", Wptr);
}

template <typename F> void Generic<F>::Error_No_Double_Underline() {
  const char This_Char = Ch(Scans::Scan_Ptr);
  const char Prev_Char = Ch(Scans::Scan_Ptr - 1);
  if (This_Char == '_') {
    if (Prev_Char == '_')
      F::Error_Msg_S("two consecutive underlines not permitted");
    else
      F::Error_Msg_S("underline cannot follow punctuation character");
  } else {
    if (Prev_Char == '_')
      F::Error_Msg_S("punctuation character cannot follow underline");
    else
      F::Error_Msg_S("two consecutive punctuation characters not permitted");
  }
}


// ---------------------------------------------------------------------------
// Numeric literals

template <typename F> void Generic<F>::Nlit() {
  using Uintp::Uint;
  Source_Ptr &P = Scans::Scan_Ptr;

  // The value is built from machine-sized chunks: Pending holds the digits
  // not yet folded into V, Mult the base raised to their number.
  Uint V = Uintp::Uint_0;
  bool V_Set = false;
  std::int64_t Pending = 0;
  std::int64_t Mult = 1;
  std::int64_t Base = 10;
  std::int64_t Scale = 0;
  bool Point_Scanned = false;

  // Joins the pending digits to the total as V * Mult + Pending. For 1234567890 the first nine
  // digits are moved to V when the tenth arrives, and the last step computes 123456789 * 10 + 0.
  // Mult equal to 1 means that no digits are waiting, while zeros still raise it.
  auto Flush = [&]() {
    if (Mult == 1) return;
    if (!V_Set) {
      V = Uintp::UI_From_Int(static_cast<Types::Int>(Pending));
      V_Set = true;
    } else {
      V = Uintp::UI_Add(Uintp::UI_Mul(V, Uintp::UI_From_Int(static_cast<Types::Int>(Mult))),
                        Uintp::UI_From_Int(static_cast<Types::Int>(Pending)));
    }
    Pending = 0;
    Mult = 1;
  };
  auto Add_Digit = [&](int D) {
    // Flushing before Mult would pass the largest 32-bit integer keeps it convertible to Int.
    if (Mult * Base > 0x7FFFFFFF) Flush();
    Pending = Pending * Base + D;
    Mult *= Base;
  };
  auto Value = [&]() {
    Flush();
    return V_Set ? V : Uintp::Uint_0;
  };
  auto Reset_Value = [&]() {
    V = Uintp::Uint_0;
    V_Set = false;
    Pending = 0;
    Mult = 1;
  };

  // Decimal digits with single underlines between them.
  auto Scan_Integer = [&]() {
    for (;;) {
      const char C = Ch(P);
      // Needs a digit at the cursor on entry. Underlines are left out of the checksum here, so
      // 1_000 and 1000 add the same characters.
      Accumulate_Checksum(C);
      Add_Digit(C - '0');
      // Every digit lowers Scale, also in the integer part; the caller resets it there so that
      // only fraction digits count.
      --Scale;
      ++P;
      if (Ch(P) == '_') {
        ++P;
        while (Ch(P) == '_') {
          Error_No_Double_Underline();
          ++P;
        }
        if (!Is_Digit(Ch(P))) {
          F::Error_Msg_S("digit expected");
          return;
        }
      } else if (!Is_Digit(Ch(P))) {
        return;
      }
    }
  };

  Scans::Based_Literal_Uses_Colon = false;
  Scan_Integer();
  // The digits before the point do not shift the value, so the count starts again from here.
  Scale = 0;

  const char C1 = Ch(P);
  // A point followed by another point belongs to a range, so 1..10 gives the integer 1 and leaves
  // ".." for the next token.
  if (C1 == '.' && Ch(P + 1) != '.') {
    while (Ch(P) == '.' && Ch(P + 1) != '.') {
      Accumulate_Checksum('.');
      // The extra point is reported but the digits after it still count: 1.2.3 ends up with
      // mantissa 123 and scale -2.
      if (Point_Scanned) F::Error_Msg_S("duplicate point ignored");
      Point_Scanned = true;
      ++P;
      if (!Is_Digit(Ch(P)))
        F::Error_Msg("real literal cannot end with point", P - 1);
      else
        Scan_Integer();
    }
  } else if (C1 == '#' ||
             (C1 == ':' && (Ch(P + 1) == '.' || Is_Digit(Ch(P + 1)) ||
                            (Ch(P + 1) >= 'a' && Ch(P + 1) <= 'z') ||
                            (Ch(P + 1) >= 'A' && Ch(P + 1) <= 'Z')))) {
    // The digits read so far turn out to be the base. A colon is taken as a delimiter only before
    // a point, digit or letter, so the colon of ":=" is left alone.
    const char Base_Char = C1;
    Accumulate_Checksum(Base_Char);
    Scans::Based_Literal_Uses_Colon = Base_Char == ':';
    const Uint Base_Value = Value();
    // A base out of range is replaced by 16, which lets the rest of the literal be read without a
    // further complaint about each digit.
    Base = 16;
    if (Uintp::UI_Ge(Base_Value, Uintp::UI_From_Int(2)) &&
        Uintp::UI_Le(Base_Value, Uintp::UI_From_Int(16)))
      Base = Uintp::UI_To_Int(Base_Value);
    else
      F::Error_Msg_SC("base not 2-16");
    ++P;
    Reset_Value();
    Scale = 0;
    for (;;) {
      const char C = Ch(P);
      int D;
      char Folded = C;
      if (C >= '0' && C <= '9') {
        D = C - '0';
      } else if (C >= 'a' && C <= 'f') {
        D = C - 'a' + 10;
      } else if (C >= 'A' && C <= 'F') {
        D = C - 'A' + 10;
        // Extended digits enter the checksum in lower case, so 16#FF# and 16#ff# add the same
        // characters.
        Folded = static_cast<char>(C + ('a' - 'A'));
      } else {
        F::Error_Msg_S("extended digit expected");
        break;
      }
      Accumulate_Checksum(Folded);
      if (D >= Base) F::Error_Msg_S("digit '>= base");
      Add_Digit(D);
      --Scale;
      ++P;

      const char N = Ch(P);
      if (N == '_') {
        // Unlike in decimal digits, underlines are part of the checksum here.
        Accumulate_Checksum('_');
        ++P;
        while (Ch(P) == '_') {
          Accumulate_Checksum('_');
          Error_No_Double_Underline();
          ++P;
        }
      } else if (N == '.') {
        Accumulate_Checksum('.');
        if (Point_Scanned) F::Error_Msg_S("duplicate point ignored");
        ++P;
        Point_Scanned = true;
        // Counting starts afresh at the point: 16#F.8# gives mantissa 248 and scale -1, that is
        // 248 / 16 = 15.5.
        Scale = 0;
      } else if (N == Base_Char) {
        Accumulate_Checksum(N);
        ++P;
        break;
      } else if (N == '#' || N == ':') {
        // The wrong delimiter is still consumed as the end of the literal, so it does not turn
        // into a token of its own.
        F::Error_Msg_S("based number delimiters must match");
        ++P;
        break;
      } else if (!Identifier_Char(N)) {
        F::Error_Msg_S(Base_Char == '#' ? "missing '#" : "missing ':");
        break;
      }
    }
  }

  // The based digits lowered Scale even without a point: 16#FF# arrives here with -2, which has to
  // become 0 for an integer.
  if (!Point_Scanned) Scale = 0;

  // Exponent.
  Uint Scale_Value = Uintp::UI_From_Int(static_cast<Types::Int>(Scale));
  if (Ch(P) == 'e' || Ch(P) == 'E') {
    Accumulate_Checksum('e');
    ++P;
    bool Exponent_Is_Negative = false;
    if (Ch(P) == '+') {
      Accumulate_Checksum('+');
      ++P;
    } else if (Ch(P) == '-') {
      Accumulate_Checksum('-');
      if (Point_Scanned)
        Exponent_Is_Negative = true;
      else
        F::Error_Msg_S("negative exponent not allowed for integer literal");
      ++P;
    }
    Uint Exponent = Uintp::Uint_0;
    if (Is_Digit(Ch(P))) {
      // The exponent is an integer of its own; the mantissa is kept aside.
      const Uint Mantissa = Value();
      const bool Mantissa_Set = V_Set;
      const std::int64_t Saved_Base = Base;
      const std::int64_t Saved_Scale = Scale;
      // An exponent is always decimal, even after a based mantissa: 16#1#E2 is 1 * 16 ** 2 = 256.
      Base = 10;
      Reset_Value();
      Scan_Integer();
      Exponent = Value();
      // Value has just emptied Pending and Mult, so restoring V and V_Set is enough to bring the
      // mantissa back.
      V = Mantissa;
      V_Set = Mantissa_Set;
      Base = Saved_Base;
      Scale = Saved_Scale;
    } else {
      F::Error_Msg_S("digit expected");
    }
    Scale_Value = Exponent_Is_Negative ? Uintp::UI_Sub(Scale_Value, Exponent)
                                       : Uintp::UI_Add(Scale_Value, Exponent);
  }

  const Uint Mantissa = Value();
  if (Point_Scanned) {
    Scans::Token = Scans::Tok_Real_Literal;
    // The exponent is negated because it is given for the denominator: 12.5 is passed as 125 with
    // exponent 1 and base 10.
    Scans::Real_Literal_Value = Urealp::UR_From_Components(
        Mantissa, Uintp::UI_Negate(Scale_Value), static_cast<Types::Nat>(Base), false);
  } else {
    Scans::Token = Scans::Tok_Integer_Literal;
    // Without an exponent the mantissa is the value. Otherwise the power is worked out, 2E3 giving
    // 2 * 10 ** 3 = 2000, unless only syntax is checked, serious errors have occurred without
    // Try_Semantics, or the exponent exceeds the limit; the value is then No_Uint.
    if (Uintp::UI_Eq(Scale_Value, Uintp::Uint_0)) {
      Scans::Int_Literal_Value = Mantissa;
    } else if (Opt::Operating_Mode != Opt::Operating_Mode_Type::Check_Syntax &&
               (Atree::Serious_Errors_Detected == 0 || Opt::Try_Semantics) &&
               Uintp::UI_Le(Scale_Value, Uintp::UI_From_Int(Max_Computed_Exponent))) {
      Scans::Int_Literal_Value = Uintp::UI_Mul(
          Mantissa, Uintp::UI_Expon(Uintp::UI_From_Int(static_cast<Types::Int>(Base)), Scale_Value));
    } else {
      Scans::Int_Literal_Value = Uintp::No_Uint;
    }
  }

  if (Opt::Checksum_Accumulate_Token_Checksum) Accumulate_Token_Checksum();
}

// ---------------------------------------------------------------------------
// String literals

template <typename F> void Generic<F>::Slit() {
  Source_Ptr &P = Scans::Scan_Ptr;
  const char Delimiter = Ch(P);
  const Source_Ptr String_Start = P;
  Types::Nat Stored = 0;

  Accumulate_Checksum(Delimiter);
  Stringt::Start_String();
  Scans::Wide_Character_Found = false;
  Scans::Wide_Wide_Character_Found = false;
  ++P;

  auto Store = [&](Char_Code Code) {
    Stringt::Store_String_Char(Code);
    ++Stored;
    // The two flags are exclusive for one character, but a string can set both: codes 256 to
    // 0xFFFF set the first and larger ones the second.
    if (Code > 255) {
      if (Code <= 0xFFFF)
        Scans::Wide_Character_Found = true;
      else
        Scans::Wide_Wide_Character_Found = true;
    }
  };
  // Stored mirrors the number of characters in the open string, so stepping back cannot remove
  // more than was put in.
  auto Unstore = [&]() {
    if (Stored > 0) {
      Stringt::Unstore_String_Char();
      --Stored;
    }
  };
  auto Step_Back = [&]() {
    --P;
    Unstore();
  };

  // The string ends at a line end or the end of the text: recover a
  // plausible end.
  auto Error_Unterminated_String = [&]() {
    while (P - 1 > String_Start && (Ch(P - 1) == ' ' || Ch(P - 1) == '&')) Step_Back();
    // An apostrophe at the end is taken as a mistyped closing quote: it is removed from the string
    // but stays consumed.
    if (Delimiter != '\'' && P - 1 > String_Start && Ch(P - 1) == '\'') {
      Unstore();
      F::Error_Msg("incorrect string terminator character", P - 1);
      return;
    }
    // A final ";" and a ")" before it most likely belong to the statement. For Put ("abc); the
    // string becomes abc, and ");" is scanned again as tokens.
    if (P - 1 > String_Start && Ch(P - 1) == ';') {
      Step_Back();
      if (P - 1 > String_Start && Ch(P - 1) == ')') Step_Back();
    }
    // A comma suggests further arguments, so the string is cut back to the first one: F ("abc, X);
    // yields abc, and the scan goes on at the comma.
    for (Source_Ptr S = String_Start; S < P; ++S) {
      if (Ch(S) == ',') {
        while (P > S) Step_Back();
        break;
      }
    }
    F::Error_Msg_S("missing string quote");
  };

  for (;;) {
    const char C = Ch(P);
    if (C == Delimiter) {
      Accumulate_Checksum(C);
      ++P;
      // A delimiter followed by another stands for one such character in the string, although both
      // enter the checksum; a single one ends the literal.
      if (Ch(P) != Delimiter) break;
      Accumulate_Checksum(C);
      ++P;
      Store(static_cast<unsigned char>(C));
    } else if (C == '"' && Delimiter == '%') {
      F::Error_Msg_S("quote not allowed in percent delimited string");
      Store('"');
      ++P;
    } else if (Start_Of_Wide_Character()) {
      const Source_Ptr Wptr = P;
      Char_Code Code;
      bool Err;
      Widechar::Scan_Wide(Sinput::Source, P, Code, Err);
      if (Err) {
        Error_Illegal_Wide_Character(Wptr);
        // A blank takes the place of the undecodable character, so the string still gets one
        // character for it.
        Code = ' ';
      }
      Accumulate_Checksum(Code);
      if (Opt::Ada_Version >= Opt::Ada_Version_Type::Ada_2005 && UTF_32::Is_UTF_32_Non_Graphic(Code))
        F::Error_Msg("(Ada 2005) non-graphic character not permitted in string literal", Wptr);
      Store(Code);
    } else {
      Accumulate_Checksum(C);
      // The cursor is left for the recovery to place, and the line end stays in the text for the
      // next Scan.
      if (Is_Line_Terminator(C) || C == Types::EOF_Char) {
        Error_Unterminated_String();
        break;
      }
      const unsigned char U = static_cast<unsigned char>(C);
      if (C == '\t')
        F::Error_Msg_S("horizontal tab not allowed in string");
      else if (U < 32 || U == 127)
        F::Error_Msg_S("control character not allowed in string");
      else if (U >= 128 && Opt::Ada_Version == Opt::Ada_Version_Type::Ada_83)
        F::Error_Msg_S("(Ada 83) upper half character not allowed");
      // U is unsigned, so a byte above 127 is stored as 128 to 255.
      Store(U);
      ++P;
    }
  }

  Scans::String_Literal_Id = Stringt::End_String();

  // Operator symbols, recognised from the source text between the
  // delimiters.
  const Types::Int N = P - Scans::Token_Ptr - 2;
  // N leaves out both delimiters: for "and" starting at 10 the cursor is at 15, so N is 15 - 10 -
  // 2 = 3.
  const char *Text = Sinput::Source + Scans::Token_Ptr + 1;
  auto Lower = [](char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C; };
  const char *Op = nullptr;
  if (N == 1) {
    switch (Text[0]) {
      case '&': Op = "Oconcat"; break;
      case '*': Op = "Omultiply"; break;
      case '+': Op = "Oadd"; break;
      case '-': Op = "Osubtract"; break;
      case '/': Op = "Odivide"; break;
      case '<': Op = "Olt"; break;
      case '=': Op = "Oeq"; break;
      case '>': Op = "Ogt"; break;
      default: break;
    }
  } else if (N == 2) {
    const char A = Text[0], B = Text[1];
    if (A == '*' && B == '*') Op = "Oexpon";
    else if (A == '/' && B == '=') Op = "One";
    else if (A == '<' && B == '=') Op = "Ole";
    else if (A == '>' && B == '=') Op = "Oge";
    else if (Lower(A) == 'o' && Lower(B) == 'r') Op = "Oor";
  } else if (N == 3) {
    const char W[4] = {Lower(Text[0]), Lower(Text[1]), Lower(Text[2]), 0};
    const std::string_view S(W, 3);
    if (S == "and") Op = "Oand";
    else if (S == "abs") Op = "Oabs";
    else if (S == "mod") Op = "Omod";
    else if (S == "not") Op = "Onot";
    else if (S == "rem") Op = "Orem";
    else if (S == "xor") Op = "Oxor";
  }
  // Operator names begin with "O", so "+" gives Oadd, and the letter operators match in either
  // case. The string was closed before this test, so an operator symbol also has a valid
  // String_Literal_Id. For other strings Token_Name keeps the value Scan gave it.
  if (Op != nullptr) {
    Scans::Token_Name = Namet::Name_Find(Op);
    Scans::Token = Scans::Tok_Operator_Symbol;
  } else {
    Scans::Token = Scans::Tok_String_Literal;
  }
}

// ---------------------------------------------------------------------------
// Apostrophes and character literals

template <typename F> void Generic<F>::Char_Literal_Or_Apostrophe() {
  Source_Ptr &P = Scans::Scan_Ptr;
  Accumulate_Checksum('\'');
  ++P;

  const Scans::Token_Type Prev = Scans::Prev_Token;
  // After something that can end a name or value, the apostrophe is a token, as in X'First or
  // T'(Y). The last comparison relies on the literals and Tok_Operator_Symbol being the first
  // positions of the enumeration.
  if (Prev == Scans::Tok_Identifier || Prev == Scans::Tok_Right_Paren || Prev == Scans::Tok_All ||
      Prev == Scans::Tok_Delta || Prev == Scans::Tok_Digits || Prev == Scans::Tok_Project ||
      Prev <= Scans::Tok_Operator_Symbol) {
    Scans::Token = Scans::Tok_Apostrophe;
    if (Opt::Style_Check) Style::Check_Apostrophe();
    return;
  }

  Char_Code Code;
  if (Start_Of_Wide_Character()) {
    const Source_Ptr Wptr = P;
    bool Err;
    Widechar::Scan_Wide(Sinput::Source, P, Code, Err);
    Accumulate_Checksum(Code);
    if (Err) {
      Error_Illegal_Wide_Character(Wptr);
      Code = ' ';
    }
    if (Opt::Ada_Version >= Opt::Ada_Version_Type::Ada_2005 && UTF_32::Is_UTF_32_Non_Graphic(Code))
      F::Error_Msg("(Ada 2005) non-graphic character not permitted in character literal", Wptr);
    if (Ch(P) != '\'')
      F::Error_Msg_S("missing apostrophe");
    else
      ++P;
  } else if (Ch(P + 1) != '\'') {
    // After "range", a quote two places ahead decides: range 'a' .. 'z' has one and is a literal,
    // otherwise the apostrophe stands alone.
    if (Prev == Scans::Tok_Range) {
      Scans::Token = Scans::Tok_Apostrophe;
      return;
    }
    // Something like 'abc' is read as a string with the wrong quotes: the cursor returns to the
    // apostrophe, which Slit then takes as the delimiter.
    --P;
    F::Error_Msg_S("strings are delimited by double quote character");
    Slit();
    F::Post_Scan();
    return;
  } else {
    const char C = Ch(P);
    const unsigned char U = static_cast<unsigned char>(C);
    Accumulate_Checksum(C);
    if (U < 32 || U == 127 || (U >= 128 && Opt::Ada_Version == Opt::Ada_Version_Type::Ada_83))
      F::Error_Msg_S("illegal character");
    Code = U;
    // Passes the character and its closing apostrophe. This also handles ''', where the character
    // is itself an apostrophe.
    P += 2;
  }

  Accumulate_Checksum('\'');
  Scans::Token = Scans::Tok_Char_Literal;
  Namet::Bounded_String Buf(16);
  Namet::Set_Character_Literal_Name(Buf, Code);
  Scans::Token_Name = Namet::Name_Find(Buf);
  Scans::Character_Code = Code;
  F::Post_Scan();
}

// ---------------------------------------------------------------------------
// Identifiers and reserved words

// Scans an identifier from Scan_Ptr; the characters stored so far (a
// leading digit or underline already reported) are in Id_Buffer.
template <typename F> void Generic<F>::Scan_Identifier(bool Underline_Found) {
  Source_Ptr &P = Scans::Scan_Ptr;
  const char *S = Sinput::Source;
  Source_Ptr Wptr = P;

  for (;;) {
    // Letters and digits first: the common case, kept in locals.
    {
      Source_Ptr Q = P;
      Word Sum = Scans::Checksum;
      Types::Nat Len = Id_Buffer.Length;
      const Types::Nat Max = Id_Buffer.Max_Length;
      char *Buf = Id_Buffer.Chars;
      for (;;) {
        char L = S[Q];
        if ((L >= 'a' && L <= 'z') || (L >= '0' && L <= '9')) {
          // stored as written
        } else if (L >= 'A' && L <= 'Z') {
          L = static_cast<char>(L + ('a' - 'A'));
        } else {
          break;
        }
        if (Len < Max)
          Buf[Len++] = L;
        else
          Scans::Token_Name_Cut = true;
        // The same step as Accumulate_Checksum, on the lowered letter, so the case of these
        // letters does not affect the checksum.
        Sum = (Sum >> 8) ^ Checksum_Table[(Sum ^ static_cast<unsigned char>(L)) & 0xFF];
        ++Q;
      }
      if (Q != P) Underline_Found = false;
      P = Q;
      // The locals have to be written back here, because the code below works on the shared
      // cursor, checksum and buffer.
      Scans::Checksum = Sum;
      Id_Buffer.Length = Len;
    }

    const char C = S[P];
    const unsigned char U = static_cast<unsigned char>(C);
    if (!Identifier_Char(C) && !(U >= 128 && Opt::Upper_Half_Encoding)) break;

    if (C == '_') {
      Accumulate_Checksum('_');
      // The second of two underlines is reported and not stored, so A__B is entered as a_b.
      if (Underline_Found) {
        Error_No_Double_Underline();
        Underline_Found = false;
      } else {
        Store_Char('_');
        Underline_Found = true;
      }
      ++P;
      continue;
    }

    if (U >= 128 && !Opt::Upper_Half_Encoding) {
      Accumulate_Checksum(C);
      // The name takes the lower-case form from the character table, while the checksum has taken
      // the character as written.
      Store_Encoded(static_cast<unsigned char>(Csets::Fold_Lower[C]));
      Underline_Found = false;
      ++P;
      continue;
    }

    if (C == '[' && S[P + 1] != '"') break;

    // A wide character.
    Wptr = P;
    Char_Code Code;
    bool Err;
    Widechar::Scan_Wide(S, P, Code, Err);
    if (Err) {
      Error_Illegal_Wide_Character(Wptr);
      continue;
    }
    // A wide notation for an ordinary character gives the same name as the character itself:
    // ["41"] stands for A and is stored as a.
    if (Types::In_Character_Range(Code) && Identifier_Char(Types::Get_Character(Code))) {
      Accumulate_Checksum(Types::Get_Character(Code));
      Store_Encoded(static_cast<unsigned char>(Csets::Fold_Lower[Types::Get_Character(Code)]));
      Underline_Found = false;
      continue;
    }
    if (UTF_32::Is_UTF_32_Other(Code)) {
      // A format character inside the name is reported and left out, and the name goes on after
      // it.
      if (Identifier_Char(S[P])) {
        F::Error_Msg("identifier cannot contain other_format character", Wptr);
        continue;
      }
      // Not part of the identifier: it is read again as the next token.
      Back_Up_To_Wide_Character(Wptr);
      break;
    }
    // A space, or a line terminator, ends the identifier.
    if (UTF_32::Is_UTF_32_Space(Code) || UTF_32::Is_UTF_32_Line_Terminator(Code)) {
      Back_Up_To_Wide_Character(Wptr);
      break;
    }
    // Reported only; the character is still classified and stored below, so the name stays whole.
    if (Opt::Identifier_Character_Set != 'w' &&
        Opt::Ada_Version < Opt::Ada_Version_Type::Ada_2005)
      F::Error_Msg("wide character not allowed in identifier", Wptr);
    if (UTF_32::Is_UTF_32_Letter(Code)) {
      // Wide letters are folded to upper case, unlike the letters above, so spellings that differ
      // only in case share one name.
      const Char_Code Upper = UTF_32::UTF_32_To_Upper_Case(Code);
      Accumulate_Checksum(Upper);
      Store_Encoded(Upper);
      Underline_Found = false;
    } else if (UTF_32::Is_UTF_32_Digit(Code) || UTF_32::Is_UTF_32_Mark(Code)) {
      Accumulate_Checksum(Code);
      Store_Encoded(Code);
      Underline_Found = false;
    } else if (UTF_32::Is_UTF_32_Punctuation(Code)) {
      Accumulate_Checksum(Code);
      if (Underline_Found) {
        // The report looks at the character under the cursor, so the cursor goes back to the
        // punctuation for the call and is then restored.
        const Source_Ptr Save = P;
        P = Wptr;
        Error_No_Double_Underline();
        P = Save;
        Underline_Found = false;
      } else {
        Store_Encoded(Code);
        Underline_Found = true;
      }
    } else {
      F::Error_Msg("invalid wide character in identifier", Wptr);
    }
  }

  // A name the name table cannot hold: reported at the identifier's start
  // and entered cut, so that the scan goes on and ends with the error.
  if (Scans::Token_Name_Cut) F::Error_Msg("identifier too long", Scans::Token_Ptr);
  Scans::Token_Name = Namet::Name_Find(Id_Buffer);

  if (Underline_Found) {
    // Wptr is the start of the last wide character read, which is where the punctuation stands if
    // the name does not end in a plain underline.
    if (S[P - 1] == '_')
      F::Error_Msg("identifier cannot end with underline", P - 1);
    else
      F::Error_Msg("identifier cannot end with punctuation character", Wptr);
  }

  Scans::Token = Scans::Tok_Identifier;

  // The name table byte read here is the token value that Initialize_Ada_Keywords stored.
  if (Snames::Is_Keyword_Name(Scans::Token_Name)) {
    const auto Word_Token =
        static_cast<Scans::Token_Type>(Namet::Get_Name_Table_Byte(Scans::Token_Name));
    if (!Opt::Checksum_Zorv_6_3) {
      // The order matters: Token is still Tok_Identifier here, so reserved words add the position
      // of an identifier. The compatibility branch sets the real token first and adds its
      // translated position.
      Accumulate_Token_Checksum();
      Scans::Token = Word_Token;
    } else {
      Scans::Token = Word_Token;
      if (Opt::Checksum_Accumulate_Token_Checksum) {
        if (Opt::Checksum_Zorv_5_03)
          Accumulate_Token_Checksum_Zorv_5_03();
        else
          Accumulate_Token_Checksum_Zorv_6_3();
      }
    }

    if (Opt::Style_Check) {
      const Scans::Token_Type T = Scans::Token;
      const Scans::Token_Type Prev = Scans::Prev_Token;
      if (S[Scans::Token_Ptr] <= 'Z' &&
          !(Prev == Scans::Tok_Apostrophe &&
            (T == Scans::Tok_Access || T == Scans::Tok_Delta || T == Scans::Tok_Digits ||
             T == Scans::Tok_Mod || T == Scans::Tok_Range)) &&
          !(T == Scans::Tok_Interface && Prev == Scans::Tok_Pragma))
        Style::Non_Lower_Case_Keyword();
      // "and then", "or else" and the parts of an if expression may share a line, so they are
      // excluded from this check.
      if (((T == Scans::Tok_Then && Prev != Scans::Tok_And) ||
           (T == Scans::Tok_Else && Prev != Scans::Tok_Or)) &&
          Scans::Inside_If_Expression == 0)
        Style::Check_Separate_Stmt_Lines();
    }
    // Reserved words return without a name and without a call of Post_Scan, unlike identifiers.
    Scans::Token_Name = Types::No_Name;
    return;
  }

  if (Opt::Checksum_Accumulate_Token_Checksum) Accumulate_Token_Checksum();
  F::Post_Scan();
}

// ---------------------------------------------------------------------------
// Comments

// Scans a comment from its first hyphen; true when it is returned as a
// token.
template <typename F> bool Generic<F>::Scan_Comment() {
  Source_Ptr &P = Scans::Scan_Ptr;
  const char *S = Sinput::Source;
  if (Opt::Style_Check) Style::Check_Comment();
  P += 2;
  // In this mode the cursor stops right after the hyphens, so the text of the comment is left for
  // the caller to process.
  if (Opt::Replace_In_Comments) {
    Scans::Token = Scans::Tok_Comment;
    return true;
  }

  const Source_Ptr Start = P;
  for (;;) {
    // Graphic characters first, several at a time.
    while (static_cast<unsigned char>(S[P] - 32) < 95) {
      // Subtracting 32 as an unsigned byte maps the graphic characters 32 to 126 onto 0 to 94. A
      // tab (9) wraps round to 233 and a delete (127) gives 95, so one comparison rejects both.
      if (static_cast<unsigned char>(S[P + 1] - 32) < 95 &&
          static_cast<unsigned char>(S[P + 2] - 32) < 95 &&
          static_cast<unsigned char>(S[P + 3] - 32) < 95)
        P += 4;
      else
        ++P;
    }
    const char C = S[P];
    if (C == '\t') {
      if (Opt::Style_Check) Style::Check_HT();
      ++P;
    } else if (Is_Line_Terminator(C) || C == Types::EOF_Char) {
      break;
    } else if (Start_Of_Wide_Character()) {
      // A wide line terminator ends the comment and is left in place, so that Scan can treat it as
      // a line end.
      if (At_Wide_Line_Terminator())
        break;
    } else if (static_cast<unsigned char>(C) >= 128 || C == '\x1b') {
      ++P;
    } else if (Opt::Relaxed_RM_Semantics) {
      ++P;
    } else {
      Error_Illegal_Character();
    }
  }

  if (Comment_Is_Token) {
    Namet::Bounded_String Buf(Name_Buffer_Length);
    const Source_Ptr Len = P - Start;
    // The text starts after the two hyphens and is cut to the buffer's length, while the cursor is
    // already at the end of the whole comment.
    const Source_Ptr Kept = Len > static_cast<Source_Ptr>(Name_Buffer_Length)
                                ? static_cast<Source_Ptr>(Name_Buffer_Length)
                                : Len;
    Namet::Append(Buf, std::string_view(S + Start, static_cast<std::size_t>(Kept)));
    Scans::Comment_Id = Namet::Name_Find(Buf);
    Scans::Token = Scans::Tok_Comment;
    return true;
  }

  if (S[Start] == '#' && Scans::Restriction_Check_Required(Rident::Restriction_Id::SPARK_05)) {
    Source_Ptr Q = Start + 1;
    while (S[Q] == ' ' || S[Q] == '\t') ++Q;
    // Compares with a lower-case letter or its capital, 32 below it. "hide" in any case has to be
    // followed by a blank or tab, so "--# hidden" stays an ordinary comment.
    auto Is = [&](Source_Ptr K, char L) { return S[K] == L || S[K] == L - 32; };
    if (Is(Q, 'h') && Is(Q + 1, 'i') && Is(Q + 2, 'd') && Is(Q + 3, 'e') &&
        (S[Q + 4] == ' ' || S[Q + 4] == '\t')) {
      Scans::Token = Scans::Tok_SPARK_Hide;
      return true;
    }
  }
  return false;
}

// Skips the rest of a preprocessor line, leaving its terminator in place.
template <typename F> void Generic<F>::Skip_Preprocessor_Line() {
  Source_Ptr &P = Scans::Scan_Ptr;
  const char *S = Sinput::Source;
  for (;;) {
    const char C = S[P];
    const unsigned char U = static_cast<unsigned char>(C);
    if ((U >= 32 && U <= 126) || C == '\t') {
      ++P;
    } else if (Is_Line_Terminator(C) || C == Types::EOF_Char) {
      return;
    } else if (Start_Of_Wide_Character()) {
      if (At_Wide_Line_Terminator())
        return;
    } else {
      // Characters that would be reported in a comment are passed silently here, as the line is
      // being discarded anyway.
      ++P;
    }
  }
}

// ---------------------------------------------------------------------------
// Scan

template <typename F> void Generic<F>::Scan() {
  using namespace Scans;
  Source_Ptr &P = Scan_Ptr;
  const char *S = Sinput::Source;

  // The old token is saved before anything overwrites it; the apostrophe and style checks below
  // depend on it.
  Prev_Token = Token;
  Prev_Token_Ptr = Token_Ptr;
  // A default for tokens without a name; the helpers that build a name replace it.
  Token_Name = Types::Error_Name;

  for (;;) {
    while (S[P] == ' ') {
      if (S[P + 1] == ' ')
        P += 2;
      else
        ++P;
    }
    // Set again on each round, so after a comment or a skipped character it marks the start of the
    // real token.
    Token_Ptr = P;

    const char C = S[P];
    const unsigned char U = static_cast<unsigned char>(C);

    // Identifiers starting with a letter: the common case.
    if ((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z')) {
      Start_Identifier();
      Scan_Identifier(false);
      return;
    }

    bool Line_Terminator = false;
    bool Wide_At_Start = false;

    switch (C) {
      case ' ':
        Types::Assert(false, "blank at the start of a token");
        break;

      case '\t':
        if (Opt::Style_Check) Style::Check_HT();
        ++P;
        continue;

      case '\n': case '\v': case '\f': case '\r':
        Line_Terminator = true;
        break;

      case Types::EOF_Char:
        // An error recovery that stepped over the final end-of-file
        // character (a broken wide character just before it) ends here too.
        if (P >= Sinput::Source_Last(Sinput::Current_Source_File)) {
          // The cursor is put back on the final character, so a further call returns Tok_EOF
          // again.
          P = Sinput::Source_Last(Sinput::Current_Source_File);
          Token_Ptr = P;
          Check_End_Of_Line();
          if (Opt::Style_Check) Style::Check_EOF();
          Token = Tok_EOF;
          return;
        }
        // An end-of-file character before the last position is skipped like a blank.
        ++P;
        continue;

      case '\x1b':
        if (Identifier_Char(C)) {
          Wide_At_Start = true;
          break;
        }
        Error_Illegal_Character();
        continue;

      case '&':
        Accumulate_Checksum('&');
        if (S[P + 1] == '&') {
          F::Error_Msg_S("'&'& should be `AND THEN`");
          P += 2;
          Token = Tok_And;
        } else {
          ++P;
          Token = Tok_Ampersand;
        }
        return;

      case '@':
        if (Opt::Ada_Version < Opt::Ada_Version_Type::Ada_2020) {
          // In earlier language versions the character is reported and passed over, and the token
          // comes from what follows.
          F::Error_Msg_S("target_name is an Ada 2020 feature");
          ++P;
          continue;
        }
        Accumulate_Checksum('@');
        ++P;
        Token = Tok_At_Sign;
        return;

      case '*':
        Accumulate_Checksum('*');
        if (S[P + 1] == '*') {
          Accumulate_Checksum('*');
          P += 2;
          Token = Tok_Double_Asterisk;
        } else {
          ++P;
          Token = Tok_Asterisk;
        }
        return;

      case ':':
        Accumulate_Checksum(':');
        if (Double_Char_Token('=')) {
          Token = Tok_Colon_Equal;
          if (Opt::Style_Check) Style::Check_Colon_Equal();
        } else if (S[P + 1] == '-' && S[P + 2] != '-') {
          Token = Tok_Colon_Equal;
          F::Error_Msg_S(":- should be :=");
          P += 2;
        } else {
          ++P;
          Token = Tok_Colon;
          if (Opt::Style_Check) Style::Check_Colon();
        }
        return;

      case '(':
        Accumulate_Checksum('(');
        ++P;
        Token = Tok_Left_Paren;
        if (Opt::Style_Check) Style::Check_Left_Paren();
        return;

      case '[':
        // With a quote after it the bracket opens a wide character; otherwise it is treated as a
        // mistyped parenthesis.
        if (S[P + 1] == '"') {
          Wide_At_Start = true;
          break;
        }
        F::Error_Msg_S("illegal character, replaced by \"(\"");
        ++P;
        Token = Tok_Left_Paren;
        return;

      case '{':
        F::Error_Msg_S("illegal character, replaced by \"(\"");
        ++P;
        Token = Tok_Left_Paren;
        return;

      case ']': case '}':
        F::Error_Msg_S("illegal character, replaced by \")\"");
        ++P;
        Token = Tok_Right_Paren;
        return;

      case ',':
        Accumulate_Checksum(',');
        ++P;
        Token = Tok_Comma;
        if (Opt::Style_Check) Style::Check_Comma();
        return;

      case '.':
        Accumulate_Checksum('.');
        if (Double_Char_Token('.')) {
          Token = Tok_Dot_Dot;
          if (Opt::Style_Check) Style::Check_Dot_Dot();
          return;
        }
        if (Is_Digit(S[P + 1])) {
          // The point is reported and dropped, so .5 is scanned as the integer 5.
          F::Error_Msg_S("numeric literal cannot start with point");
          ++P;
          continue;
        }
        ++P;
        Token = Tok_Dot;
        return;

      case '=':
        Accumulate_Checksum('=');
        if (Double_Char_Token('>')) {
          Token = Tok_Arrow;
          if (Opt::Style_Check) Style::Check_Arrow(Inside_Depends);
          return;
        }
        if (S[P + 1] == '=') {
          F::Error_Msg_S("== should be =");
          ++P;
        }
        ++P;
        Token = Tok_Equal;
        return;

      case '>':
        Accumulate_Checksum('>');
        if (Double_Char_Token('=')) {
          Token = Tok_Greater_Equal;
        } else if (Double_Char_Token('>')) {
          Token = Tok_Greater_Greater;
        } else {
          ++P;
          Token = Tok_Greater;
        }
        return;

      case '<':
        // The pairs are tried in turn, which works because a failed attempt leaves the cursor and
        // checksum unchanged.
        Accumulate_Checksum('<');
        if (Double_Char_Token('=')) {
          Token = Tok_Less_Equal;
        } else if (Double_Char_Token('>')) {
          Token = Tok_Box;
          if (Opt::Style_Check) Style::Check_Box();
        } else if (Double_Char_Token('<')) {
          Token = Tok_Less_Less;
        } else {
          ++P;
          Token = Tok_Less;
        }
        return;

      case '-':
        if (S[P + 1] == '>') {
          F::Error_Msg_S("invalid token");
          P += 2;
          Token = Tok_Arrow;
          return;
        }
        if (S[P + 1] == '-') {
          // A comment that is not a token sends the loop on from its end. The hyphen enters the
          // checksum only after this test, so it does not count for a comment.
          if (Scan_Comment()) return;
          continue;
        }
        Accumulate_Checksum('-');
        ++P;
        Token = Tok_Minus;
        return;

      case '"': case '%':
        Slit();
        F::Post_Scan();
        return;

      case '\'':
        Char_Literal_Or_Apostrophe();
        return;

      case ')':
        Accumulate_Checksum(')');
        ++P;
        Token = Tok_Right_Paren;
        if (Opt::Style_Check) Style::Check_Right_Paren();
        return;

      case '/':
        Accumulate_Checksum('/');
        if (Double_Char_Token('=')) {
          Token = Tok_Not_Equal;
        } else {
          ++P;
          Token = Tok_Slash;
        }
        return;

      case ';':
        Accumulate_Checksum(';');
        ++P;
        Token = Tok_Semicolon;
        if (Opt::Style_Check) Style::Check_Semicolon();
        return;

      case '|':
        Accumulate_Checksum('|');
        if (S[P + 1] == '|') {
          F::Error_Msg_S("\"'|'|\" should be `OR ELSE`");
          P += 2;
          Token = Tok_Or;
          return;
        }
        ++P;
        Token = Tok_Vertical_Bar;
        if (Opt::Style_Check) Style::Check_Vertical_Bar();
        F::Post_Scan();
        return;

      case '!':
        Accumulate_Checksum('!');
        if (S[P + 1] == '=') {
          F::Error_Msg_S("'!= should be /=");
          P += 2;
          Token = Tok_Not_Equal;
          return;
        }
        ++P;
        // A lone exclamation mark is accepted as another spelling of the vertical bar.
        Token = Tok_Vertical_Bar;
        F::Post_Scan();
        return;

      case '+':
        Accumulate_Checksum('+');
        ++P;
        Token = Tok_Plus;
        return;

      case '0': case '1': case '2': case '3': case '4':
      case '5': case '6': case '7': case '8': case '9': {
        const char D1 = S[P + 1];
        const char D2 = S[P + 2];
        // Decides between a literal and a name starting with a digit. 12, 1_0 and 1E5 are
        // literals, as is a digit before a character that cannot be in an identifier. In 1end the
        // "e" is not followed by an exponent, so it is taken as an identifier.
        if (Is_Digit(D1) || D1 == '_' || !Identifier_Char(D1) ||
            ((D1 == 'e' || D1 == 'E') && (Is_Digit(D2) || D2 == '+' || D2 == '-' || D2 == '_'))) {
          Nlit();
          // Format characters after a literal are ignored.
          while (Start_Of_Wide_Character()) {
            Source_Ptr Q = P;
            Char_Code Code;
            bool Err;
            // Decoding raises the byte count, so the old value is put back when the character is
            // not consumed. The trial runs on the copy Q for the same reason.
            const Types::Nat Count = Widechar::Wide_Char_Byte_Count;
            Widechar::Scan_Wide(S, Q, Code, Err);
            if (Err || !UTF_32::Is_UTF_32_Other(Code)) {
              Widechar::Wide_Char_Byte_Count = Count;
              break;
            }
            P = Q;
          }
          // The literal is still returned: 12abc gives 12, and abc becomes the next token.
          if (Identifier_Char(S[P]))
            F::Error_Msg_S("delimiter required between literal and identifier");
          F::Post_Scan();
          return;
        }
        F::Error_Msg_S("identifier may not start with digit");
        Start_Identifier();
        Scan_Identifier(false);
        return;
      }

      case '_':
        if (Special_Characters['_']) {
          Special_Character = C;
          ++P;
          Token = Tok_Special;
          return;
        }
        F::Error_Msg_S("identifier cannot start with underline");
        Start_Identifier();
        // The leading underline is stored and passed on as found, so a second one right after it
        // is reported.
        Store_Char('_');
        ++P;
        Scan_Identifier(true);
        return;

      case '#': case '$': case '?': case '\\': case '^': case '~': case '`':
        if (Special_Characters[U]) {
          Special_Character = C;
          ++P;
          Token = Tok_Special;
          return;
        }
        if (C == '#') {
          // Only the start of the word is compared, without regard to what follows. The whole line
          // is then dropped so that its contents do not cause further errors.
          const std::string_view Rest(S + P + 1, 5);
          if (Rest.substr(0, 2) == "if" || Rest.substr(0, 5) == "elsif" ||
              Rest.substr(0, 4) == "else" || Rest.substr(0, 3) == "end") {
            F::Error_Msg_S("preprocessor directive ignored, preprocessor not active");
            Skip_Preprocessor_Line();
            continue;
          }
        }
        Error_Illegal_Character();
        continue;

      default:
        if (U >= 128) {
          if (Opt::Upper_Half_Encoding) {
            // The byte may start an encoded character, so the decision waits until it has been
            // decoded below.
            Wide_At_Start = true;
            break;
          }
          if (Identifier_Char(C)) {
            Start_Identifier();
            Scan_Identifier(false);
            return;
          }
        }
        Error_Illegal_Character();
        continue;
    }

    if (Wide_At_Start) {
      const Source_Ptr Wptr = P;
      const Types::Nat Count = Widechar::Wide_Char_Byte_Count;
      Char_Code Code;
      bool Err;
      Widechar::Scan_Wide(S, P, Code, Err);
      if (Err) {
        Error_Illegal_Wide_Character(Wptr);
        continue;
      }
      auto Identifier_From_W = [&]() {
        // Scan_Identifier decodes the first character again, so both the cursor and the byte count
        // have to return to their state before it was read.
        Widechar::Wide_Char_Byte_Count = Count;
        P = Wptr;
        Start_Identifier();
        Scan_Identifier(false);
      };
      if (UTF_32::Is_UTF_32_Letter(Code)) {
        Identifier_From_W();
        return;
      }
      // Wide spaces and format characters between tokens are passed over like blanks.
      if (UTF_32::Is_UTF_32_Space(Code) || UTF_32::Is_UTF_32_Other(Code)) continue;
      if (UTF_32::Is_UTF_32_Line_Terminator(Code)) {
        Widechar::Wide_Char_Byte_Count = Count;
        // The terminator is put back because Check_End_Of_Line expects the cursor on it and
        // Skip_Line_Terminators has to read it.
        P = Wptr;
        Line_Terminator = true;
      } else if (UTF_32::Is_UTF_32_Punctuation(Code)) {
        // After each of these reports the character is still scanned as part of a name, so one
        // faulty name gives one identifier.
        F::Error_Msg("identifier cannot start with punctuation", Wptr);
        Identifier_From_W();
        return;
      } else if (UTF_32::Is_UTF_32_Mark(Code)) {
        F::Error_Msg("identifier cannot start with mark character", Wptr);
        Identifier_From_W();
        return;
      } else if (UTF_32::Is_UTF_32_Digit(Code)) {
        F::Error_Msg("identifier cannot start with digit character", Wptr);
        Identifier_From_W();
        return;
      } else {
        Error_Illegal_Wide_Character(Wptr);
        continue;
      }
    }

    if (Line_Terminator) {
      // Has to run before the terminator is skipped, while the cursor and Current_Line_Start still
      // delimit the finished line.
      Check_End_Of_Line();
      if (End_Of_Line_Is_Token) Token_Ptr = P;
      bool Physical = false;
      Sinput::Skip_Line_Terminators(P, Physical);
      // The line data change only when a new physical line has begun. The line start is taken
      // before Set_Start_Column moves the cursor, and the first non-blank position after it.
      if (Physical) {
        Current_Line_Start = P;
        Start_Column = Set_Start_Column();
        First_Non_Blank_Location = P;
        if (End_Of_Line_Is_Token) {
          Token = Tok_End_Of_Line;
          return;
        }
      }
      continue;
    }
  }
}

}  // namespace Scng
