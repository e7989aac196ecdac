/*
 * Builds the digit-value table during compilation, so that lookups work without any set-up call,
 * even during the start-up of another unit.
 */
#include "util/hex.hpp"

namespace {

constexpr std::array<unsigned char, 256> make_hex_table()
{
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    // Both letter cases give the same value: 'b' and 'B' are each 11.
    if (c >= '0' && c <= '9')
      table[c] = static_cast<unsigned char>(c - '0');
    else if (c >= 'a' && c <= 'f')
      table[c] = static_cast<unsigned char>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      table[c] = static_cast<unsigned char>(c - 'A' + 10);
    else
      table[c] = hex_bad;
  }
  return table;
}

} // namespace

constexpr std::array<unsigned char, 256> _hex_value = make_hex_table();

void hex_init() {}
