#pragma once
// Wide characters in source and project texts: recognising, decoding,
// skipping and writing the multi-byte sequences of the six encoding methods.
//
// Two kinds of text are handled:
//  - a source text buffer (the shared text space): a pointer S such that
//    S[P] is the byte at source position P; every loaded text ends with the
//    end-of-file character, at which every decoder stops;
//  - a plain character string (a name buffer, a file name): a string_view
//    whose first character has index 1; reading past its end is an invalid
//    sequence.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/opt.hpp"
#include "core/types.hpp"

namespace Widechar {

// The encoding methods, as held in Opt::Wide_Character_Encoding_Method.
using WC_Encoding_Method = Opt::WC_Encoding_Method;
inline constexpr WC_Encoding_Method WCEM_Hex = 1;        // "h": ESC + 4 hex digits
inline constexpr WC_Encoding_Method WCEM_Upper = 2;      // "u": upper half byte pairs
inline constexpr WC_Encoding_Method WCEM_Shift_JIS = 3;  // "s"
inline constexpr WC_Encoding_Method WCEM_EUC = 4;        // "e"
inline constexpr WC_Encoding_Method WCEM_UTF8 = 5;       // "8"
inline constexpr WC_Encoding_Method WCEM_Brackets = 6;   // "b": ["hhhh"]

// The letter that selects each method in switches, indexed by method
// (position 0 unused).
inline constexpr char WC_Encoding_Letters[7] = {' ', 'h', 'u', 's', 'e', '8', 'b'};

// Longest sequence of each method, indexed by method (position 0 unused).
inline constexpr int WC_Longest_Sequences[7] = {0, 5, 2, 2, 2, 6, 12};

// Raised for a sequence that is invalid under the current method
// (Skip_Wide) and for a code that the method cannot write (Set_Wide).
class Encoding_Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Extra bytes taken by the wide characters decoded or skipped so far: every
// successful decode or skip adds the sequence length minus one.
inline Types::Nat Wide_Char_Byte_Count = 0;

// The longest encoded wide character of any method.
constexpr Types::Nat Length_Wide() { return 12; }

// True when the byte at P starts a wide character under the current method.
bool Is_Start_Of_Wide_Char(Types::Source_Buffer_Ptr S, Types::Source_Ptr P);

// Decodes the character at P (a "[" is always read as a brackets sequence,
// whatever the method). On success Err is false, C the code and P the
// position after the sequence. On an invalid sequence Err is true, C is 0
// and P is on the byte at which the fault was found.
void Scan_Wide(Types::Source_Buffer_Ptr S, Types::Source_Ptr& P, Types::Char_Code& C, bool& Err);

// Moves P past one encoded character under the current method; raises
// Encoding_Error (P unchanged) for an invalid sequence.
void Skip_Wide(Types::Source_Buffer_Ptr S, Types::Source_Ptr& P);
// The same over a string; P is 1-based.
void Skip_Wide(std::string_view S, Types::Nat& P);

// Writes the encoding of C under the current method into S after position
// P (1-based, the last character written so far: S[P] is the next free
// byte) and leaves P on the last byte written. S holds Size bytes; the
// caller keeps room for Length_Wide bytes. Raises Encoding_Error when the
// method cannot write C.
void Set_Wide(Types::Char_Code C, char* S, std::size_t Size, Types::Nat& P);
// Appends the encoding of C under the current method to S.
void Set_Wide(Types::Char_Code C, std::string& S);

}  // namespace Widechar
