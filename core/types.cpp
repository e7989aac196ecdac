/*
 * Implements the 14-character time stamps and the hexadecimal image of a Word. Equality tolerates
 * a gap of 2 seconds within one day, and the ordering operators ask equality first, then compare
 * the characters, which for YYYYMMDDHHMMSS is chronological. Make_Time_Stamp and Split_Time_Stamp
 * convert between characters and separate numbers without range checks.
 */
#include "core/types.hpp"

#include <cstring>

namespace Types {

Time_Stamp_Type::Time_Stamp_Type(std::string_view S) : Chars{} {
  if (S.size() != Chars.size())
    throw Constraint_Error("time stamp must have 14 characters");
  for (size_t I = 0; I < Chars.size(); ++I)
    Chars[I] = S[I];
}

const Time_Stamp_Type Empty_Time_Stamp{};
const Time_Stamp_Type Dummy_Time_Stamp{std::string_view("00000000000000")};

namespace {

// The value of the two characters at 1-based positions P and P + 1, read as
// decimal digits without checking them.
Nat Pair(const Time_Stamp_Type &TS, int P) {
  auto Code = [&TS](int Q) { return static_cast<Nat>(static_cast<unsigned char>(TS(Q))); };
  return (Code(P) - '0') * 10 + (Code(P + 1) - '0');
}

// The 14 characters compared by their codes (0 .. 255), as text compares.
int Compare(const Time_Stamp_Type &Left, const Time_Stamp_Type &Right) {
  return std::memcmp(Left.Chars.data(), Right.Chars.data(), Left.Chars.size());
}

Int Seconds_Of_Day(const Time_Stamp_Type &TS) {
  return Pair(TS, 9) * 3600 + Pair(TS, 11) * 60 + Pair(TS, 13);
}

} // namespace

bool operator==(const Time_Stamp_Type &Left, const Time_Stamp_Type &Right) {
  if (Left.Identical(Right))
    return true;
  // Two empty stamps were already found identical, so a blank here means an empty stamp against a
  // different one, and the digit arithmetic is skipped.
  if (Left(1) == ' ' || Right(1) == ' ')
    return false;
  // The dates first: stamps of different days differ in them.
  if (std::memcmp(Left.Chars.data(), Right.Chars.data(), 8) != 0)
    return false;
  // 120059 and 120101 are 43259 and 43261 seconds, 2 apart, hence equal.
  const Int Diff = Seconds_Of_Day(Left) - Seconds_Of_Day(Right);
  return Diff <= 2 && Diff >= -2;
}

bool operator<(const Time_Stamp_Type &Left, const Time_Stamp_Type &Right) {
  // Asking equality first makes exactly one of <, == and > hold: of two stamps 1 second apart
  // neither is less.
  return !(Left == Right) && Compare(Left, Right) < 0;
}

bool operator>(const Time_Stamp_Type &Left, const Time_Stamp_Type &Right) {
  return !(Left == Right) && Compare(Left, Right) > 0;
}

void Make_Time_Stamp(Nat Year, Nat Month, Nat Day, Nat Hour, Nat Minutes, Nat Seconds,
                     Time_Stamp_Type &TS) {
  auto Digit = [](Nat V) { return static_cast<char>('0' + V); };
  TS.Chars[0] = Digit(Year / 1000);
  TS.Chars[1] = Digit((Year / 100) % 10);
  TS.Chars[2] = Digit((Year / 10) % 10);
  TS.Chars[3] = Digit(Year % 10);
  const Nat Parts[5] = {Month, Day, Hour, Minutes, Seconds};
  for (int I = 0; I < 5; ++I) {
    // The month lands at indices 4 and 5, the seconds at 12 and 13. A part above 99 would give a
    // non-digit character.
    TS.Chars[static_cast<size_t>(4 + 2 * I)] = Digit(Parts[I] / 10);
    TS.Chars[static_cast<size_t>(5 + 2 * I)] = Digit(Parts[I] % 10);
  }
}

void Split_Time_Stamp(const Time_Stamp_Type &TS, Nat &Year, Nat &Month, Nat &Day, Nat &Hour,
                      Nat &Minutes, Nat &Seconds) {
  Year = Pair(TS, 1) * 100 + Pair(TS, 3);
  Month = Pair(TS, 5);
  Day = Pair(TS, 7);
  Hour = Pair(TS, 9);
  Minutes = Pair(TS, 11);
  Seconds = Pair(TS, 13);
}

Word_Hex_String Get_Hex_String(Word W) {
  static constexpr char Hex[] = "0123456789abcdef";
  Word_Hex_String Result(8, '0');
  // Filled from the low digit backwards over all eight places, so 255 gives 000000ff.
  for (int I = 7; I >= 0; --I) {
    Result[static_cast<size_t>(I)] = Hex[W % 16];
    W /= 16;
  }
  return Result;
}

} // namespace Types
