#pragma once
// Unicode character data for code points: general category, the letter,
// digit, mark, punctuation, space and format tests of identifiers, line
// terminators, graphic characters and upper-case mapping.  The tables are
// generated at build time from the system's Unicode character database.

#include <cstdint>

namespace UTF_32 {

// General categories, in the order of the generated tables.
enum class Category : std::uint8_t {
  Cn, Lu, Ll, Lt, Lm, Lo, Mn, Mc, Me, Nd, Nl, No, Pc, Pd, Ps, Pe, Pi, Pf, Po,
  Sm, Sc, Sk, So, Zs, Zl, Zp, Cc, Cf, Cs, Co
};

// Category of a code point; codes beyond the Unicode range are Cn.
Category Get_Category(std::uint32_t U);

// Letters: Lu, Ll, Lt, Lm, Lo and Nl.
bool Is_UTF_32_Letter(std::uint32_t U);
// Decimal digits: Nd.
bool Is_UTF_32_Digit(std::uint32_t U);
// Marks: Mn and Mc.
bool Is_UTF_32_Mark(std::uint32_t U);
// Connector punctuation: Pc.
bool Is_UTF_32_Punctuation(std::uint32_t U);
// Format characters: Cf.
bool Is_UTF_32_Other(std::uint32_t U);
// Space separators: Zs.
bool Is_UTF_32_Space(std::uint32_t U);
// LF, VT, FF, CR, NEL (U+0085), LS (U+2028) and PS (U+2029).
bool Is_UTF_32_Line_Terminator(std::uint32_t U);
// Not a graphic character: controls, private use, surrogates, line and
// paragraph separators, and the last two code points of every plane.
bool Is_UTF_32_Non_Graphic(std::uint32_t U);
// Simple upper-case mapping; a code without one maps to itself.
std::uint32_t UTF_32_To_Upper_Case(std::uint32_t U);

}  // namespace UTF_32
