/*
 * Turns encoded byte sequences into character codes and back, under the encoding method set in
 * Opt. Scan_Wide and both Skip_Wide overloads put their input in a small reader, run the shared
 * Decode template on it, and add to Wide_Char_Byte_Count only when the sequence proves valid.
 * Set_Wide goes the other way and sends its bytes through the bounds-checked Put. The method is
 * looked up on each call, so a change to the setting takes effect at the next one.
 */
#include "core/widechar.hpp"

#include "core/opt.hpp"

namespace Widechar {

namespace {

using Types::Char_Code;

constexpr int ESC = 0x1B;

WC_Encoding_Method Current_Method() {
  return static_cast<WC_Encoding_Method>(Opt::Wide_Character_Encoding_Method);
}

// A reader's end mark of -1 gives -1 here too, so a string that ends among hex digits fails like a
// wrong digit.
int Hex_Value(int B) {
  if (B >= '0' && B <= '9') return B - '0';
  if (B >= 'a' && B <= 'f') return B - 'a' + 10;
  if (B >= 'A' && B <= 'F') return B - 'A' + 10;
  return -1;
}

// Reads bytes one at a time; every read advances the position by one, also
// the read that finds the end of a bounded string (Next returns -1).
struct Source_Reader {
  const char* S;
  Types::Source_Ptr P;
  int Next() { return static_cast<unsigned char>(S[P++]); }
};

struct String_Reader {
  std::string_view S;
  Types::Nat P;  // 1-based
  int Next() {
    // The position moves on even when the read fails; Decode_Brackets relies on one step per read
    // when it backs up with --R.P.
    const Types::Nat I = P++;
    if (I < 1 || static_cast<std::size_t>(I) > S.size()) return -1;
    return static_cast<unsigned char>(S[static_cast<std::size_t>(I) - 1]);
  }
};

// Decodes the rest of a brackets sequence after its "[".
template <class Reader>
bool Decode_Brackets(Reader& R, Char_Code& C) {
  if (R.Next() != '"') return false;
  // Digits come in pairs, and the closing quote may follow each pair: for "03C0" the loop runs
  // twice and leaves Value 0x3C0. An odd count fails, since the quote then stands where a digit is
  // due.
  std::uint32_t Value = 0;
  int Digits = 0;
  for (;;) {
    for (int K = 0; K < 2; ++K) {
      const int H = Hex_Value(R.Next());
      if (H < 0) return false;
      Value = Value * 16 + static_cast<std::uint32_t>(H);
    }
    Digits += 2;
    if (Digits == 8 && Value > 0x7FFF'FFFFu) return false;
    const int B = R.Next();
    if (B == '"') break;
    if (Digits == 8) return false;
    // B is the first digit of the next pair: read it again.
    --R.P;
  }
  if (R.Next() != ']') return false;
  C = Value;
  return true;
}

// Decodes one sequence whose first byte F has been read. Brackets_Always
// makes a "[" start a brackets sequence under every method.
template <class Reader>
bool Decode(Reader& R, int F, WC_Encoding_Method Method, bool Brackets_Always,
            Char_Code& C) {
  if (F < 0) return false;
  if (F == '[' && (Brackets_Always || Method == WCEM_Brackets))
    return Decode_Brackets(R, C);

  switch (Method) {
    case WCEM_Hex: {
      // A break out of this switch means that F is a plain one-byte character, returned as its own
      // code at the end.
      if (F != ESC) break;
      std::uint32_t Value = 0;
      for (int K = 0; K < 4; ++K) {
        const int H = Hex_Value(R.Next());
        if (H < 0) return false;
        Value = Value * 16 + static_cast<std::uint32_t>(H);
      }
      C = Value;
      return true;
    }

    case WCEM_Upper: {
      if (F < 0x80) break;
      const int S = R.Next();
      if (S < 0) return false;
      C = static_cast<Char_Code>(F * 256 + S);
      return true;
    }

    case WCEM_Shift_JIS: {
      if (F < 0x80) break;
      int S = R.Next();
      if (S < 0) return false;
      int First = F;
      // Lead bytes from 0xE0 up are moved down to follow 0x9F directly. Each lead byte serves two
      // rows, and the second byte picks one: in 0x82 0xA0 the second byte is over 0x9E, so Row is
      // 2 * 0x82 - 0xE0 = 0x24 and Cell is 0xA0 - 0x7E = 0x22, giving code 0x2422.
      if (First > 0xDF) First -= 0x40;
      int Row, Cell;
      if (S > 0x9E) {
        Row = (2 * First - 0xE0) & 0xFF;
        Cell = (S - 0x7E) & 0xFF;
      } else {
        if (S > 0x7E) S -= 1;
        Row = (2 * First - 0xE1) & 0xFF;
        Cell = (S - 0x1F) & 0xFF;
      }
      if (Row < 0x20 || Row > 0x7E || Cell < 0x20 || Cell > 0x7E) return false;
      C = static_cast<Char_Code>(Row * 256 + Cell);
      return true;
    }

    case WCEM_EUC: {
      if (F < 0x80) break;
      const int S = R.Next();
      if (S < 0xA0 || S > 0xFE) return false;
      // After 0x8E the second byte alone is the code, top bit included; other pairs drop the top
      // bit of both bytes, so 0xA4 0xA2 becomes 0x2422.
      if (F == 0x8E) {
        C = static_cast<Char_Code>(S);
        return true;
      }
      if (F < 0xA0 || F > 0xFE) return false;
      C = static_cast<Char_Code>((F - 0x80) * 256 + (S - 0x80));
      return true;
    }

    case WCEM_UTF8: {
      if (F < 0x80) break;
      int Count;
      std::uint32_t Value;
      // The high bits of the lead byte give the number of continuation bytes, its low bits the top
      // of the code. For E2 82 AC, Count is 2 and Value goes from 0x2 to 0x82 to 0x20AC.
      if ((F & 0xE0) == 0xC0) {
        Count = 1;
        Value = static_cast<std::uint32_t>(F & 0x1F);
      } else if ((F & 0xF0) == 0xE0) {
        Count = 2;
        Value = static_cast<std::uint32_t>(F & 0x0F);
      } else if ((F & 0xF8) == 0xF0) {
        Count = 3;
        Value = static_cast<std::uint32_t>(F & 0x07);
      } else if ((F & 0xFC) == 0xF8) {
        Count = 4;
        Value = static_cast<std::uint32_t>(F & 0x03);
      } else if ((F & 0xFE) == 0xFC) {
        Count = 5;
        Value = static_cast<std::uint32_t>(F & 0x01);
      } else {
        return false;  // a continuation byte, 0xFE or 0xFF
      }
      for (int K = 0; K < Count; ++K) {
        const int B = R.Next();
        if (B < 0 || (B & 0xC0) != 0x80) return false;
        Value = (Value << 6) | static_cast<std::uint32_t>(B & 0x3F);
      }
      C = Value;
      return true;
    }

    default:  // brackets, and a "[" handled above
      break;
  }
  C = static_cast<Char_Code>(F);
  return true;
}

void Put(char* S, std::size_t Size, Types::Nat& P, std::uint32_t B) {
  if (P < 0 || static_cast<std::size_t>(P) >= Size)
    throw std::out_of_range("wide character buffer overflow");
  S[P] = static_cast<char>(static_cast<unsigned char>(B));
  ++P;
}

void Put_Hex(char* S, std::size_t Size, Types::Nat& P, std::uint32_t Value, int Digits) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  for (int K = Digits - 1; K >= 0; --K)
    Put(S, Size, P, static_cast<unsigned char>(Hex[(Value >> (4 * K)) & 0xF]));
}

}  // namespace

bool Is_Start_Of_Wide_Char(Types::Source_Buffer_Ptr S, Types::Source_Ptr P) {
  const int B = static_cast<unsigned char>(S[P]);
  switch (Current_Method()) {
    case WCEM_Hex:
      return B == ESC;
    case WCEM_Brackets:
      // The position test keeps P + 2 within 31 bits, and S[P + 2] is read only after the quote
      // has matched. Just the opening is tested; Scan_Wide may still reject what follows.
      return P <= 0x7FFF'FFFF - 2 && B == '[' && S[P + 1] == '"' &&
             Hex_Value(static_cast<unsigned char>(S[P + 2])) >= 0;
    default:
      return B >= 0x80;
  }
}

void Scan_Wide(Types::Source_Buffer_Ptr S, Types::Source_Ptr& P, Char_Code& C, bool& Err) {
  Source_Reader R{S, P};
  const Types::Source_Ptr Start = P;
  const int F = R.Next();
  Char_Code Code = 0;
  // Passing true here and false in Skip_Wide makes the two differ: under UTF-8, Scan_Wide takes
  // ["03C0"] as one character of eight bytes, while Skip_Wide steps over the "[" alone.
  if (Decode(R, F, Current_Method(), true, Code)) {
    Err = false;
    C = Code;
    P = R.P;
    Wide_Char_Byte_Count += R.P - Start - 1;
  } else {
    Err = true;
    C = 0;
    // Each read moved R.P by one, so the byte that failed is the last one read, just before R.P.
    P = R.P - 1;
  }
}

void Skip_Wide(Types::Source_Buffer_Ptr S, Types::Source_Ptr& P) {
  Source_Reader R{S, P};
  const Types::Source_Ptr Start = P;
  const int F = R.Next();
  Char_Code Code = 0;
  if (!Decode(R, F, Current_Method(), false, Code))
    throw Encoding_Error("invalid wide character encoding");
  P = R.P;
  Wide_Char_Byte_Count += R.P - Start - 1;
}

void Skip_Wide(std::string_view S, Types::Nat& P) {
  String_Reader R{S, P};
  const Types::Nat Start = P;
  const int F = R.Next();
  Char_Code Code = 0;
  if (!Decode(R, F, Current_Method(), false, Code))
    throw Encoding_Error("invalid wide character encoding");
  P = R.P;
  Wide_Char_Byte_Count += R.P - Start - 1;
}

void Set_Wide(Char_Code C, char* S, std::size_t Size, Types::Nat& P) {
  // P is the 1-based position of the last byte written, which is also the
  // 0-based index of the next free byte.
  const std::uint32_t V = C;
  switch (Current_Method()) {
    case WCEM_Hex:
      if (V < 256) {
        Put(S, Size, P, V);
      } else if (V <= 0xFFFF) {
        Put(S, Size, P, ESC);
        Put_Hex(S, Size, P, V, 4);
      } else {
        throw Encoding_Error("character code cannot be written with hex escapes");
      }
      return;

    case WCEM_Upper:
      // Codes from 0x80 to 0x7FFF are refused: their first byte would be below 0x80, which Decode
      // reads as a plain character.
      if (V < 0x80) {
        Put(S, Size, P, V);
      } else if (V >= 0x8000 && V <= 0xFFFF) {
        Put(S, Size, P, V >> 8);
        Put(S, Size, P, V & 0xFF);
      } else {
        throw Encoding_Error("character code cannot be written in the upper half");
      }
      return;

    case WCEM_Shift_JIS: {
      if (V < 0x80) {
        Put(S, Size, P, V);
        return;
      }
      const std::uint32_t Row = V >> 8, Cell = V & 0xFF;
      // Only JIS X 0208 codes (row and cell in 0x21 .. 0x7E) have a
      // Shift-JIS form that a reader accepts back.
      if (V > 0xFFFF || Row < 0x21 || Row > 0x7E || Cell < 0x21 || Cell > 0x7E)
        throw Encoding_Error("character code cannot be written in Shift-JIS");
      // Two rows share a lead byte, and the larger offset from row 0x5F on jumps the gap between
      // 0x9F and 0xE0. Code 0x2422 has the even Row 0x24, so First is 0x12 + 0x70 = 0x82 and
      // Second is 0x22 + 0x7E = 0xA0.
      const std::uint32_t First = (Row + 1) / 2 + (Row <= 0x5E ? 0x70 : 0xB0);
      std::uint32_t Second;
      if (Row % 2 == 1)
        Second = Cell + 0x1F + (Cell >= 0x60 ? 1 : 0);
      else
        Second = Cell + 0x7E;
      Put(S, Size, P, First);
      Put(S, Size, P, Second);
      return;
    }

    case WCEM_EUC:
      if (V < 0x80) {
        Put(S, Size, P, V);
      } else if (V <= 0xFF) {
        Put(S, Size, P, 0x8E);
        Put(S, Size, P, V);
      } else if (V <= 0xFFFF && (V >> 8) <= 0x7F && (V & 0xFF) <= 0x7F && (V >> 8) != 0x0E) {
        // (A high byte of 0x0E would give the single-shift byte 0x8E, and
        // the pair would read back as another character.)
        Put(S, Size, P, (V >> 8) + 0x80);
        Put(S, Size, P, (V & 0xFF) + 0x80);
      } else {
        throw Encoding_Error("character code cannot be written in EUC");
      }
      return;

    case WCEM_UTF8: {
      if (V < 0x80) {
        Put(S, Size, P, V);
        return;
      }
      int Count;
      std::uint32_t Lead;
      if (V < 0x800) {
        Count = 1;
        Lead = 0xC0;
      } else if (V < 0x10000) {
        Count = 2;
        Lead = 0xE0;
      } else if (V < 0x110000) {
        Count = 3;
        Lead = 0xF0;
      } else if (V < 0x4000000) {
        Count = 4;
        Lead = 0xF8;
      } else {
        Count = 5;
        Lead = 0xFC;
      }
      Put(S, Size, P, Lead | (V >> (6 * Count)));
      for (int K = Count - 1; K >= 0; --K) Put(S, Size, P, 0x80 | ((V >> (6 * K)) & 0x3F));
      return;
    }

    default:  // brackets
      if (V < 256) {
        Put(S, Size, P, V);
        return;
      }
      Put(S, Size, P, '[');
      Put(S, Size, P, '"');
      // The smallest of four, six or eight digits that holds V is used, zero-padded: 0x3C0 is
      // written as ["03C0"] and 0x1F600 as ["01F600"].
      Put_Hex(S, Size, P, V, V < 0x10000 ? 4 : V < 0x1000000 ? 6 : 8);
      Put(S, Size, P, '"');
      Put(S, Size, P, ']');
      return;
  }
}

void Set_Wide(Char_Code C, std::string& S) {
  // P starts at 0 and so ends as the number of bytes written. A throw from the call leaves S
  // unchanged, because the append comes last.
  char Buf[16];
  Types::Nat P = 0;
  Set_Wide(C, Buf, sizeof Buf, P);
  S.append(Buf, static_cast<std::size_t>(P));
}

}  // namespace Widechar
