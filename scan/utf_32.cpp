/*
 * Classifies code points by general category and maps them to upper case. Most tests ask
 * Get_Category, which reads generated-style tables in two steps; the line terminator test compares
 * fixed codes instead.
 */
#include "scan/utf_32.hpp"

#include <algorithm>
#include <iterator>

#include "scan/unicode_tables.hpp"

namespace UTF_32 {

Category Get_Category(std::uint32_t U) {
  // Codes past the table count as unassigned, which also keeps the Stage1 index in range.
  if (U >= Data::Code_Limit) return Category::Cn;
  // Stage1 picks a block and the remainder picks the entry in it, so equal blocks can share
  // storage.
  const unsigned Block = Data::Stage1[U / Data::Block_Size];
  return static_cast<Category>(Data::Stage2[Block * Data::Block_Size + U % Data::Block_Size]);
}

bool Is_UTF_32_Letter(std::uint32_t U) {
  switch (Get_Category(U)) {
    case Category::Lu: case Category::Ll: case Category::Lt:
    case Category::Lm: case Category::Lo: case Category::Nl:
      return true;
    default:
      return false;
  }
}

bool Is_UTF_32_Digit(std::uint32_t U) { return Get_Category(U) == Category::Nd; }

bool Is_UTF_32_Mark(std::uint32_t U) {
  const Category C = Get_Category(U);
  return C == Category::Mn || C == Category::Mc;
}

bool Is_UTF_32_Punctuation(std::uint32_t U) { return Get_Category(U) == Category::Pc; }

bool Is_UTF_32_Other(std::uint32_t U) { return Get_Category(U) == Category::Cf; }

bool Is_UTF_32_Space(std::uint32_t U) { return Get_Category(U) == Category::Zs; }

bool Is_UTF_32_Line_Terminator(std::uint32_t U) {
  return (U >= 10 && U <= 13) || U == 0x85 || U == 0x2028 || U == 0x2029;
}

bool Is_UTF_32_Non_Graphic(std::uint32_t U) {
  // Matches the last two codes of each plane, such as 0x1FFFE and 0x1FFFF.
  if ((U & 0xFFFE) == 0xFFFE) return true;
  switch (Get_Category(U)) {
    case Category::Cc: case Category::Co: case Category::Cs:
    case Category::Zl: case Category::Zp:
      return true;
    default:
      return false;
  }
}

std::uint32_t UTF_32_To_Upper_Case(std::uint32_t U) {
  const auto *First = std::begin(Data::Upper_Map);
  const auto *Last = std::end(Data::Upper_Map);
  // Needs Upper_Map sorted by Code. A code without an entry is returned unchanged.
  const auto *P = std::lower_bound(First, Last, U,
      [](const Data::Case_Pair &E, std::uint32_t V) { return E.Code < V; });
  return (P != Last && P->Code == U) ? P->Upper : U;
}

}  // namespace UTF_32
