/*
 * Fills the classification and case tables at compile time, one entry for each of the 256 byte
 * values. make_table does the looping, while classify and the two lambdas each work out a single
 * entry. They compare against fixed ASCII ranges, so the locale has no influence.
 */
#include "util/safe_ctype.hpp"

#include <array>

namespace {

constexpr unsigned short classify(int c)
{
  // Classes overlap, so the tests are independent rather than chained: 'a' collects 0x8, 0x10,
  // 0x100 and 0x200, which makes 0x318.
  unsigned short bits = 0;
  bool upper = c >= 'A' && c <= 'Z';
  bool lower = c >= 'a' && c <= 'z';
  bool digit = c >= '0' && c <= '9';
  if (c == '\t' || c == ' ')
    bits |= _sch_isblank;
  if (c < 0x20 || c == 0x7F)
    bits |= _sch_iscntrl;
  if (digit)
    bits |= _sch_isdigit;
  if (lower)
    bits |= _sch_islower;
  if (c >= 0x20 && c <= 0x7E)
    bits |= _sch_isprint;
  if (c > 0x20 && c <= 0x7E && !upper && !lower && !digit)
    bits |= _sch_ispunct;
  if (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ')
    bits |= _sch_isspace;
  if (upper)
    bits |= _sch_isupper;
  if (digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
    bits |= _sch_isxdigit;
  if (upper || lower || c == '_')
    bits |= _sch_isidst;
  if (c == '\n' || c == '\r')
    bits |= _sch_isvsp;
  if (c == '\0' || c == '\t' || c == '\v' || c == '\f' || c == ' ')
    bits |= _sch_isnvsp;
  return bits;
}

template <typename T, typename F> constexpr std::array<T, 256> make_table(F f)
{
  std::array<T, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[c] = static_cast<T>(f(c));
  return table;
}

} // namespace

constexpr std::array<unsigned short, 256> _sch_istable = make_table<unsigned short>(classify);
// Bytes outside the converted range map to themselves, including 128 to 255.
constexpr std::array<unsigned char, 256> _sch_toupper = make_table<unsigned char>(
    [](int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
constexpr std::array<unsigned char, 256> _sch_tolower = make_table<unsigned char>(
    [](int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
