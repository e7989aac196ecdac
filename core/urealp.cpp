/*
 * Carries out exact arithmetic, comparison, rounding and printing on rational numbers held in the
 * Ureals table. An operation copies its operands' entries, works on their numerators, denominators
 * and exponents with Uintp, and stores the result as a new entry. Where operands allow, results
 * stay in base form, so that large powers are not multiplied out; otherwise Normalize expands them
 * into a reduced fraction. Comparisons first try estimated decimal exponents and cross-multiply
 * only when those do not decide. Norm_Num and Norm_Den share a one-entry cache, which Initialize,
 * Release and Tree_Read must keep in step with the table. Initialize has to run before the named
 * constants are used.
 */
#include "core/urealp.hpp"

#include <string>

#include "core/output.hpp"
#include "core/tree_io.hpp"

namespace Urealp {

Table::Table<Ureal_Entry, Ureal> Ureals{Ureal_First_Entry, 200, 100, "Ureals"};

namespace {

using namespace Uintp;
using Types::Assert;

// Runs during static initialisation. Ureals is defined earlier in the same file, so it is already
// constructed when Init is called here.
struct Startup {
  Startup() {
    Ureals.Init();
    Normalized_Real = No_Ureal;
  }
} Startup_Instance;

// Returns a copy, so callers may change fields and store further entries without touching the
// original. No_Ureal lies just below the first entry and fails the assertion.
Ureal_Entry Entry(Ureal R) {
  Assert(R >= Ureal_First_Entry && R <= Ureals.Last(), "invalid universal real");
  return Ureals[R];
}

// Exponent must not be negative, as UI_Expon requires; callers negate a negative power and move
// the factor to the other side of the fraction.
Uint Power(Int Base_Value, Uint Exponent) { return UI_Expon(UI_From_Int(Base_Value), Exponent); }

// Keeps the rule that Num is a magnitude: a negative numerator is negated and the flag set, not
// toggled. Nothing is reduced here, so 2/4 stays 2/4.
Ureal Store_Ureal(Ureal_Entry E) {
  if (UI_Lt(E.Num, Uint_0)) {
    E.Num = UI_Negate(E.Num);
    E.Negative = true;
  }
  Ureals.Append(E);
  return Ureals.Last();
}

// The normalised form: Rbase 0, positive denominator, no common factor.
Ureal_Entry Normalize(const Ureal_Entry &Val) {
  // Only the final Num and Den survive the mark; the powers, the divisor and the unreduced values
  // are dropped by Release_And_Save.
  const Uintp::Save_Mark M = Uintp::Mark();
  Uint Num = Val.Num, Den = Val.Den;
  // Turns the power into a plain denominator. 15 / 10 ** 1 becomes 15/10 and then 3/2, while 1 /
  // 10 ** -2 becomes 100/1.
  if (Val.Rbase != 0) {
    if (UI_Lt(Den, Uint_0)) {
      Num = UI_Mul(Num, Power(Val.Rbase, UI_Negate(Den)));
      Den = Uint_1;
    } else {
      Den = Power(Val.Rbase, Den);
    }
  }
  // UI_GCD wants its larger operand first. For a zero numerator the divisor is Den itself, so zero
  // comes out as 0/1.
  const Uint G = UI_Ge(Num, Den) ? UI_GCD(Num, Den) : UI_GCD(Den, Num);
  Num = UI_Div(Num, G);
  Den = UI_Div(Den, G);
  Uintp::Release_And_Save(M, Num, Den);
  return {Num, Den, 0, Val.Negative};
}

Ureal Store_Ureal_Normalized(const Ureal_Entry &E) {
  Ureal_Entry V = E;
  // The sign has to come off before Normalize, whose call of UI_GCD accepts no negative operand.
  if (UI_Lt(V.Num, Uint_0)) {
    V.Num = UI_Negate(V.Num);
    V.Negative = true;
  }
  return Store_Ureal(Normalize(V));
}

Uint Signed_Num(const Ureal_Entry &E) { return E.Negative ? UI_Negate(E.Num) : E.Num; }

// Tests the bit count first, so UI_To_Int is only reached for values that fit and cannot raise. V
// is left unset when the value has more than 30 bits.
bool Small_Int(Uint U, Int Low, Int High, Int &V) {
  if (Num_Bits(U) > 30) return false;
  V = UI_To_Int(U);
  return V >= Low && V <= High;
}

// Estimates the decimal exponent of the magnitude from above, taking the high digit count of the
// numerator and the low one of the denominator. The sign is ignored, and zero gives 0.
Int Decimal_Exponent_Hi(Ureal V) {
  const Ureal_Entry E = Entry(V);
  if (UI_Eq(E.Num, Uint_0)) return 0;
  if (E.Rbase == 0)
    return UI_Decimal_Digits_Hi(E.Num) - UI_Decimal_Digits_Lo(E.Den);
  if (E.Rbase > 16) {  // no logarithm at hand: bound the normalised form
    const Uintp::Save_Mark M = Uintp::Mark();
    const Ureal_Entry N = Normalize(E);
    const Int R = UI_Decimal_Digits_Hi(N.Num) - UI_Decimal_Digits_Lo(N.Den);
    Uintp::Release(M);
    return R;
  }
  // Den * log10(Rbase) in integer arithmetic. The product needs 64 bits: for base 2, a Den of 200
  // already gives 200 * 15392313, beyond 32 bits. A Den of 10 gives X = 3.
  const std::int64_t X = static_cast<std::int64_t>(UI_To_Int(E.Den)) * Logs[E.Rbase].Num / Logs[E.Rbase].Den;
  return static_cast<Int>(UI_Decimal_Digits_Hi(E.Num) - X + 1);
}

// The counterpart of Decimal_Exponent_Hi, with the low and high digit counts exchanged and the
// result lowered by one.
Int Decimal_Exponent_Lo(Ureal V) {
  const Ureal_Entry E = Entry(V);
  if (UI_Eq(E.Num, Uint_0)) return 0;
  if (E.Rbase == 0)
    return UI_Decimal_Digits_Lo(E.Num) - UI_Decimal_Digits_Hi(E.Den) - 1;
  // Logs ends at index 16, so a larger base must not reach the lookup below.
  if (E.Rbase > 16) {
    const Uintp::Save_Mark M = Uintp::Mark();
    const Ureal_Entry N = Normalize(E);
    const Int R = UI_Decimal_Digits_Lo(N.Num) - UI_Decimal_Digits_Hi(N.Den) - 1;
    Uintp::Release(M);
    return R;
  }
  const std::int64_t X = static_cast<std::int64_t>(UI_To_Int(E.Den)) * Logs[E.Rbase].Num / Logs[E.Rbase].Den;
  return static_cast<Int>(UI_Decimal_Digits_Lo(E.Num) - X - 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up and storage marks

void Initialize() {
  Ureals.Init();
  Normalized_Real = No_Ureal;
  // With a nonzero base, Den is the power to divide by, so a negative Den makes a large value:
  // Make(1, -2, 10, false) is 1 / 10 ** -2 = 100.
  auto Make = [](Int Num, Int Den, Nat Base_Value, bool Neg) {
    return UR_From_Components(UI_From_Int(Num), UI_From_Int(Den), Base_Value, Neg);
  };
  UR_0 = Make(0, 1, 0, false);
  UR_M_0 = Make(0, 1, 0, true);
  UR_Half = Make(1, 1, 2, false);
  UR_Tenth = Make(1, 1, 10, false);
  UR_1 = Make(1, 1, 0, false);
  UR_2 = Make(1, -1, 2, false);
  UR_10 = Make(1, -1, 10, false);
  UR_10_36 = Make(1, -36, 10, false);
  UR_M_10_36 = Make(1, -36, 10, true);
  UR_100 = Make(1, -2, 10, false);
  UR_2_128 = Make(1, -128, 2, false);
  UR_2_M_128 = Make(1, 128, 2, false);
  UR_2_80 = Make(1, -80, 2, false);
  UR_2_M_80 = Make(1, 80, 2, false);
}

Save_Mark Mark() { return Ureals.Last(); }

void Release(Save_Mark M) {
  // The guard lets a release only shorten the table, never extend it.
  if (M < Ureals.Last()) Ureals.Set_Last(M);
  // The cached normalisation must not outlive its entry.
  if (Normalized_Real > M) Normalized_Real = No_Ureal;
}

void Tree_Write() {
  Ureals.Tree_Write();
  // The ids are written without labels, so Tree_Read must take them back in exactly this order.
  for (Ureal U : {UR_0, UR_M_0, UR_Tenth, UR_Half, UR_1, UR_2, UR_10, UR_100, UR_2_128, UR_2_M_128})
    Tree_Io::Tree_Write_Int(U);
}

void Tree_Read() {
  Ureals.Tree_Read();
  for (Ureal *U : {&UR_0, &UR_M_0, &UR_Tenth, &UR_Half, &UR_1, &UR_2, &UR_10, &UR_100, &UR_2_128,
                   &UR_2_M_128})
    *U = Tree_Io::Tree_Read_Int();
  // The cached id belonged to the table contents that were just replaced.
  Normalized_Real = No_Ureal;
}

// ---------------------------------------------------------------------------
// Construction and fields

Ureal UR_From_Uint(Uint UI) {
  return UR_From_Components(UI_Abs(UI), Uint_1, 0, UI_Lt(UI, Uint_0));
}

// Stores the parts as given, so Numerator and Denominator return them unreduced; Norm_Num and
// Norm_Den give the reduced form.
Ureal UR_From_Components(Uint Num, Uint Den, Nat Rbase_Value, bool Negative) {
  return Store_Ureal({Num, Den, Rbase_Value, Negative});
}

Uint Numerator(Ureal Real) { return Entry(Real).Num; }
Uint Denominator(Ureal Real) { return Entry(Real).Den; }
Nat Rbase(Ureal Real) { return Entry(Real).Rbase; }

// Asking for both parts of one value normalises it once, since Norm_Den reads the same cached
// entry. No entry is added to Ureals.
Uint Norm_Num(Ureal Real) {
  if (Real != Normalized_Real) {
    Normalized_Entry = Normalize(Entry(Real));
    Normalized_Real = Real;
  }
  return Normalized_Entry.Num;
}

Uint Norm_Den(Ureal Real) {
  if (Real != Normalized_Real) {
    Normalized_Entry = Normalize(Entry(Real));
    Normalized_Real = Real;
  }
  return Normalized_Entry.Den;
}

bool UR_Is_Zero(Ureal Real) { return UI_Eq(Entry(Real).Num, Uint_0); }
// True for minus zero as well, unlike UR_Is_Positive, which rejects both zeros.
bool UR_Is_Negative(Ureal Real) { return Entry(Real).Negative; }
bool UR_Is_Positive(Ureal Real) {
  const Ureal_Entry E = Entry(Real);
  return !E.Negative && !UI_Eq(E.Num, Uint_0);
}

Ureal UR_Abs(Ureal Real) {
  Ureal_Entry E = Entry(Real);
  E.Negative = false;
  return Store_Ureal(E);
}

Ureal UR_Negate(Ureal Real) {
  Ureal_Entry E = Entry(Real);
  E.Negative = !E.Negative;
  return Store_Ureal(E);
}

// ---------------------------------------------------------------------------
// Arithmetic

Ureal UR_Add(Ureal Left, Ureal Right) {
  const Ureal_Entry L = Entry(Left), R = Entry(Right);

  // With a common base only the operand with the smaller power is scaled up. 1 / 10 ** 1 + 25 / 10
  // ** 2 gives 1 * 10 + 25 = 35 over 10 ** 2.
  if (L.Rbase != 0 && L.Rbase == R.Rbase) {
    const Uint E = UI_Max(L.Den, R.Den);
    Uint Sum;
    if (UI_Lt(L.Den, R.Den))
      Sum = UI_Add(UI_Mul(Signed_Num(L), Power(L.Rbase, UI_Sub(R.Den, L.Den))), Signed_Num(R));
    else
      Sum = UI_Add(Signed_Num(L), UI_Mul(Signed_Num(R), Power(L.Rbase, UI_Sub(L.Den, R.Den))));
    // A zero sum takes the sign of Left: 1 + (-1) is plus zero, and -1 + 1 is minus zero.
    if (UI_Eq(Sum, Uint_0)) return Store_Ureal({Uint_0, Uint_1, 0, L.Negative});
    return Store_Ureal({UI_Abs(Sum), E, L.Rbase, UI_Lt(Sum, Uint_0)});
  }

  const Ureal_Entry LN = Normalize(L), RN = Normalize(R);
  const Uint Num = UI_Add(UI_Mul(Signed_Num(LN), RN.Den), UI_Mul(Signed_Num(RN), LN.Den));
  if (UI_Eq(Num, Uint_0)) return Store_Ureal({Uint_0, Uint_1, 0, L.Negative});
  return Store_Ureal_Normalized({UI_Abs(Num), UI_Mul(LN.Den, RN.Den), 0, UI_Lt(Num, Uint_0)});
}

Ureal UR_Sub(Ureal Left, Ureal Right) { return UR_Add(Left, UR_Negate(Right)); }

Ureal UR_Mul(Ureal Left, Ureal Right) {
  const Ureal_Entry L = Entry(Left), R = Entry(Right);
  Uint Num = UI_Mul(L.Num, R.Num);
  const bool Neg = L.Negative != R.Negative;

  if (L.Rbase == 0 && R.Rbase == 0)
    return Store_Ureal_Normalized({Num, UI_Mul(L.Den, R.Den), 0, Neg});

  if (L.Rbase == 0 || R.Rbase == 0) {
    const Ureal_Entry &Based = L.Rbase != 0 ? L : R;
    const Ureal_Entry &Fraction = L.Rbase != 0 ? R : L;
    const Uint D = Fraction.Den;
    // When the fraction's denominator divides the product of the numerators, the base form can be
    // kept and the power is never expanded.
    if (UI_Eq(UI_Rem(Num, D), Uint_0))
      return Store_Ureal({UI_Div(Num, D), Based.Den, Based.Rbase, Neg});
    Uint Den;
    if (UI_Lt(Based.Den, Uint_0)) {
      Num = UI_Mul(Num, Power(Based.Rbase, UI_Negate(Based.Den)));
      Den = D;
    } else {
      Den = UI_Mul(D, Power(Based.Rbase, Based.Den));
    }
    return Store_Ureal_Normalized({Num, Den, 0, Neg});
  }

  // Powers of one base just add: 1 / 10 ** -2 times 5 / 10 ** 1 is 5 / 10 ** -1, or 50.
  if (L.Rbase == R.Rbase) return Store_Ureal({Num, UI_Add(L.Den, R.Den), L.Rbase, Neg});

  // Two different bases have no common base form, so each power is expanded: negative ones into
  // the numerator, the others into the denominator.
  Uint Den = Uint_1;
  for (const Ureal_Entry *Op : {&L, &R}) {
    if (UI_Lt(Op->Den, Uint_0))
      Num = UI_Mul(Num, Power(Op->Rbase, UI_Negate(Op->Den)));
    else
      Den = UI_Mul(Den, Power(Op->Rbase, Op->Den));
  }
  return Store_Ureal_Normalized({Num, Den, 0, Neg});
}

Ureal UR_Div(Ureal Left, Ureal Right) {
  const Ureal_Entry L = Entry(Left), R = Entry(Right);
  Assert(!UI_Eq(R.Num, Uint_0), "division of a universal real by zero");
  const bool Neg = L.Negative != R.Negative;
  const Uint Ln = L.Num, Ld = L.Den, Rn = R.Num, Rd = R.Den;
  const Nat Lb = L.Rbase, Rb = R.Rbase;

  if (Lb != 0) {
    // If Rn divides Ln, the quotient can often stay in the left base. 6 / 10 ** 1 divided by 3 /
    // 10 ** 3 gives Q = 2 and power 1 - 3 = -2, which is 200.
    if (UI_Eq(UI_Rem(Ln, Rn), Uint_0)) {
      const Uint Q = UI_Div(Ln, Rn);
      if (Rb == Lb) return Store_Ureal({Q, UI_Sub(Ld, Rd), Lb, Neg});
      if (Rb == 0) return Store_Ureal({UI_Mul(Q, Rd), Ld, Lb, Neg});
      if (UI_Lt(Rd, Uint_0)) {
        if (UI_Lt(Ld, Uint_0))
          return Store_Ureal({UI_Mul(Q, Power(Lb, UI_Negate(Ld))), Power(Rb, UI_Negate(Rd)), 0, Neg});
        return Store_Ureal({Q, UI_Mul(Power(Lb, Ld), Power(Rb, UI_Negate(Rd))), 0, Neg});
      }
      return Store_Ureal({UI_Mul(Q, Power(Rb, Rd)), Ld, Lb, Neg});
    }
    // Inexact numerator quotient: collects Ln * Rb ** Rd over Rn * Lb ** Ld, putting each power on
    // the side where its exponent is not negative.
    Uint Num = Ln, Den = Rn;
    if (UI_Lt(Ld, Uint_0))
      Num = UI_Mul(Num, Power(Lb, UI_Negate(Ld)));
    else
      Den = UI_Mul(Den, Power(Lb, Ld));
    if (Rb == 0)
      Num = UI_Mul(Num, Rd);
    else if (UI_Lt(Rd, Uint_0))
      Den = UI_Mul(Den, Power(Rb, UI_Negate(Rd)));
    else
      Num = UI_Mul(Num, Power(Rb, Rd));
    return Store_Ureal_Normalized({Num, Den, 0, Neg});
  }

  if (Rb == 0) return Store_Ureal_Normalized({UI_Mul(Ln, Rd), UI_Mul(Ld, Rn), 0, Neg});

  const Uint Rn_Ld = UI_Mul(Rn, Ld);
  // Dividing by a based value inverts its power, hence the negated Rd. 6/1 divided by 3 / 10 ** 2
  // gives 2 / 10 ** -2, which is 200.
  if (UI_Eq(UI_Rem(Ln, Rn_Ld), Uint_0))
    return Store_Ureal({UI_Div(Ln, Rn_Ld), UI_Negate(Rd), Rb, Neg});
  if (UI_Lt(Rd, Uint_0))
    return Store_Ureal_Normalized({Ln, UI_Mul(Rn_Ld, Power(Rb, UI_Negate(Rd))), 0, Neg});
  return Store_Ureal_Normalized({UI_Mul(Ln, Power(Rb, Rd)), Rn_Ld, 0, Neg});
}

Ureal UR_Exponentiate(Ureal Real, Uint N) {
  Ureal_Entry Val = Entry(Real);
  bool Neg = false;
  if (Val.Negative) {
    // Compared with zero rather than one, because UI_Rem takes the sign of N: -3 rem 2 is -1, and
    // that power is odd too.
    Neg = UI_Ne(UI_Rem(N, Uint_2), Uint_0);
    Val.Negative = false;
  }
  const Ureal Bas = Store_Ureal(Val);

  // A small whole number keeps the power in base form.
  const Uint IBas = UR_Trunc(Bas);
  // The equality test rules out values such as 2.5, whose truncation is also small. The limit of
  // 16 keeps the new base within the Logs table.
  if (UI_Le(IBas, Uint_16) && UR_Eq(Bas, UR_From_Uint(IBas))) {
    // Zero cannot become a base, since Rbase 0 marks a plain fraction.
    if (IBas == Uint_0) {
      // 0.0 ** N: 1.0 for N = 0 and 0.0 above; no value below.
      Assert(UI_Ge(N, Uint_0), "zero raised to a negative power");
      return UI_Eq(N, Uint_0) ? Store_Ureal({Uint_1, Uint_1, 0, false})
                              : Store_Ureal({Uint_0, Uint_1, 0, Neg});
    }
    // 2.0 ** 10 is stored as 1 / 2 ** -10, without computing 1024.
    return Store_Ureal({Uint_1, UI_Negate(N), UI_To_Int(IBas), Neg});
  }

  if (UI_Lt(N, Uint_0)) {
    // A negative power swaps the reduced parts: (2/3) ** -2 becomes 9/4.
    const Ureal_Entry Norm = Normalize(Val);
    const Uint X = UI_Negate(N);
    return Store_Ureal({UI_Expon(Norm.Den, X), UI_Expon(Norm.Num, X), 0, Neg});
  }
  if (Val.Rbase != 0) return Store_Ureal({UI_Expon(Val.Num, N), UI_Mul(Val.Den, N), Val.Rbase, Neg});
  return Store_Ureal({UI_Expon(Val.Num, N), UI_Expon(Val.Den, N), 0, Neg});
}

// ---------------------------------------------------------------------------
// Comparisons

bool UR_Lt(Ureal Left, Ureal Right) {
  if (Left == Right) return false;
  // Zeros are settled before signs are compared, so minus zero is not less than zero.
  if (UR_Is_Zero(Left)) return UR_Is_Positive(Right);
  if (UR_Is_Zero(Right)) return UR_Is_Negative(Left);
  const bool LNeg = UR_Is_Negative(Left), RNeg = UR_Is_Negative(Right);
  if (LNeg && !RNeg) return true;
  if (!LNeg && RNeg) return false;

  // Both operands have the same sign here. The smaller magnitude is the lesser value for positives
  // and the greater one for negatives, hence the LNeg results.
  if (Decimal_Exponent_Hi(Left) < Decimal_Exponent_Lo(Right)) return !LNeg;
  if (Decimal_Exponent_Lo(Left) > Decimal_Exponent_Hi(Right)) return LNeg;

  const Uintp::Save_Mark UM = Uintp::Mark();
  const Save_Mark RM = Mark();
  Ureal_Entry L = Entry(Left), R = Entry(Right);
  if (L.Rbase != 0 && L.Rbase == R.Rbase) {
    // Taking the smaller power off both sides scales both by the same factor and keeps the order.
    // Powers 100 and 101 become 0 and 1, so no huge power is expanded.
    const Uint Smaller = UI_Min(L.Den, R.Den);
    L.Den = UI_Sub(L.Den, Smaller);
    R.Den = UI_Sub(R.Den, Smaller);
  }
  const Ureal_Entry LN = Normalize(L), RN = Normalize(R);
  const Uint A = UI_Mul(LN.Num, RN.Den), B = UI_Mul(RN.Num, LN.Den);
  const bool Result = LNeg ? UI_Gt(A, B) : UI_Lt(A, B);
  Release(RM);
  Uintp::Release(UM);
  return Result;
}

bool UR_Ne(Ureal Left, Ureal Right) {
  if (Left == Right) return false;
  // Must come before the exponent estimates, as Entry rejects No_Ureal.
  if (Left == No_Ureal || Right == No_Ureal) return true;
  if (Decimal_Exponent_Hi(Left) < Decimal_Exponent_Lo(Right) ||
      Decimal_Exponent_Lo(Left) > Decimal_Exponent_Hi(Right))
    return true;

  const Uintp::Save_Mark UM = Uintp::Mark();
  const Ureal_Entry L = Normalize(Entry(Left)), R = Normalize(Entry(Right));
  bool Result;
  // Signs are skipped when either side is zero, which makes zero and minus zero equal. Otherwise
  // reduced forms are unique, so comparing the parts is enough.
  const bool LZ = UI_Eq(L.Num, Uint_0), RZ = UI_Eq(R.Num, Uint_0);
  if (LZ || RZ)
    Result = !(LZ && RZ);
  else
    Result = L.Negative != R.Negative || !UI_Eq(L.Num, R.Num) || !UI_Eq(L.Den, R.Den);
  Uintp::Release(UM);
  return Result;
}

bool UR_Eq(Ureal Left, Ureal Right) { return !UR_Ne(Left, Right); }
bool UR_Le(Ureal Left, Ureal Right) { return !UR_Lt(Right, Left); }
bool UR_Gt(Ureal Left, Ureal Right) { return UR_Lt(Right, Left); }
bool UR_Ge(Ureal Left, Ureal Right) { return !UR_Lt(Left, Right); }
Ureal UR_Max(Ureal Left, Ureal Right) { return UR_Ge(Left, Right) ? Left : Right; }
Ureal UR_Min(Ureal Left, Ureal Right) { return UR_Le(Left, Right) ? Left : Right; }

// ---------------------------------------------------------------------------
// Rounding

namespace {

Uint With_Sign(Uint Magnitude, bool Negative) { return Negative ? UI_Negate(Magnitude) : Magnitude; }

}  // namespace

Uint UR_Trunc(Ureal Real) {
  const Ureal_Entry N = Normalize(Entry(Real));
  return With_Sign(UI_Div(N.Num, N.Den), N.Negative);
}

Uint UR_Floor(Ureal Real) {
  const Ureal_Entry N = Normalize(Entry(Real));
  if (!N.Negative) return UI_Div(N.Num, N.Den);
  // Rounds the magnitude up before negating: -5/2 gives (5 + 2 - 1) / 2 = 3, so -3.
  return UI_Negate(UI_Div(UI_Sub(UI_Add(N.Num, N.Den), Uint_1), N.Den));
}

Uint UR_Ceiling(Ureal Real) {
  const Ureal_Entry N = Normalize(Entry(Real));
  if (!N.Negative) return UI_Div(UI_Sub(UI_Add(N.Num, N.Den), Uint_1), N.Den);
  return UI_Negate(UI_Div(N.Num, N.Den));
}

Uint UR_To_Uint(Ureal Real) {
  const Ureal_Entry N = Normalize(Entry(Real));
  // Adds half the denominator before truncating the magnitude: 5/2 gives (5 + 1) / 2 = 3, and -5/2
  // gives -3. An odd denominator has no exact halves, so its truncated half does no harm.
  return With_Sign(UI_Div(UI_Add(N.Num, UI_Div(N.Den, Uint_2)), N.Den), N.Negative);
}

// ---------------------------------------------------------------------------
// Output

namespace {

void Dec(Uint U) { UI_Write(U, UI_Format::Decimal); }
void Str(const char *S) { Output::Write_Str(S); }

}  // namespace

// Tries the readable forms first and falls through to base and fraction notation. The sign is
// written up front, outside any bracket, so minus zero appears as -0.0.
void UR_Write(Ureal Real, bool Brackets) {
  const Ureal_Entry Val = Entry(Real);
  const Uint Num = Val.Num, Den = Val.Den;
  const Nat B = Val.Rbase;

  if (Val.Negative) Output::Write_Char('-');

  if (UI_Eq(Num, Uint_0)) {
    Str("0.0");
    return;
  }
  if (UI_Eq(Den, Uint_0)) {
    Dec(Num);
    Str(".0");
    return;
  }

  Int D;
  // Up to three binary places are rewritten as decimal places by multiplying by 5, 25 or 125: 3/2
  // gives 15 and prints 1.5, and 3 / 2 ** 2 gives 75 and prints 0.75.
  if (B == 2 && Small_Int(Den, -16, 3, D)) {
    if (D == 1) {
      const Uint T = UI_Mul(Num, Uint_5);
      Dec(UI_Div(T, Uint_10));
      Output::Write_Char('.');
      Dec(UI_Mod(T, Uint_10));
    } else if (D == 2) {
      const Uint T = UI_Mul(Num, UI_From_Int(25));
      const Uint Hundred = UI_From_Int(100);
      Dec(UI_Div(T, Hundred));
      Output::Write_Char('.');
      Dec(UI_Div(UI_Mod(T, Hundred), Uint_10));
      if (!UI_Eq(UI_Mod(T, Uint_10), Uint_0)) Dec(UI_Mod(T, Uint_10));
    } else if (D == 3) {
      const Uint T = UI_Mul(Num, UI_From_Int(125));
      const Uint Hundred = UI_From_Int(100), Thousand = UI_From_Int(1000);
      Dec(UI_Div(T, Thousand));
      Output::Write_Char('.');
      Dec(UI_Div(UI_Mod(T, Thousand), Hundred));
      if (!UI_Eq(UI_Mod(T, Hundred), Uint_0)) {
        Dec(UI_Div(UI_Mod(T, Hundred), Uint_10));
        if (!UI_Eq(UI_Mod(T, Uint_10), Uint_0)) Dec(UI_Mod(T, Uint_10));
      }
    } else {  // a negative exponent: a whole number
      Dec(UI_Mul(Num, Power(2, UI_From_Int(-D))));
      Str(".0");
    }
    return;
  }

  // A number below 2 ** 140 has at most 43 decimal digits, the most UI_Image keeps without cutting
  // the image short.
  if ((B == 10 || B == 16) && Num_Bits(Num) <= 140) {
    if ((B == 10 && Small_Int(Den, -2, -1, D)) || (B == 16 && UI_Eq(Den, Uint_Minus_1))) {
      Dec(UI_Mul(Num, Power(B, UI_Negate(Den))));
      Str(".0");
      return;
    }
    // A hexadecimal image of more than 128 bits would not fit the image
    // buffer; such values take the general form below.
    if (B == 16 && Num_Bits(Num) <= 128) {
      const std::string Img = UI_Image(Num, UI_Format::Hex);
      Str("16#0.");
      Output::Write_Str(std::string_view(Img).substr(3));
      Output::Write_Char('E');
      // Leaves out the four characters around the digits; one in five of the rest counts as a
      // separator. An image of 10 characters gives Chars = 6 and 5 digits.
      const Int Chars = static_cast<Int>(Img.size()) - 4;
      const Int Digit_Count = Chars - Chars / 5;
      // All digits are written after the point, so their count is added to the exponent -Den.
      Dec(UI_Sub(UI_From_Int(Digit_Count), Den));
      return;
    }
    if (B == 10) {
      if (UI_Eq(Den, Uint_1)) {
        Dec(UI_Div(Num, Uint_10));
        Output::Write_Char('.');
        Dec(UI_Mod(Num, Uint_10));
        return;
      }
      if (UI_Eq(Den, Uint_2)) {
        const Uint Hundred = UI_From_Int(100);
        Dec(UI_Div(Num, Hundred));
        Output::Write_Char('.');
        // The two decimals are written one by one to keep a leading zero: 105 / 10 ** 2 prints
        // 1.05.
        Dec(UI_Mod(UI_Div(Num, Uint_10), Uint_10));
        Dec(UI_Mod(Num, Uint_10));
        return;
      }
      const std::string Img = UI_Image(Num, UI_Format::Decimal);
      Output::Write_Char(Img[0]);
      Output::Write_Char('.');
      if (Img.size() == 1)
        Output::Write_Char('0');
      else
        Output::Write_Str(std::string_view(Img).substr(1));
      Output::Write_Char('E');
      // The point moves behind the first digit, so the exponent grows by the digits after it:
      // 12345 / 10 ** 10 prints 1.2345E-6.
      Dec(UI_Sub(UI_From_Int(static_cast<Int>(Img.size()) - 1), Den));
      return;
    }
  }

  if (B != 0 && UI_Eq(Num, Uint_1)) {
    Output::Write_Int(B);
    Str("#1.0#E");
    UI_Write(UI_Negate(Den), UI_Format::Auto);
    return;
  }

  if (B != 0) {
    if (Brackets) Output::Write_Char('[');
    Dec(Num);
    Str(".0");
    if (!UI_Eq(Den, Uint_0)) {
      Output::Write_Char('*');
      Output::Write_Int(B);
      Str("**");
      // The stored power divides, so it is shown negated: 3 / 7 ** 2 prints as 3.0*7**(-2).
      if (UI_Le(Den, Uint_0)) {
        Dec(UI_Negate(Den));
      } else {
        Str("(-");
        Dec(Den);
        Output::Write_Char(')');
      }
    }
    if (Brackets) Output::Write_Char(']');
    return;
  }

  // Stored fractions need not be reduced, so a whole value such as 6/3 is caught here and prints
  // 2.0; 1/3 prints as 1.0/3.0.
  if (UI_Eq(UI_Rem(Num, Den), Uint_0)) {
    Dec(UI_Div(Num, Den));
    Str(".0");
    return;
  }
  if (Brackets) Output::Write_Char('[');
  Dec(Num);
  Str(".0/");
  Dec(Den);
  Str(".0");
  if (Brackets) Output::Write_Char(']');
}

void pr(Ureal Real) {
  UR_Write(Real);
  Output::Write_Eol();
}

}  // namespace Urealp
