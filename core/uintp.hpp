#pragma once
// Universal integers: signed integers of unbounded size, addressed by ids.
//
// Values from Min_Direct to Max_Direct live in the id itself (id = bias +
// value); larger ones are table entries of base-32768 digits, most
// significant first, the first digit carrying the sign. Entries are never
// freed one by one: code that computes temporaries brackets the work with
// Mark and Release (or Release_And_Save). Equal values may have different
// ids, so values are compared with the comparison operations, never by id.
//
// Uint is a plain integer alias, so the operations take Uint operands only;
// a machine integer is passed through UI_From_Int first.

#include <array>
#include <cstdint>
#include <string>

#include "core/table.hpp"
#include "core/types.hpp"

namespace Uintp {

using Types::Char_Code;
using Types::Int;
using Types::Nat;
using Types::Pos;

using Uint = Types::Int;

constexpr Uint No_Uint = Types::Uint_Low_Bound;  // 600_000_000
constexpr Int Base = 32768;                       // the digit base, 2**15

constexpr Int Min_Direct = -(Base - 1);
constexpr Int Max_Direct = (Base - 1) * (Base - 1);  // 1_073_676_289
constexpr Uint Uint_Direct_Bias = Types::Uint_Low_Bound + Base;  // 600_032_768
constexpr Uint Uint_Direct_First = Uint_Direct_Bias + Min_Direct;  // 600_000_001
constexpr Uint Uint_Direct_Last = Uint_Direct_Bias + Max_Direct;   // 1_673_709_057
constexpr Uint Uint_First_Entry = 2'000'000'000;

constexpr Uint Uint_0 = Uint_Direct_Bias + 0;
constexpr Uint Uint_1 = Uint_Direct_Bias + 1;
constexpr Uint Uint_2 = Uint_Direct_Bias + 2;
constexpr Uint Uint_3 = Uint_Direct_Bias + 3;
constexpr Uint Uint_4 = Uint_Direct_Bias + 4;
constexpr Uint Uint_5 = Uint_Direct_Bias + 5;
constexpr Uint Uint_6 = Uint_Direct_Bias + 6;
constexpr Uint Uint_7 = Uint_Direct_Bias + 7;
constexpr Uint Uint_8 = Uint_Direct_Bias + 8;
constexpr Uint Uint_9 = Uint_Direct_Bias + 9;
constexpr Uint Uint_10 = Uint_Direct_Bias + 10;
constexpr Uint Uint_11 = Uint_Direct_Bias + 11;
constexpr Uint Uint_12 = Uint_Direct_Bias + 12;
constexpr Uint Uint_13 = Uint_Direct_Bias + 13;
constexpr Uint Uint_14 = Uint_Direct_Bias + 14;
constexpr Uint Uint_15 = Uint_Direct_Bias + 15;
constexpr Uint Uint_16 = Uint_Direct_Bias + 16;
constexpr Uint Uint_24 = Uint_Direct_Bias + 24;
constexpr Uint Uint_32 = Uint_Direct_Bias + 32;
constexpr Uint Uint_63 = Uint_Direct_Bias + 63;
constexpr Uint Uint_64 = Uint_Direct_Bias + 64;
constexpr Uint Uint_80 = Uint_Direct_Bias + 80;
constexpr Uint Uint_128 = Uint_Direct_Bias + 128;
constexpr Uint Uint_Minus_1 = Uint_Direct_Bias - 1;
constexpr Uint Uint_Minus_2 = Uint_Direct_Bias - 2;
constexpr Uint Uint_Minus_3 = Uint_Direct_Bias - 3;
constexpr Uint Uint_Minus_4 = Uint_Direct_Bias - 4;
constexpr Uint Uint_Minus_5 = Uint_Direct_Bias - 5;
constexpr Uint Uint_Minus_6 = Uint_Direct_Bias - 6;
constexpr Uint Uint_Minus_7 = Uint_Direct_Bias - 7;
constexpr Uint Uint_Minus_8 = Uint_Direct_Bias - 8;
constexpr Uint Uint_Minus_9 = Uint_Direct_Bias - 9;
constexpr Uint Uint_Minus_12 = Uint_Direct_Bias - 12;
constexpr Uint Uint_Minus_36 = Uint_Direct_Bias - 36;
constexpr Uint Uint_Minus_63 = Uint_Direct_Bias - 63;
constexpr Uint Uint_Minus_80 = Uint_Direct_Bias - 80;
constexpr Uint Uint_Minus_128 = Uint_Direct_Bias - 128;

// Table values.
struct Uint_Entry {
  Pos Length;  // number of digits
  Int Loc;     // index in Udigits of the first (most significant) digit
};
extern Table::Table<Uint_Entry, Uint> Uints;
extern Table::Table<Int, Int> Udigits;

// The universal forms of -2**31 and 2**31 - 1; Uint_0 before Initialize.
inline Uint Uint_Int_First = Uint_0;
inline Uint Uint_Int_Last = Uint_0;

// The powers 2**n and 10**n for n up to the Set index (entry 0 is Uint_1).
inline std::array<Uint, 65> UI_Power_2{};
inline Int UI_Power_2_Set = 0;
inline std::array<Uint, 65> UI_Power_10{};
inline Int UI_Power_10_Set = 0;

// Release never cuts the tables below these, so cached values survive.
inline Uint Uints_Min = Uint_First_Entry - 1;
inline Int Udigits_Min = -1;

struct Save_Mark {
  Uint Save_Uint;
  Int Save_Udigit;
};

enum class UI_Format { Hex, Decimal, Auto };

// The image left by the procedure form of UI_Image. It keeps at most 43
// characters of the number, then "E" and the count of dropped ones; the
// room above 48 characters holds counts of 10_000 or more.
constexpr Nat UI_Image_Buffer_Size = 56;
inline std::array<char, UI_Image_Buffer_Size> UI_Image_Buffer{};
inline Nat UI_Image_Length = 0;

// Set-up, storage marks and tree files.
void Initialize();
Save_Mark Mark();
void Release(Save_Mark M);
void Release_And_Save(Save_Mark M, Uint &UI);
void Release_And_Save(Save_Mark M, Uint &UI1, Uint &UI2);
void Tree_Read();
void Tree_Write();

// Arithmetic.
Uint UI_Add(Uint Left, Uint Right);
Uint UI_Sub(Uint Left, Uint Right);
Uint UI_Mul(Uint Left, Uint Right);
Uint UI_Div(Uint Left, Uint Right);  // truncated toward zero
Uint UI_Rem(Uint Left, Uint Right);  // sign of Left
Uint UI_Mod(Uint Left, Uint Right);  // sign of Right
Uint UI_Expon(Uint Left, Uint Right);  // Right >= 0
Uint UI_Abs(Uint Right);
Uint UI_Negate(Uint Right);
void UI_Div_Rem(Uint Left, Uint Right, Uint &Quotient, Uint &Remainder,
                bool Discard_Quotient = false, bool Discard_Remainder = false);
Uint UI_GCD(Uint Uin, Uint Vin);  // Uin >= Vin >= 0
Uint UI_Modular_Exponentiation(Uint B, Uint E, Uint Modulo);
Uint UI_Modular_Inverse(Uint N, Uint Modulo);

// Comparisons.
bool UI_Eq(Uint Left, Uint Right);
bool UI_Ne(Uint Left, Uint Right);
bool UI_Lt(Uint Left, Uint Right);
bool UI_Le(Uint Left, Uint Right);
bool UI_Gt(Uint Left, Uint Right);
bool UI_Ge(Uint Left, Uint Right);
Uint UI_Max(Uint Left, Uint Right);
Uint UI_Min(Uint Left, Uint Right);

// Conversions.
Uint UI_From_Int(Int Input);
Uint UI_From_CC(Char_Code Input);
Int UI_To_Int(Uint Input);  // Types::Constraint_Error outside the 32-bit range
Char_Code UI_To_CC(Uint Input);
bool UI_Is_In_Int_Range(Uint Input);
Nat Num_Bits(Uint Input);
Nat UI_Decimal_Digits_Hi(Uint U);
Nat UI_Decimal_Digits_Lo(Uint U);

// Images. UI_Image leaves the image in UI_Image_Buffer and UI_Image_Length
// and also returns it (both forms of the operation in one).
std::string UI_Image(Uint Input, UI_Format Format = UI_Format::Auto);
void UI_Write(Uint Input, UI_Format Format = UI_Format::Auto);

// Debugging aids: the value in decimal or in hex, then a line end.
void pid(Uint Input);
void pih(Uint Input);

}  // namespace Uintp
