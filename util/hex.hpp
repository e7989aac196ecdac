#pragma once
// Values of hexadecimal digits.

#include <array>

// Marker value of a byte that is no hexadecimal digit.
inline constexpr unsigned char hex_bad = 99;

// The digit value (0 to 15) of every byte, hex_bad for the others.
extern const std::array<unsigned char, 256> _hex_value;

// The table is constant data; this exists for callers that expect to
// initialise it and does nothing.
void hex_init();
