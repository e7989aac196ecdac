#pragma once
// Universal reals: exact rational numbers addressed by ids, built on the
// universal integers. A value is either a plain fraction (Rbase 0: Num /
// Den) or a numerator over a power of a small base (Num / Rbase ** Den), so
// that literals with large exponents need no large denominators. Entries
// are never changed once stored and never freed one by one; every operation
// stores a new entry.
//
// Ureal and Uint are both plain integer aliases, so the operations take
// Ureal operands only; a Uint is passed through UR_From_Uint first.

#include <cstdint>

#include "core/table.hpp"
#include "core/types.hpp"
#include "core/uintp.hpp"

namespace Urealp {

using Types::Int;
using Types::Nat;
using Uintp::Uint;

using Ureal = Types::Int;

constexpr Ureal No_Ureal = Types::Ureal_Low_Bound;  // 500_000_000
constexpr Ureal Ureal_First_Entry = No_Ureal + 1;

struct Ureal_Entry {
  Uint Num;       // magnitude of the numerator, never negative
  Uint Den;       // Rbase 0: the denominator; otherwise the power of Rbase
  Nat Rbase;      // 0 for a plain fraction, else the base
  bool Negative;  // stored for zero too: minus zero exists
};
extern Table::Table<Ureal_Entry, Ureal> Ureals;

// The named constants, made by Initialize in this order (no valid id before).
inline Ureal UR_0 = No_Ureal;
inline Ureal UR_M_0 = No_Ureal;
inline Ureal UR_Half = No_Ureal;
inline Ureal UR_Tenth = No_Ureal;
inline Ureal UR_1 = No_Ureal;
inline Ureal UR_2 = No_Ureal;
inline Ureal UR_10 = No_Ureal;
inline Ureal UR_10_36 = No_Ureal;
inline Ureal UR_M_10_36 = No_Ureal;
inline Ureal UR_100 = No_Ureal;
inline Ureal UR_2_128 = No_Ureal;
inline Ureal UR_2_M_128 = No_Ureal;
inline Ureal UR_2_80 = No_Ureal;
inline Ureal UR_2_M_80 = No_Ureal;

inline Ureal Ureal_0() { return UR_0; }
inline Ureal Ureal_M_0() { return UR_M_0; }
inline Ureal Ureal_Half() { return UR_Half; }
inline Ureal Ureal_Tenth() { return UR_Tenth; }
inline Ureal Ureal_1() { return UR_1; }
inline Ureal Ureal_2() { return UR_2; }
inline Ureal Ureal_10() { return UR_10; }
inline Ureal Ureal_10_36() { return UR_10_36; }
inline Ureal Ureal_M_10_36() { return UR_M_10_36; }
inline Ureal Ureal_100() { return UR_100; }
inline Ureal Ureal_2_128() { return UR_2_128; }
inline Ureal Ureal_2_M_128() { return UR_2_M_128; }
inline Ureal Ureal_2_80() { return UR_2_80; }
inline Ureal Ureal_2_M_80() { return UR_2_M_80; }

// Approximations of the decimal logarithms of the bases 1 .. 16.
struct Log_Ratio {
  std::int32_t Num, Den;
};
inline constexpr Log_Ratio Logs[17] = {
    {0, 1},  // unused
    {0, 1},
    {15392313, 51132157},
    {731111920, 1532339867},
    {30784626, 51132157},
    {111488153, 159503487},
    {84253929, 108274489},
    {35275468, 41741273},
    {46176939, 51132157},
    {417620173, 437645744},
    {1, 1},
    {136507510, 131081687},
    {26797783, 24831587},
    {73333297, 65832160},
    {102941258, 89816543},
    {53385559, 45392361},
    {78897839, 65523237},
};

// The last id normalised by Norm_Num or Norm_Den, and its normalised form.
inline Ureal Normalized_Real = No_Ureal;
inline Ureal_Entry Normalized_Entry{};

// Set-up, storage marks and tree files.
using Save_Mark = Ureal;
void Initialize();
Save_Mark Mark();
void Release(Save_Mark M);
void Tree_Read();
void Tree_Write();

// Arithmetic.
Ureal UR_Add(Ureal Left, Ureal Right);
Ureal UR_Sub(Ureal Left, Ureal Right);
Ureal UR_Mul(Ureal Left, Ureal Right);
Ureal UR_Div(Ureal Left, Ureal Right);
Ureal UR_Exponentiate(Ureal Real, Uint N);
Ureal UR_Abs(Ureal Real);
Ureal UR_Negate(Ureal Real);

// Comparisons (zero and minus zero are equal).
bool UR_Eq(Ureal Left, Ureal Right);
bool UR_Ne(Ureal Left, Ureal Right);
bool UR_Lt(Ureal Left, Ureal Right);
bool UR_Le(Ureal Left, Ureal Right);
bool UR_Gt(Ureal Left, Ureal Right);
bool UR_Ge(Ureal Left, Ureal Right);
Ureal UR_Max(Ureal Left, Ureal Right);
Ureal UR_Min(Ureal Left, Ureal Right);
bool UR_Is_Zero(Ureal Real);
bool UR_Is_Negative(Ureal Real);
bool UR_Is_Positive(Ureal Real);

// Rounding to universal integers.
Uint UR_Trunc(Ureal Real);
Uint UR_Floor(Ureal Real);
Uint UR_Ceiling(Ureal Real);
Uint UR_To_Uint(Ureal Real);  // to nearest, halves away from zero

// Construction and fields.
Ureal UR_From_Uint(Uint UI);
Ureal UR_From_Components(Uint Num, Uint Den, Nat Rbase = 0, bool Negative = false);
Uint Numerator(Ureal Real);
Uint Denominator(Ureal Real);
Nat Rbase(Ureal Real);
Uint Norm_Num(Ureal Real);
Uint Norm_Den(Ureal Real);

// Writes the value to the current output; with Brackets, fraction and
// exponent forms are enclosed in "[" and "]".
void UR_Write(Ureal Real, bool Brackets = false);
// Debugging aid: UR_Write without brackets, then a line end.
void pr(Ureal Real);

}  // namespace Urealp
