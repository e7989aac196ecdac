#pragma once

#include <array>
// Locale-independent byte classification: class bits for every byte value
// and ASCII-only case mapping. Bytes 128 to 255 belong to no class.

inline constexpr unsigned short _sch_isblank = 0x1;   // tab, space
inline constexpr unsigned short _sch_iscntrl = 0x2;   // 0x00 to 0x1F, 0x7F
inline constexpr unsigned short _sch_isdigit = 0x4;   // 0 to 9
inline constexpr unsigned short _sch_islower = 0x8;   // a to z
inline constexpr unsigned short _sch_isprint = 0x10;  // 0x20 to 0x7E
inline constexpr unsigned short _sch_ispunct = 0x20;  // printable, not alnum or space
inline constexpr unsigned short _sch_isspace = 0x40;  // tab, newline, vt, ff, cr, space
inline constexpr unsigned short _sch_isupper = 0x80;  // A to Z
inline constexpr unsigned short _sch_isxdigit = 0x100; // 0 to 9, a to f, A to F
inline constexpr unsigned short _sch_isidst = 0x200;  // letters and _
inline constexpr unsigned short _sch_isvsp = 0x400;   // newline, cr
inline constexpr unsigned short _sch_isnvsp = 0x800;  // NUL, tab, vt, ff, space

// Composite classes: a byte belongs when any of the bits is set.
inline constexpr unsigned short _sch_isalpha = _sch_isupper | _sch_islower;
inline constexpr unsigned short _sch_isalnum = _sch_isalpha | _sch_isdigit;
inline constexpr unsigned short _sch_isidnum = _sch_isidst | _sch_isdigit;
inline constexpr unsigned short _sch_isgraph = _sch_isalnum | _sch_ispunct;
inline constexpr unsigned short _sch_iscppsp = _sch_isvsp | _sch_isnvsp;
inline constexpr unsigned short _sch_isbasic = _sch_isprint | _sch_iscppsp;

// Indexed by the byte value (0 to 255).
extern const std::array<unsigned short, 256> _sch_istable;
extern const std::array<unsigned char, 256> _sch_toupper;
extern const std::array<unsigned char, 256> _sch_tolower;
