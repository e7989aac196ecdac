/*
 * Implements integers of unbounded size behind a 32-bit id: a small value is encoded in the id
 * itself, a larger one is an entry of Uints that points to base 2**15 digits in Udigits.
 * Arithmetic unpacks its operands with Get into magnitudes and signs, computes on vectors and
 * packs the result with Vector_To_Uint, which chooses the form. Both tables grow at the end, and
 * Mark with Release or Release_And_Save cuts temporaries off again. The floors Uints_Min and
 * Udigits_Min keep such cuts from removing entries that the caches of integers and powers still
 * name. Initialize sets the 32-bit bounds that UI_Is_In_Int_Range needs.
 */
#include "core/uintp.hpp"

#include <cstdlib>
#include <utility>
#include <vector>

#include "core/output.hpp"
#include "core/tree_io.hpp"

namespace Uintp {

// The digits of an entry are Udigits(Loc .. Loc + Length - 1), most significant first. The first
// one carries the sign and is not zero; the others are plain magnitudes.
Table::Table<Uint_Entry, Uint> Uints{Uint_First_Entry, 5000, 100, "Uints"};
Table::Table<Int, Int> Udigits{0, 10000, 100, "Udigits"};

namespace {

using Types::Assert;
using Digits = std::vector<Int>;  // magnitudes, most significant first

// Cache of the table values made by UI_From_Int: 1023 chained buckets.
constexpr Int Hash_Buckets = 1023;
// Pairs of a value and its id. An id kept here must outlive any Release, which is why UI_From_Int
// raises the floors after adding one.
std::array<std::vector<std::pair<Int, Uint>>, Hash_Buckets> UI_Ints;

// In C++ the remainder of a negative key is negative or zero, so the bucket count is added before
// the second remainder: key -1 gives -1, then 1022.
std::size_t Bucket(Int Key) {
  return static_cast<std::size_t>(((Key % Hash_Buckets) + Hash_Buckets) % Hash_Buckets);
}

void Clear_UI_Ints() {
  for (auto &B : UI_Ints) B.clear();
}

// Tests the upper bound alone, so an id below Uint_Direct_First passes too; Check is what rejects
// it.
bool Direct(Uint U) { return U <= Uint_Direct_Last; }

Int Direct_Val(Uint U) {
  Assert(Direct(U), "universal integer is not direct");
  return U - Uint_Direct_Bias;
}

// An operand of an arithmetic operation must be a value: a direct id other
// than No_Uint, or an entry of the table.
void Check(Uint U) {
  Assert((U >= Uint_Direct_First && U <= Uint_Direct_Last) ||
             (U >= Uint_First_Entry && U <= Uints.Last()),
         "invalid universal integer");
}

// A direct value needs at most two digits, so the table is read for larger ones only.
Int N_Digits(Uint U) {
  if (Direct(U)) return std::abs(Direct_Val(U)) < Base ? 1 : 2;
  return Uints[U].Length;
}

// The digits of U as magnitudes, with its sign.
void Get(Uint U, Digits &D, bool &Neg) {
  // Leaves D without leading zeros; zero itself comes back as the single digit 0. Callers may
  // therefore rely on D[0] and compare lengths to compare sizes.
  Check(U);
  D.clear();
  if (Direct(U)) {
    const Int V = Direct_Val(U);
    Neg = V < 0;
    const Int A = Neg ? -V : V;
    // A value of 100000 splits into 3 and 1696, since 3 * 32768 + 1696 = 100000.
    if (A >= Base) {
      D.push_back(A / Base);
      D.push_back(A % Base);
    } else {
      D.push_back(A);
    }
  } else {
    const Uint_Entry E = Uints[U];
    D.reserve(static_cast<std::size_t>(E.Length));
    for (Int J = 0; J < E.Length; ++J) D.push_back(Udigits[E.Loc + J]);
    Neg = D[0] < 0;
    if (Neg) D[0] = -D[0];
  }
}

// The signed digit form: the first digit carries the sign.
Digits Signed_Digits(Uint U) {
  Digits D;
  bool Neg;
  Get(U, D, Neg);
  if (Neg) D[0] = -D[0];
  return D;
}

// Normalises magnitude digits and a sign into a Uint.
Uint Vector_To_Uint(const Digits &D, bool Neg) {
  // Results of the digit routines may start with zeros. They are dropped here so that equal values
  // get equal lengths, on which the comparisons depend.
  std::size_t I = 0;
  while (I < D.size() && D[I] == 0) ++I;
  const std::size_t N = D.size() - I;
  // Returned whatever Neg says, so there is no negative zero.
  if (N == 0) return Uint_0;
  if (N == 1) return Neg ? Uint_Direct_Bias - D[I] : Uint_Direct_Bias + D[I];
  // Computed in 64 bits, as two digits can exceed Max_Direct. Two-digit negative values go to the
  // table.
  if (N == 2 && !Neg) {
    const std::int64_t V = static_cast<std::int64_t>(D[I]) * Base + D[I + 1];
    if (V <= Max_Direct) return Uint_Direct_Bias + static_cast<Int>(V);
  }
  // Loc is taken before the digits are appended: the first of them will land at the present end of
  // Udigits plus one.
  Uints.Append(Uint_Entry{static_cast<Pos>(N), Udigits.Last() + 1});
  // The sign goes on digit I, the first that is not zero; on a leading zero it would be lost.
  for (std::size_t K = I; K < D.size(); ++K)
    Udigits.Append(K == I && Neg ? -D[K] : D[K]);
  return Uints.Last();
}

// -1, 0 or 1 as the magnitude A is less than, equal to or greater than B
// (both without leading zeros).
int Compare_Magnitudes(const Digits &A, const Digits &B) {
  // With no leading zeros the longer number is the larger one, so digits are compared only at
  // equal length.
  if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
  for (std::size_t K = 0; K < A.size(); ++K)
    if (A[K] != B[K]) return A[K] < B[K] ? -1 : 1;
  return 0;
}

Digits Add_Magnitudes(const Digits &A, const Digits &B) {
  // One place more than the longer operand takes a final carry. Without a carry it stays zero and
  // is stripped by whoever uses the result.
  const std::size_t N = std::max(A.size(), B.size()) + 1;
  Digits R(N, 0);
  Int Carry = 0;
  for (std::size_t K = 0; K < N; ++K) {
    Int Sum = Carry;
    if (K < A.size()) Sum += A[A.size() - 1 - K];
    if (K < B.size()) Sum += B[B.size() - 1 - K];
    Carry = 0;
    // Two digits and a carry add up to at most 2 * Base - 1, so subtracting Base once is enough
    // and the carry is 0 or 1.
    if (Sum >= Base) {
      Sum -= Base;
      Carry = 1;
    }
    R[N - 1 - K] = Sum;
  }
  return R;
}

// A - B for magnitudes with A > B.
Digits Sub_Magnitudes(const Digits &A, const Digits &B) {
  // A must not be smaller than B: a borrow left after the top digit would simply be dropped.
  Digits R(A.size(), 0);
  Int Borrow = 0;
  for (std::size_t K = 0; K < A.size(); ++K) {
    Int Diff = A[A.size() - 1 - K] - Borrow;
    if (K < B.size()) Diff -= B[B.size() - 1 - K];
    Borrow = 0;
    if (Diff < 0) {
      Diff += Base;
      Borrow = 1;
    }
    R[A.size() - 1 - K] = Diff;
  }
  return R;
}

// Short division of a magnitude by a single digit D (1 .. Base - 1).
Digits Short_Divide(const Digits &A, Int D, Int &Remainder) {
  // The quotient has as many digits as A and may begin with zeros.
  Digits Q(A.size(), 0);
  std::int64_t R = 0;
  for (std::size_t K = 0; K < A.size(); ++K) {
    // R is below D, so T is below D * Base and the quotient digit stays below Base. Dividing 3,
    // 1696 by 10000 gives digits 0, 10 and remainder 0.
    const std::int64_t T = R * Base + A[K];
    Q[K] = static_cast<Int>(T / D);
    R = T % D;
  }
  Remainder = static_cast<Int>(R);
  return Q;
}

// The callers use this for a parity test: Base is even, so the last digit is odd exactly when the
// whole value is odd.
Int Least_Sig_Digit(Uint U) {
  if (Direct(U)) {
    const Int V = Direct_Val(U);
    return std::abs(V) < Base ? V : V % Base;
  }
  const Uint_Entry E = Uints[U];
  return Udigits[E.Loc + E.Length - 1];
}

// Makes everything now in the tables permanent until the next Initialize or Tree_Read, not just
// the newest entry. Called after an id has been put in a cache.
void Raise_Floors() {
  Uints_Min = Uints.Last();
  Udigits_Min = Udigits.Last();
}

// Value of a Uint known to need at most 3 digits, as a 64-bit integer.
bool Small_Value(Uint U, std::int64_t &V) {
  if (Direct(U)) {
    V = Direct_Val(U);
    return true;
  }
  const Uint_Entry E = Uints[U];
  // Three digits are 45 bits and fit V with room for the sign. A longer value returns false and
  // leaves V unset.
  if (E.Length > 3) return false;
  Digits D;
  bool Neg;
  Get(U, D, Neg);
  V = 0;
  for (Int Dg : D) V = V * Base + Dg;
  if (Neg) V = -V;
  return true;
}

bool In_Int_Range(Uint U) {
  std::int64_t V;
  return Small_Value(U, V) && V >= Types::Int_First && V <= Types::Int_Last;
}

// Start-up: the tables begin empty.
struct Startup {
  // Runs during static initialisation. The tables and the cache are defined earlier in the same
  // source, so they are already constructed here.
  Startup() {
    Uints.Init();
    Udigits.Init();
    Clear_UI_Ints();
    Uints_Min = Uints.Last();
    Udigits_Min = Udigits.Last();
  }
} Startup_Instance;

}  // namespace

// ---------------------------------------------------------------------------
// Set-up and storage marks

void Initialize() {
  // The tables are emptied and the floors lowered first, because the UI_From_Int calls below
  // append entries and raise the floors again.
  Uints.Init();
  Udigits.Init();
  // The cache refers to entries of the old tables.
  Clear_UI_Ints();
  Uints_Min = Uints.Last();
  Udigits_Min = Udigits.Last();
  Uint_Int_First = UI_From_Int(Types::Int_First);
  Uint_Int_Last = UI_From_Int(Types::Int_Last);
  // Element J holds the power with exponent J, and the _Set variable is the highest exponent
  // filled so far.
  UI_Power_2[0] = Uint_1;
  UI_Power_2_Set = 0;
  UI_Power_10[0] = Uint_1;
  UI_Power_10_Set = 0;
  // The entries of the two 32-bit bounds now lie below the floors, so a Release with an older mark
  // cannot remove them.
  Uints_Min = Uints.Last();
  Udigits_Min = Udigits.Last();
  Clear_UI_Ints();
}

// The mark is just the two table ends; entries appended later are the ones a Release with it can
// drop.
Save_Mark Mark() { return {Uints.Last(), Udigits.Last()}; }

void Release(Save_Mark M) {
  // A mark older than a cached entry is moved up to the floor, so temporaries made before that
  // entry stay in the tables as well.
  const Uint U = std::max(M.Save_Uint, Uints_Min);
  const Int D = std::max(M.Save_Udigit, Udigits_Min);
  // A mark never raises a table's end.
  if (U < Uints.Last()) Uints.Set_Last(U);
  if (D < Udigits.Last()) Udigits.Set_Last(D);
}

void Release_And_Save(Save_Mark M, Uint &UI) {
  // A direct value has no entry, so it survives the cut unchanged.
  if (Direct(UI)) {
    Release(M);
    return;
  }
  Digits D;
  bool Neg;
  // The digits are copied out before the cut and appended again after it. UI may get a different
  // id, and other copies of the old id must not be used afterwards.
  Get(UI, D, Neg);
  Release(M);
  UI = Vector_To_Uint(D, Neg);
}

void Release_And_Save(Save_Mark M, Uint &UI1, Uint &UI2) {
  Digits D1, D2;
  bool N1 = false, N2 = false;
  // Both values are read before the single Release. Saving them one after the other would cut off
  // the second before its digits were copied.
  const bool T1 = !Direct(UI1), T2 = !Direct(UI2);
  if (T1) Get(UI1, D1, N1);
  if (T2) Get(UI2, D2, N2);
  Release(M);
  if (T1) UI1 = Vector_To_Uint(D1, N1);
  if (T2) UI2 = Vector_To_Uint(D2, N2);
}

void Tree_Write() {
  // Tree_Read takes the items in this same order, so the two must be changed together. The counts
  // of powers come before the powers because they set the loop bounds.
  Uints.Tree_Write();
  Udigits.Tree_Write();
  Tree_Io::Tree_Write_Int(Uint_Int_First);
  Tree_Io::Tree_Write_Int(Uint_Int_Last);
  Tree_Io::Tree_Write_Int(UI_Power_2_Set);
  Tree_Io::Tree_Write_Int(UI_Power_10_Set);
  Tree_Io::Tree_Write_Int(Uints_Min);
  Tree_Io::Tree_Write_Int(Udigits_Min);
  for (Int J = 0; J <= UI_Power_2_Set; ++J) Tree_Io::Tree_Write_Int(UI_Power_2[static_cast<std::size_t>(J)]);
  for (Int J = 0; J <= UI_Power_10_Set; ++J) Tree_Io::Tree_Write_Int(UI_Power_10[static_cast<std::size_t>(J)]);
}

void Tree_Read() {
  Uints.Tree_Read();
  Udigits.Tree_Read();
  Uint_Int_First = Tree_Io::Tree_Read_Int();
  Uint_Int_Last = Tree_Io::Tree_Read_Int();
  const Int P2 = Tree_Io::Tree_Read_Int();
  const Int P10 = Tree_Io::Tree_Read_Int();
  // Checked before being stored, since both numbers bound the loops that index the power arrays
  // below.
  if (P2 < 0 || P2 > 64 || P10 < 0 || P10 > 64) throw Tree_Io::Tree_Format_Error();
  UI_Power_2_Set = P2;
  UI_Power_10_Set = P10;
  Uints_Min = Tree_Io::Tree_Read_Int();
  Udigits_Min = Tree_Io::Tree_Read_Int();
  for (Int J = 0; J <= UI_Power_2_Set; ++J) UI_Power_2[static_cast<std::size_t>(J)] = Tree_Io::Tree_Read_Int();
  for (Int J = 0; J <= UI_Power_10_Set; ++J) UI_Power_10[static_cast<std::size_t>(J)] = Tree_Io::Tree_Read_Int();
  // The cached ids belonged to the tables just replaced.
  Clear_UI_Ints();
}

// ---------------------------------------------------------------------------
// Conversions

Uint UI_From_Int(Int Input) {
  // Direct values need neither the table nor the cache.
  if (Input >= Min_Direct && Input <= Max_Direct) return Uint_Direct_Bias + Input;

  auto &B = UI_Ints[Bucket(Input)];
  for (const auto &[Key, Id] : B)
    if (Key == Input) return Id;

  // Widened first because -2**31 has no positive counterpart in 32 bits. Its magnitude gives the
  // digits 2, 0, 0.
  std::int64_t A = Input;
  const bool Neg = A < 0;
  if (Neg) A = -A;
  // Three digits hold 45 bits, enough for any 32-bit magnitude; leading zeros are removed by
  // Vector_To_Uint.
  Digits D(3);
  for (int K = 2; K >= 0; --K) {
    D[static_cast<std::size_t>(K)] = static_cast<Int>(A % Base);
    A /= Base;
  }
  const Uint U = Vector_To_Uint(D, Neg);
  B.emplace_back(Input, U);
  // Without this a caller's Release could cut off the entry while the cache still returns its id.
  Raise_Floors();
  return U;
}

Uint UI_From_CC(Char_Code Input) { return UI_From_Int(static_cast<Int>(Input)); }

Int UI_To_Int(Uint Input) {
  Assert(Input != No_Uint, "UI_To_Int of No_Uint");
  Check(Input);
  if (Direct(Input)) return Direct_Val(Input);
  if (!In_Int_Range(Input)) throw Types::Constraint_Error("universal integer out of 32-bit range");
  const Digits D = Signed_Digits(Input);
  // Accumulated as a negative number so that -2**31 is representable.
  std::int64_t V = 0;
  for (Int Dg : D) V = V * Base - std::abs(Dg);
  // The loop ignored the sign, which is still on D[0]; a positive value is turned round here.
  if (D[0] > 0) V = -V;
  return static_cast<Int>(V);
}

Char_Code UI_To_CC(Uint Input) {
  Check(Input);
  if (Direct(Input)) return static_cast<Char_Code>(Direct_Val(Input));
  const Digits D = Signed_Digits(Input);
  std::uint64_t V = 0;
  for (Int Dg : D) V = V * Base + static_cast<std::uint64_t>(std::abs(Dg));
  return static_cast<Char_Code>(V);
}

bool UI_Is_In_Int_Range(Uint Input) {
  // The bound is still zero if neither Initialize nor Tree_Read has run, and the comparisons below
  // would then be meaningless.
  Assert(Uint_Int_First != Uint_0, "Uintp not initialised");
  Check(Input);
  return Direct(Input) || (UI_Ge(Input, Uint_Int_First) && UI_Le(Input, Uint_Int_Last));
}

// Counts the bits of the magnitude, without a sign bit: 0 gives 0, and both 5 and -5 give 3.
Nat Num_Bits(Uint Input) {
  Check(Input);
  Nat Bits = 0;
  std::int64_t V;
  std::uint64_t A;
  if (Direct(Input) || In_Int_Range(Input)) {
    Small_Value(Input, V);
    A = static_cast<std::uint64_t>(V < 0 ? -V : V);
  } else {
    const Uint_Entry E = Uints[Input];
    A = static_cast<std::uint64_t>(std::abs(Udigits[E.Loc]));
    // Each digit after the first adds 15 bits, and the loop adds those of the first. For 2**40 the
    // digits are 1024, 0, 0, giving 30 + 11 = 41.
    Bits = 15 * (E.Length - 1);
  }
  while (A != 0) {
    A /= 2;
    ++Bits;
  }
  return Bits;
}

// An upper estimate: the largest digit, 32767, takes five decimal places.
Nat UI_Decimal_Digits_Hi(Uint U) { return 5 * N_Digits(U); }
// A lower estimate: the first digit may be as small as 1, and each further one multiplies by more
// than 10**4. Two digits mean at least 32768, which has 5 places, and 4 * 2 - 3 is 5.
Nat UI_Decimal_Digits_Lo(Uint U) { return 4 * N_Digits(U) - 3; }

// ---------------------------------------------------------------------------
// Comparisons

bool UI_Ne(Uint Left, Uint Right) {
  if (Left == Right) return false;
  if (Direct(Left) && Direct(Right)) return true;  // canonical: different ids
  // Relies on one value not having both a direct form and a table form.
  if (Direct(Left) || Direct(Right)) return true;
  Check(Left);
  Check(Right);
  // Equal values may sit in separate entries, so different table ids prove nothing and the digits
  // decide.
  const Uint_Entry L = Uints[Left], R = Uints[Right];
  if (L.Length != R.Length) return true;
  for (Int J = 0; J < L.Length; ++J)
    if (Udigits[L.Loc + J] != Udigits[R.Loc + J]) return true;
  return false;
}

bool UI_Eq(Uint Left, Uint Right) { return !UI_Ne(Left, Right); }

bool UI_Lt(Uint Left, Uint Right) {
  if (Left == Right) return false;
  // The bias is the same for both, so direct ids are ordered like their values.
  if (Direct(Left) && Direct(Right)) return Left < Right;
  const Digits L = Signed_Digits(Left), R = Signed_Digits(Right);
  const bool LN = L[0] < 0, RN = R[0] < 0;
  if (LN != RN) return LN;
  if (!LN) {
    if (L.size() != R.size()) return L.size() < R.size();
    for (std::size_t K = 0; K < L.size(); ++K)
      if (L[K] != R[K]) return L[K] < R[K];
    return false;
  }
  // Both are negative: more digits mean a smaller value. The first digits carry the sign and
  // compare normally, while the rest are magnitudes and compare reversed, so -2, 0, 7 is less than
  // -2, 0, 5.
  if (L.size() != R.size()) return L.size() > R.size();
  if (L[0] != R[0]) return L[0] < R[0];
  for (std::size_t K = 1; K < L.size(); ++K)
    if (L[K] != R[K]) return L[K] > R[K];
  return false;
}

bool UI_Le(Uint Left, Uint Right) { return !UI_Lt(Right, Left); }
bool UI_Gt(Uint Left, Uint Right) { return UI_Lt(Right, Left); }
bool UI_Ge(Uint Left, Uint Right) { return !UI_Lt(Left, Right); }

Uint UI_Max(Uint Left, Uint Right) { return UI_Ge(Left, Right) ? Left : Right; }
Uint UI_Min(Uint Left, Uint Right) { return UI_Le(Left, Right) ? Left : Right; }

// ---------------------------------------------------------------------------
// Arithmetic

Uint UI_Add(Uint Left, Uint Right) {
  Check(Left);
  Check(Right);
  if (Direct(Left) && Direct(Right)) return UI_From_Int(Direct_Val(Left) + Direct_Val(Right));
  if (Left == Uint_0) return Right;
  if (Right == Uint_0) return Left;

  Digits L, R;
  bool LN, RN;
  Get(Left, L, LN);
  Get(Right, R, RN);
  // Like signs add the magnitudes and keep the sign. Unlike signs subtract the smaller magnitude
  // from the larger and take the larger one's sign, which also meets the precondition of
  // Sub_Magnitudes.
  if (LN == RN) return Vector_To_Uint(Add_Magnitudes(L, R), LN);
  const int C = Compare_Magnitudes(L, R);
  if (C == 0) return Uint_0;
  return C > 0 ? Vector_To_Uint(Sub_Magnitudes(L, R), LN) : Vector_To_Uint(Sub_Magnitudes(R, L), RN);
}

Uint UI_Sub(Uint Left, Uint Right) {
  Check(Left);
  Check(Right);
  if (Direct(Left) && Direct(Right)) return UI_From_Int(Direct_Val(Left) - Direct_Val(Right));
  // Negating may append a temporary entry, which stays until the caller releases it.
  return UI_Add(Left, UI_Negate(Right));
}

Uint UI_Negate(Uint Right) {
  Check(Right);
  if (Direct(Right)) return UI_From_Int(-Direct_Val(Right));
  Digits D;
  bool Neg;
  Get(Right, D, Neg);
  return Vector_To_Uint(D, !Neg);
}

Uint UI_Abs(Uint Right) { return UI_Lt(Right, Uint_0) ? UI_Negate(Right) : Right; }

Uint UI_Mul(Uint Left, Uint Right) {
  Check(Left);
  Check(Right);
  // Ids grow with the values, so the id test bounds both operands by Base, and Base * Base = 2**30
  // fits an Int.
  if (Left <= Uint_Direct_Bias + Base && Right <= Uint_Direct_Bias + Base)
    return UI_From_Int(Direct_Val(Left) * Direct_Val(Right));

  Digits L, R;
  bool LN, RN;
  Get(Left, L, LN);
  Get(Right, R, RN);
  const std::size_t NL = L.size(), NR = R.size();
  Digits P(NL + NR, 0);
  // P[I + J + 1] collects L[I] * R[J] (indices from the most significant).
  for (std::size_t J = NR; J-- > 0;) {
    std::int64_t Carry = 0;
    for (std::size_t I = NL; I-- > 0;) {
      // At most (Base - 1)**2 + 2 * (Base - 1) = Base**2 - 1, so the carry is again a single
      // digit.
      const std::int64_t T =
          static_cast<std::int64_t>(L[I]) * R[J] + P[I + J + 1] + Carry;
      P[I + J + 1] = static_cast<Int>(T % Base);
      Carry = T / Base;
    }
    // P[J] has not been written by earlier rows, so the carry can be stored rather than added.
    P[J] = static_cast<Int>(Carry);
  }
  return Vector_To_Uint(P, LN != RN);
}

void UI_Div_Rem(Uint Left, Uint Right, Uint &Quotient, Uint &Remainder, bool Discard_Quotient,
                bool Discard_Remainder) {
  Check(Left);
  Check(Right);
  Assert(Right != Uint_0, "division of a universal integer by zero");
  // A discarded result stays No_Uint, which the arithmetic operations reject if it is used by
  // mistake.
  Quotient = No_Uint;
  Remainder = No_Uint;

  if (Direct(Left) && Direct(Right)) {
    const Int L = Direct_Val(Left), R = Direct_Val(Right);
    // C++ division truncates toward zero, so the remainder has the sign of the dividend; the
    // longer paths below keep the same rule. -7 by 2 gives -3 and -1.
    if (!Discard_Quotient) Quotient = UI_From_Int(L / R);
    if (!Discard_Remainder) Remainder = UI_From_Int(L % R);
    return;
  }

  Digits U, V;
  bool UN, VN;
  Get(Left, U, UN);
  Get(Right, V, VN);
  const std::size_t NL = U.size(), NR = V.size();

  // With no leading zeros, fewer digits mean a smaller magnitude, so the quotient is 0.
  if (NL < NR) {
    if (!Discard_Quotient) Quotient = Uint_0;
    if (!Discard_Remainder) Remainder = Left;
    return;
  }

  // The long division reads the second divisor digit, so one-digit divisors must be handled here.
  if (NR == 1) {
    Int Rem;
    const Digits Q = Short_Divide(U, V[0], Rem);
    if (!Discard_Quotient) Quotient = Vector_To_Uint(Q, UN != VN);
    if (!Discard_Remainder) Remainder = UI_From_Int(UN ? -Rem : Rem);
    return;
  }

  // Long division (Knuth's algorithm D). Arrays are 1-based below, as in
  // the algorithm: Dd(1 .. NL + 1) is the dividend, Dv(1 .. NR) the divisor.
  const std::int64_t D = Base / (static_cast<std::int64_t>(V[0]) + 1);
  std::vector<std::int64_t> Dd(NL + 2, 0), Dv(NR + 1, 0), Qd(NL - NR + 2, 0);
  Dd[1] = 0;
  for (std::size_t K = 0; K < NL; ++K) Dd[K + 2] = U[K];
  for (std::size_t K = 0; K < NR; ++K) Dv[K + 1] = V[K];

  // Dd[1] was left zero to take the carry out of the dividend. The divisor cannot overflow its
  // first digit with this D.
  if (D > 1) {
    std::int64_t Carry = 0;
    for (std::size_t K = NL + 1; K >= 1; --K) {
      const std::int64_t T = Dd[K] * D + Carry;
      Dd[K] = T % Base;
      Carry = T / Base;
    }
    Carry = 0;
    for (std::size_t K = NR; K >= 1; --K) {
      const std::int64_t T = Dv[K] * D + Carry;
      Dv[K] = T % Base;
      Carry = T / Base;
    }
  }

  for (std::size_t J = 1; J <= NL - NR + 1; ++J) {
    // Guesses a quotient digit from the two leading dividend digits and the first divisor digit.
    // The loop then uses one more digit of each, after which the guess is at most one too large.
    const std::int64_t T = Dd[J] * Base + Dd[J + 1];
    std::int64_t Q = T / Dv[1];
    std::int64_t Rg = T % Dv[1];
    while (Q >= Base || Dv[2] * Q > Rg * Base + Dd[J + 2]) {
      --Q;
      Rg += Dv[1];
      // Once Rg reaches Base the second test cannot hold any more, so further correction is
      // pointless.
      if (Rg >= Base) break;
    }

    // Multiply and subtract.
    std::int64_t Carry = 0;
    for (std::size_t K = NR; K >= 1; --K) {
      std::int64_t Tmp = Dd[J + K] - Q * Dv[K] + Carry;
      Carry = Tmp / Base;
      Tmp %= Base;
      // Truncating division can leave a negative remainder; moving it into 0 .. Base - 1 takes one
      // more from the next place. -1 becomes 32767 with a carry of -1.
      if (Tmp < 0) {
        Tmp += Base;
        Carry -= 1;
      }
      Dd[J + K] = Tmp;
    }
    Dd[J] += Carry;

    // Add back when Q was one too large.
    if (Dd[J] < 0) {
      --Q;
      Carry = 0;
      for (std::size_t K = NR; K >= 1; --K) {
        std::int64_t Tmp = Dd[J + K] + Dv[K] + Carry;
        Carry = 0;
        if (Tmp >= Base) {
          Tmp -= Base;
          Carry = 1;
        }
        Dd[J + K] = Tmp;
      }
      // This carry cancels the negative leading digit left by the subtraction.
      Dd[J] += Carry;
    }
    Qd[J] = Q;
  }

  if (!Discard_Quotient) {
    Digits Q(NL - NR + 1);
    for (std::size_t K = 0; K < Q.size(); ++K) Q[K] = static_cast<Int>(Qd[K + 1]);
    Quotient = Vector_To_Uint(Q, UN != VN);
  }
  if (!Discard_Remainder) {
    Digits R(NR);
    // What is left in the last NR places of the dividend is the remainder times D. Dividing by D
    // undoes the scaling exactly, hence the unused second remainder.
    for (std::size_t K = 0; K < NR; ++K) R[K] = static_cast<Int>(Dd[NL - NR + 2 + K]);
    Int Unused;
    Remainder = Vector_To_Uint(Short_Divide(R, static_cast<Int>(D), Unused), UN);
  }
}

Uint UI_Div(Uint Left, Uint Right) {
  Uint Q, R;
  UI_Div_Rem(Left, Right, Q, R, false, true);
  return Q;
}

Uint UI_Rem(Uint Left, Uint Right) {
  Check(Left);
  Check(Right);
  Assert(Right != Uint_0, "division of a universal integer by zero");
  if (Direct(Left) && Direct(Right)) return UI_From_Int(Direct_Val(Left) % Direct_Val(Right));
  Uint Q, R;
  UI_Div_Rem(Left, Right, Q, R, true, false);
  return R;
}

Uint UI_Mod(Uint Left, Uint Right) {
  const Uint Urem = UI_Rem(Left, Right);
  // The remainder follows the sign of Left, the modulus must follow Right. -7 and 5 give remainder
  // -2 and modulus 3.
  if (Urem != Uint_0 && UI_Lt(Left, Uint_0) != UI_Lt(Right, Uint_0)) return UI_Add(Urem, Right);
  return Urem;
}

Uint UI_Expon(Uint Left, Uint Right) {
  Check(Left);
  Check(Right);
  Assert(UI_Ge(Right, Uint_0), "negative exponent of a universal integer");

  // Tested before a zero base, so 0 ** 0 is 1.
  if (Right == Uint_0) return Uint_1;
  if (Left == Uint_0) return Uint_0;
  if (Left == Uint_1) return Uint_1;
  if (Right == Uint_1) return Left;

  if (Direct(Right) && Direct_Val(Right) <= 64 && (Left == Uint_2 || Left == Uint_10)) {
    const Int N = Direct_Val(Right);
    auto &Power = Left == Uint_2 ? UI_Power_2 : UI_Power_10;
    Int &Set = Left == Uint_2 ? UI_Power_2_Set : UI_Power_10_Set;
    if (Power[0] != Uint_1) {  // Initialize has not run
      Power[0] = Uint_1;
      Set = 0;
    }
    // Fills the missing powers up to N, each from the one before, so later calls only look them
    // up. The floors rise with each power because its id stays in the array.
    while (Set < N) {
      Power[static_cast<std::size_t>(Set + 1)] = UI_Mul(Power[static_cast<std::size_t>(Set)], Left);
      ++Set;
      Raise_Floors();
    }
    return Power[static_cast<std::size_t>(N)];
  }

  const Save_Mark M = Mark();
  Uint Result = Uint_1;
  Uint Squares = Left;
  Uint N = Right;
  for (;;) {
    // Squares holds Left to the powers 1, 2, 4 and so on, and those matching a one bit of the
    // exponent are multiplied in. Exponent 5 takes powers 1 and 4.
    if (Least_Sig_Digit(N) % 2 != 0) Result = UI_Mul(Result, Squares);
    N = UI_Div(N, Uint_2);
    // Leaves before the next squaring, which would be the largest product and is not needed.
    if (N == Uint_0) break;
    Squares = UI_Mul(Squares, Squares);
  }
  Release_And_Save(M, Result);
  return Result;
}

Uint UI_GCD(Uint Uin, Uint Vin) {
  Check(Uin);
  Check(Vin);
  Assert(UI_Ge(Uin, Vin), "UI_GCD needs Uin >= Vin");
  Assert(UI_Ge(Vin, Uint_0), "UI_GCD needs Vin >= 0");

  const Save_Mark M = Mark();
  Uint U = Uin, V = Vin;
  Int Steps = 0;

  // Lehmer's algorithm (Knuth's algorithm L) while V is a table value.
  while (!Direct(V)) {
    // A table value has at least two digits and U is not below V, so index 1 exists in both.
    const Digits UD = Signed_Digits(U), VD = Signed_Digits(V);
    // U_Hat and V_Hat are the leading parts of U and V cut at the same digit place. If V is more
    // than one digit shorter, its part is 0 and the inner loop does nothing.
    std::int64_t U_Hat = static_cast<std::int64_t>(UD[0]) * Base + UD[1];
    std::int64_t V_Hat;
    if (VD.size() == UD.size())
      V_Hat = static_cast<std::int64_t>(VD[0]) * Base + VD[1];
    else if (VD.size() + 1 == UD.size())
      V_Hat = VD[0];
    else
      V_Hat = 0;

    std::int64_t A1 = 1, B1 = 0, A2 = 0, B2 = 1;
    while (V_Hat + A2 != 0 && V_Hat + B2 != 0) {
      const std::int64_t Q = (U_Hat + A1) / (V_Hat + A2);
      // The two quotients bracket the true one. While they agree the step is valid for the full
      // numbers too, and it is recorded in the small cofactors without touching the long values.
      if (Q != (U_Hat + B1) / (V_Hat + B2)) break;
      std::int64_t T = A1 - Q * A2;
      A1 = A2;
      A2 = T;
      T = B1 - Q * B2;
      B1 = B2;
      B2 = T;
      T = U_Hat - Q * V_Hat;
      U_Hat = V_Hat;
      V_Hat = T;
    }

    // No step could be settled from the leading digits, so one full division makes the progress.
    if (B1 == 0) {
      const Uint T = UI_Rem(U, V);
      U = V;
      V = T;
    } else {
      auto Big = [](std::int64_t X) { return UI_From_Int(static_cast<Int>(X)); };
      const Uint T = UI_Add(UI_Mul(Big(A1), U), UI_Mul(Big(B1), V));
      // Uses the old U, which is why the new one waits in T until V is done.
      V = UI_Add(UI_Mul(Big(A2), U), UI_Mul(Big(B2), V));
      U = T;
    }

    // Trims the temporaries now and then; U and V must be saved together because both are still
    // needed.
    if (++Steps > 100) {
      Release_And_Save(M, U, V);
      Steps = 0;
    }
  }

  Uint Result;
  if (V == Uint_0) {
    Result = U;
  } else {
    Int X = Direct_Val(V);
    // The remainder is smaller than the direct value V, so it fits an Int and plain Euclid
    // finishes: 18 and 12 go to 12 and 6, then 6 and 0, giving 6.
    Int Y = UI_To_Int(UI_Rem(U, V));
    while (Y != 0) {
      const Int T = X % Y;
      X = Y;
      Y = T;
    }
    Result = UI_From_Int(X);
  }
  Release_And_Save(M, Result);
  return Result;
}

Uint UI_Modular_Exponentiation(Uint B, Uint E, Uint Modulo) {
  const Save_Mark M = Mark();
  Uint Result = Uint_1;
  Uint Base_Val = B;
  Uint Exponent = E;
  while (Exponent != Uint_0) {
    // Reducing after each product keeps the numbers near the size of Modulo. For 3 ** 5 modulo 7
    // the base runs 3, 2, 4 and the result 3, then 12 reduced to 5.
    if (Least_Sig_Digit(Exponent) % 2 != 0) Result = UI_Rem(UI_Mul(Result, Base_Val), Modulo);
    Exponent = UI_Div(Exponent, Uint_2);
    Base_Val = UI_Rem(UI_Mul(Base_Val, Base_Val), Modulo);
  }
  Release_And_Save(M, Result);
  return Result;
}

Uint UI_Modular_Inverse(Uint N, Uint Modulo) {
  const Save_Mark M = Mark();
  // Extended Euclid that keeps only the coefficient of N. X0 and X1 hold its magnitudes and Plus
  // its alternating sign, so the coefficients are only ever added.
  Uint U = Modulo, V = N;
  Uint X0 = Uint_0, X1 = Uint_1;
  bool Plus = true;
  if (UI_Eq(V, Uint_1)) return Uint_1;
  for (;;) {
    // A zero divisor means N has no inverse modulo Modulo.
    if (UI_Eq(V, Uint_0)) {
      Release(M);
      throw Types::Constraint_Error("universal integer has no modular inverse");
    }
    Uint Q, Rm;
    UI_Div_Rem(U, V, Q, Rm);
    const Uint X = UI_Add(X0, UI_Mul(Q, X1));
    if (UI_Eq(Rm, Uint_1)) {
      // With Plus set the coefficient is negative and is taken from Modulo. For 3 modulo 7 the
      // first quotient is 2 and the remainder 1, so X is 2 and the result 5; 3 * 5 = 15 leaves 1.
      Uint Result = Plus ? UI_Sub(Modulo, X) : X;
      Release_And_Save(M, Result);
      return Result;
    }
    if (UI_Eq(Rm, Uint_0)) {
      Release(M);
      throw Types::Constraint_Error("universal integer has no modular inverse");
    }
    Plus = !Plus;
    X0 = X1;
    X1 = X;
    U = V;
    V = Rm;
  }
}

// ---------------------------------------------------------------------------
// Images

namespace {

// The hex test of the automatic format: A >= 2**16 and A, or A + 1 when A is
// odd, a power of two.
bool Better_In_Hex(const Digits &Magnitude) {
  Digits A = Magnitude;
  // A below 2**16 is written in decimal.
  std::size_t First = 0;
  while (First < A.size() && A[First] == 0) ++First;
  A.erase(A.begin(), A.begin() + static_cast<std::ptrdiff_t>(First));
  const auto Small = [](const Digits &X, std::int64_t &V) {
    if (X.size() > 2) return false;
    V = 0;
    for (Int D : X) V = V * Base + D;
    return true;
  };
  std::int64_t V;
  if (Small(A, V) && V < 65536) return false;
  // The sum may have an extra leading zero, which the loop strips before looking at the size.
  // 131071 is tested as 131072 and counts as hexadecimal.
  if (A.back() % 2 != 0) A = Add_Magnitudes(A, Digits{1});
  for (;;) {
    while (!A.empty() && A.front() == 0) A.erase(A.begin());
    // Small also stores the reduced value in V, which the final halving loop uses.
    if (Small(A, V) && V < 65536) break;
    // Divide by 2**16 = 2 * Base: the last digit and the low bit of the one
    // before must be zero.
    Int Rem;
    A = Short_Divide(A, 2, Rem);
    if (Rem != 0) return false;
    Digits Q = A;
    if (Q.back() != 0) return false;
    Q.pop_back();
    A = Q;
  }
  while (V > 2) {
    if (V % 2 != 0) return false;
    V /= 2;
  }
  return true;
}

// The image of a value: digits, sign and base prefix, with the buffer limit
// applied when To_Buffer is set.
std::string Image_Out(Uint Input, bool To_Buffer, UI_Format Format) {
  const Save_Mark M = Mark();
  std::string Out;
  Nat Exponent = 0;
  constexpr std::size_t Kept = 43;
  // With To_Buffer set, characters past the first 43 are only counted, and the count is appended
  // after an E. A positive decimal of 50 digits gives 43 digits and E7.
  auto Put = [&](char C) {
    if (To_Buffer && Out.size() >= Kept)
      ++Exponent;
    else
      Out.push_back(C);
  };

  if (Input == No_Uint) {
    Release(M);
    return "?";
  }

  Digits A;
  bool Neg;
  Get(Input, A, Neg);
  if (Neg) Put('-');

  const bool Hex = Format == UI_Format::Hex || (Format == UI_Format::Auto && Better_In_Hex(A));
  const Int Radix = Hex ? 16 : 10;

  // Digits, least significant first, by repeated short division by the
  // largest power of the radix below the digit base.
  const Int Per_Chunk = Hex ? 3 : 4;
  const Int Chunk = Hex ? 16 * 16 * 16 : 10'000;
  std::string Rev;
  Digits Q = A;
  do {
    Int Rem;
    Q = Short_Divide(Q, Chunk, Rem);
    while (!Q.empty() && Q.front() == 0) Q.erase(Q.begin());
    for (Int K = 0; K < Per_Chunk; ++K) {
      Rev.push_back("0123456789ABCDEF"[Rem % Radix]);
      Rem /= Radix;
      // Inside the number a chunk keeps its zeros: 120005 gives 5000 and then 21 in reverse order.
      // The test follows the push, so zero still prints one 0.
      if (Rem == 0 && Q.empty()) break;  // no leading zeros
    }
  } while (!Q.empty());

  if (Hex) {
    Put('1');
    Put('6');
    Put('#');
  }
  int Since_Underscore = 0;
  for (auto It = Rev.rbegin(); It != Rev.rend(); ++It) {
    if (Hex && Since_Underscore == 4) {
      Put('_');
      Since_Underscore = 0;
    }
    Put(*It);
    ++Since_Underscore;
  }
  if (Hex) Put('#');

  if (Exponent != 0) {
    Out.push_back('E');
    Out += std::to_string(Exponent);
  }
  Release(M);
  return Out;
}

}  // namespace

std::string UI_Image(Uint Input, UI_Format Format) {
  const std::string S = Image_Out(Input, true, Format);
  // The returned text is cut to what fits the shared buffer, so both hold the same characters; the
  // next call overwrites the buffer.
  const std::size_t N = std::min(S.size(), UI_Image_Buffer.size());
  S.copy(UI_Image_Buffer.data(), N);
  UI_Image_Length = static_cast<Nat>(N);
  return S.substr(0, N);
}

// Writes the value in full: without the buffer limit no digits are replaced by an exponent.
void UI_Write(Uint Input, UI_Format Format) { Output::Write_Str(Image_Out(Input, false, Format)); }

void pid(Uint Input) {
  UI_Write(Input, UI_Format::Decimal);
  Output::Write_Eol();
}

void pih(Uint Input) {
  UI_Write(Input, UI_Format::Hex);
  Output::Write_Eol();
}

}  // namespace Uintp
