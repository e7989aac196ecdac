/*
 * Checks universal real arithmetic, comparison, rounding, text output, table release and tree file
 * storage against exact expected values. Operands are built from small components by Make, while
 * expected results are given as decimal texts that Parse turns into universal integers. Written
 * captures the output of UR_Write, so a failed check can show the value involved. The fixture
 * initializes both number tables before each test, because ids, marks and cached powers live in
 * state shared by the whole program.
 */
#include "core/urealp.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "core/output.hpp"
#include "core/tree_io.hpp"

namespace {

using namespace Urealp;
using namespace Uintp;

// The operand of a test in the form UR_From_Components takes. With Base 0 the value is Num / Den;
// with another base Den is an exponent and the value is Num / Base ** Den. So {5, 6, 0} is 5/6,
// {12345, 2, 10} is 123.45, and {3, -4, 2} is 3 * 2 ** 4 = 48.
struct Components {
  Int Num, Den, Base;
  bool Neg;
};
// An expected result as decimal digits, since some results have 37 digits and fit no built-in
// integer. Num is a magnitude without a sign; Neg holds the sign. The fraction must be in lowest
// terms, because Expect_Value compares both parts separately: "2" over "4" would not match one
// half.
struct Fraction {
  const char *Num, *Den;
  bool Neg;
};
// One pair of operands with its four results, in the order A op B, and the expected outcome of A <
// B and A = B. The other four comparisons are derived from these two.
struct Arith_Case {
  Components A, B;
  Fraction Sum, Diff, Prod, Quot;
  bool Lt, Eq;
};

// Expected values computed independently with exact rational arithmetic;
// results are in lowest terms.
const Arith_Case Arith_Cases[] = {
    {{1, 1, 2, false}, {1, 1, 10, false}, {"3", "5", false}, {"2", "5", false}, {"1", "20", false}, {"5", "1", false}, false, false},
    {{1, 1, 2, false}, {3, 2, 2, true}, {"1", "4", true}, {"5", "4", false}, {"3", "8", true}, {"2", "3", true}, false, false},
    {{1, 1, 10, false}, {12345, 2, 10, false}, {"2471", "20", false}, {"2467", "20", true}, {"2469", "200", false}, {"2", "2469", false}, true, false},
    {{3, 2, 2, true}, {7, 3, 0, false}, {"19", "12", false}, {"37", "12", true}, {"7", "4", true}, {"9", "28", true}, true, false},
    {{12345, 2, 10, false}, {5, 6, 0, true}, {"7357", "60", false}, {"7457", "60", false}, {"823", "8", true}, {"7407", "50", true}, false, false},
    {{7, 3, 0, false}, {5, 6, 0, true}, {"3", "2", false}, {"19", "6", false}, {"35", "18", true}, {"14", "5", true}, false, false},
    {{5, 6, 0, true}, {1, -36, 10, false}, {"5999999999999999999999999999999999995", "6", false}, {"6000000000000000000000000000000000005", "6", true}, {"2500000000000000000000000000000000000", "3", true}, {"1", "1200000000000000000000000000000000000", true}, true, false},
    {{1, -36, 10, false}, {1, 1, 2, false}, {"2000000000000000000000000000000000001", "2", false}, {"1999999999999999999999999999999999999", "2", false}, {"500000000000000000000000000000000000", "1", false}, {"2000000000000000000000000000000000000", "1", false}, false, false},
    {{2748, 1, 16, false}, {9, -3, 2, false}, {"975", "4", false}, {"399", "4", false}, {"12366", "1", false}, {"229", "96", false}, false, false},
    {{9, -3, 2, false}, {4, 7, 10, true}, {"179999999", "2500000", false}, {"180000001", "2500000", false}, {"9", "312500", true}, {"180000000", "1", true}, false, false},
    {{4, 7, 10, true}, {22, 7, 0, false}, {"54999993", "17500000", false}, {"55000007", "17500000", true}, {"11", "8750000", true}, {"7", "55000000", true}, true, false},
    {{3, 2, 2, true}, {3, 2, 2, true}, {"3", "2", true}, {"0", "1", false}, {"9", "16", false}, {"1", "1", false}, false, true},
    {{1, 80, 2, false}, {1, 1, 2, false}, {"604462909807314587353089", "1208925819614629174706176", false}, {"604462909807314587353087", "1208925819614629174706176", true}, {"1", "2417851639229258349412352", false}, {"1", "604462909807314587353088", false}, true, false},
    {{3, 5, 3, false}, {1, 1, 10, false}, {"91", "810", false}, {"71", "810", true}, {"1", "810", false}, {"10", "81", false}, true, false},
    {{1, 1, 10, false}, {3, 5, 3, false}, {"91", "810", false}, {"71", "810", false}, {"1", "810", false}, {"81", "10", false}, false, false},
    {{0, 1, 0, true}, {1, 1, 2, false}, {"1", "2", false}, {"1", "2", true}, {"0", "1", false}, {"0", "1", false}, true, false},
    {{12345, 2, 10, false}, {10, 1, 0, false}, {"2669", "20", false}, {"2269", "20", false}, {"2469", "2", false}, {"2469", "200", false}, false, false},
    {{9, -3, 2, false}, {2748, 1, 16, false}, {"975", "4", false}, {"399", "4", true}, {"12366", "1", false}, {"96", "229", false}, true, false},
    {{22, 7, 0, false}, {1, 80, 2, false}, {"26596368031521841843535879", "8462480737302404222943232", false}, {"26596368031521841843535865", "8462480737302404222943232", false}, {"11", "4231240368651202111471616", false}, {"26596368031521841843535872", "7", false}, false, false},
};

class UrealpTest : public testing::Test {
 protected:
  // The integers come first because the reals are built from them. A fresh start also gives the
  // tests known table contents, whatever an earlier test added.
  void SetUp() override {
    Uintp::Initialize();
    Urealp::Initialize();
  }
};

// Reads digits from the left: "37" gives 0 * 10 + 3 = 3, then 3 * 10 + 7 = 37. S may hold nothing
// but decimal digits, as a sign or a separator would be counted as a digit. An empty text gives
// zero.
Uint Parse(std::string_view S) {
  Uint V = Uint_0;
  for (char C : S) V = UI_Add(UI_Mul(V, Uint_10), UI_From_Int(C - '0'));
  return V;
}

Ureal Make(const Components &C) {
  return UR_From_Components(UI_From_Int(C.Num), UI_From_Int(C.Den), C.Base, C.Neg);
}

// Returns what UR_Write prints for R, without the line end. Write_Eol must come before the special
// output is cancelled, so that the finished line still goes to the callback. The callback refers
// to the local Text and therefore must not stay installed after the return.
std::string Written(Ureal R, bool Brackets = false) {
  std::string Text;
  Output::Set_Special_Output([&](std::string_view Line) { Text += Line; });
  UR_Write(R, Brackets);
  Output::Write_Eol();
  Output::Cancel_Special_Output();
  if (!Text.empty() && Text.back() == '\n') Text.pop_back();
  return Text;
}

// Compares R with F after normalization, so the base in which an operation left its result does
// not matter. The numbers are compared by value with UI_Eq, not by id. The sign of a zero is left
// out here, as the table does not say whether a zero result is plus or minus zero; the MinusZero
// test looks at that.
void Expect_Value(Ureal R, const Fraction &F, const char *What) {
  SCOPED_TRACE(What);
  EXPECT_TRUE(UI_Eq(Norm_Num(R), Parse(F.Num))) << Written(R);
  EXPECT_TRUE(UI_Eq(Norm_Den(R), Parse(F.Den))) << Written(R);
  if (!UR_Is_Zero(R)) {
    EXPECT_EQ(UR_Is_Negative(R), F.Neg) << Written(R);
  }
}

TEST_F(UrealpTest, NamedConstants) {
  // The named constants have fixed ids, so a change in their order or number shows up here:
  // UR_2_M_80 lies thirteen above UR_0.
  EXPECT_EQ(UR_0, 500'000'001);
  EXPECT_EQ(UR_2_M_80, 500'000'014);
  EXPECT_EQ(Ureal_Half(), UR_Half);
  EXPECT_EQ(Rbase(UR_Half), 2);
  // In a based real the denominator is the exponent with its sign reversed: 10 ** 36 is stored as
  // 1 / 10 ** (-36).
  EXPECT_TRUE(UI_Eq(Denominator(UR_10_36), Uint_Minus_36));
  struct Case {
    Ureal R;
    const char *Text;
  };
  const Case Cases[] = {
      {UR_0, "0.0"},         {UR_M_0, "-0.0"},           {UR_Half, "0.5"},
      {UR_Tenth, "0.1"},     {UR_1, "1.0"},              {UR_2, "2.0"},
      {UR_10, "10.0"},       {UR_100, "100.0"},          {UR_10_36, "1.0E36"},
      {UR_M_10_36, "-1.0E36"}, {UR_2_128, "2#1.0#E128"}, {UR_2_M_128, "2#1.0#E-128"},
      {UR_2_80, "2#1.0#E80"}, {UR_2_M_80, "2#1.0#E-80"},
  };
  for (const Case &C : Cases) EXPECT_EQ(Written(C.R), C.Text);
}

// Runs every row through the four operations and six comparisons. The first row has 1/2 and 1/10:
// the sum is 3/5, the difference 2/5, the product 1/20 and the quotient 5. The rows mix equal
// bases, different bases and plain fractions, so that operands have to be brought to a common
// form.
TEST_F(UrealpTest, ArithmeticTable) {
  for (const Arith_Case &C : Arith_Cases) {
    SCOPED_TRACE(testing::Message() << Written(Make(C.A)) << " op " << Written(Make(C.B)));
    const Ureal A = Make(C.A), B = Make(C.B);
    Expect_Value(UR_Add(A, B), C.Sum, "sum");
    Expect_Value(UR_Sub(A, B), C.Diff, "difference");
    Expect_Value(UR_Mul(A, B), C.Prod, "product");
    if (*C.Quot.Num != '\0') Expect_Value(UR_Div(A, B), C.Quot, "quotient");
    EXPECT_EQ(UR_Lt(A, B), C.Lt);
    // Greater-than is asked with the operands exchanged, so it must agree with Lt for the same
    // pair.
    EXPECT_EQ(UR_Gt(B, A), C.Lt);
    EXPECT_EQ(UR_Eq(A, B), C.Eq);
    EXPECT_EQ(UR_Ne(A, B), !C.Eq);
    EXPECT_EQ(UR_Le(A, B), C.Lt || C.Eq);
    EXPECT_EQ(UR_Ge(A, B), !C.Lt);
  }
}

// Minus zero keeps its sign flag and prints it, yet compares equal to plus zero and neither is
// less than the other. It is negative and zero at once, so a test for a negative sign alone does
// not prove that a value is below zero.
TEST_F(UrealpTest, MinusZero) {
  const Ureal MZ = UR_From_Components(Uint_0, Uint_1, 0, true);
  EXPECT_TRUE(UR_Is_Negative(MZ));
  EXPECT_TRUE(UR_Is_Zero(MZ));
  EXPECT_FALSE(UR_Is_Positive(MZ));
  EXPECT_TRUE(UR_Eq(MZ, UR_0));
  EXPECT_FALSE(UR_Lt(MZ, UR_0));
  EXPECT_FALSE(UR_Lt(UR_0, MZ));
  EXPECT_EQ(Written(MZ), "-0.0");

  const Ureal Zero = UR_Sub(UR_Half, UR_Half);
  EXPECT_TRUE(UR_Is_Zero(Zero));
  EXPECT_EQ(Written(Zero), "0.0");
  // A zero sum takes the sign of the left operand in both of these cases: 0.5 - 0.5 gives plus
  // zero, -0.5 + 0.5 gives minus zero.
  EXPECT_EQ(Written(UR_Add(UR_Negate(UR_Half), UR_Half)), "-0.0");
  EXPECT_EQ(Written(UR_Abs(UR_M_0)), "0.0");
  // A negative numerator becomes a magnitude with the sign flag.
  const Ureal N = UR_From_Components(UI_From_Int(-3), Uint_4, 0, false);
  EXPECT_TRUE(UR_Is_Negative(N));
  EXPECT_TRUE(UI_Eq(Numerator(N), Uint_3));
}

// Fixes the choice of notation. Short values are written in decimal: 3 / 2 ** 2 is "0.75". Base 16
// shifts all digits behind the point: 16#ABC# / 16 is 16#0.ABC#E2, and eight digits with
// denominator 20 give the exponent 8 - 20 = -12. An exponent of 1048576 is itself written in base
// 16, as 16#1000_00#. A fraction that does not reduce to a whole number is written as a division.
TEST_F(UrealpTest, WrittenForms) {
  struct Case {
    Components C;
    const char *Text, *Bracketed;
  };
  const Case Cases[] = {
      {{3, 2, 2, false}, "0.75", "0.75"},
      {{5, 3, 2, false}, "0.625", "0.625"},
      {{4, 3, 2, false}, "0.5", "0.5"},
      {{3, -4, 2, true}, "-48.0", "-48.0"},
      {{7, 0, 2, false}, "7.0", "7.0"},
      {{12345, 2, 10, false}, "123.45", "123.45"},
      {{12345, 5, 10, false}, "1.2345E-1", "1.2345E-1"},
      {{7, 9, 10, false}, "7.0E-9", "7.0E-9"},
      {{12345, 1, 10, false}, "1234.5", "1234.5"},
      {{25, -2, 10, false}, "2500.0", "2500.0"},
      {{0xABC, 1, 16, false}, "16#0.ABC#E2", "16#0.ABC#E2"},
      {{0x12345678, 20, 16, false}, "16#0.1234_5678#E-12", "16#0.1234_5678#E-12"},
      {{3, -1, 16, false}, "48.0", "48.0"},
      {{3, 20, 2, false}, "3.0*2**(-20)", "[3.0*2**(-20)]"},
      {{3, -20, 2, false}, "3.0*2**20", "[3.0*2**20]"},
      {{1, 5, 7, false}, "7#1.0#E-5", "7#1.0#E-5"},
      {{1, -1048576, 2, false}, "2#1.0#E16#1000_00#", "2#1.0#E16#1000_00#"},
      {{1, -100000, 2, false}, "2#1.0#E100000", "2#1.0#E100000"},
      {{1, 3, 0, false}, "1.0/3.0", "[1.0/3.0]"},
      {{6, 3, 0, false}, "2.0", "2.0"},
      {{5, 1, 0, true}, "-5.0", "-5.0"},
  };
  for (const Case &K : Cases) {
    SCOPED_TRACE(K.Text);
    EXPECT_EQ(Written(Make(K.C)), K.Text);
    // Brackets are put around the forms that contain an operator, such as 1.0/3.0 or 3.0*2**20,
    // and leave plain literals alone.
    EXPECT_EQ(Written(Make(K.C), true), K.Bracketed);
  }
  std::string Text;
  Output::Set_Special_Output([&](std::string_view Line) { Text += Line; });
  // Unlike UR_Write, pr ends the line itself, so the expected text includes the line end and no
  // Write_Eol is needed.
  pr(Make({1, 3, 0, false}));
  Output::Cancel_Special_Output();
  EXPECT_EQ(Text, "1.0/3.0\n");
}

TEST_F(UrealpTest, Exponentiation) {
  // A power of ten stays in base 10, with numerator 1 and the exponent 3 as denominator, instead
  // of becoming the fraction 1/1000.
  const Ureal P = UR_Exponentiate(UR_10, UI_From_Int(-3));
  EXPECT_EQ(Rbase(P), 10);
  EXPECT_TRUE(UI_Eq(Numerator(P), Uint_1));
  EXPECT_TRUE(UI_Eq(Denominator(P), Uint_3));
  EXPECT_EQ(Written(P), "1.0E-3");

  const Ureal M2 = UR_Negate(UR_2);
  // The sign survives an odd exponent and disappears with an even one.
  EXPECT_TRUE(UR_Is_Negative(UR_Exponentiate(M2, Uint_3)));
  EXPECT_FALSE(UR_Is_Negative(UR_Exponentiate(M2, Uint_2)));
  Expect_Value(UR_Exponentiate(M2, Uint_3), {"8", "1", true}, "(-2.0)**3");

  // Not a small whole number: (2/3) ** 3 and ** -2, 0.5 ** 4 in its base.
  const Ureal TwoThirds = Make({2, 3, 0, false});
  Expect_Value(UR_Exponentiate(TwoThirds, Uint_3), {"8", "27", false}, "(2/3)**3");
  // A negative exponent inverts the fraction: (2/3) ** -2 is (3/2) ** 2 = 9/4.
  Expect_Value(UR_Exponentiate(TwoThirds, Uint_Minus_2), {"9", "4", false}, "(2/3)**-2");
  const Ureal H4 = UR_Exponentiate(UR_Half, Uint_4);
  EXPECT_EQ(Rbase(H4), 2);
  Expect_Value(H4, {"1", "16", false}, "0.5**4");
  Expect_Value(UR_Exponentiate(Make({17, 1, 0, false}), Uint_2), {"289", "1", false}, "17**2");
  // Zero to the power zero is defined as one; with a positive exponent the result stays zero.
  Expect_Value(UR_Exponentiate(UR_0, Uint_0), {"1", "1", false}, "0**0");
  Expect_Value(UR_Exponentiate(UR_0, Uint_3), {"0", "1", false}, "0**3");
}

TEST_F(UrealpTest, Rounding) {
  const Ureal P25 = Make({5, 2, 0, false}), M25 = Make({5, 2, 0, true});
  const Ureal P24 = Make({12, 5, 0, false}), M24 = Make({12, 5, 0, true});
  EXPECT_TRUE(UI_Eq(UR_To_Uint(P25), Uint_3));
  EXPECT_TRUE(UI_Eq(UR_To_Uint(M25), Uint_Minus_3));
  EXPECT_TRUE(UI_Eq(UR_To_Uint(P24), Uint_2));
  EXPECT_TRUE(UI_Eq(UR_To_Uint(M24), Uint_Minus_2));
  EXPECT_TRUE(UI_Eq(UR_Floor(M25), Uint_Minus_3));
  EXPECT_TRUE(UI_Eq(UR_Ceiling(M25), Uint_Minus_2));
  EXPECT_TRUE(UI_Eq(UR_Floor(P25), Uint_2));
  EXPECT_TRUE(UI_Eq(UR_Ceiling(P25), Uint_3));
  EXPECT_TRUE(UI_Eq(UR_Trunc(M25), Uint_Minus_2));
  EXPECT_TRUE(UI_Eq(UR_Trunc(P25), Uint_2));
  EXPECT_TRUE(UI_Eq(UR_Floor(UR_10), Uint_10));
  // There is no constant for -10 in use here; the id just below that of -9 stands for it.
  EXPECT_TRUE(UI_Eq(UR_Ceiling(UR_Negate(UR_10)), Uint_Minus_9 - 1));
  EXPECT_TRUE(UI_Eq(UR_Trunc(UR_Tenth), Uint_0));
  EXPECT_TRUE(UI_Eq(UR_Ceiling(UR_Tenth), Uint_1));
}

TEST_F(UrealpTest, ComparisonsAcrossMagnitudes) {
  const Ureal Tiny = Make({1, 300, 10, false}), Huge = Make({1, -300, 10, false});
  // The mark has to be taken after both operands exist and before the first comparison. Otherwise
  // the integers made by Make would count as growth of the table.
  const Uintp::Save_Mark Before = Uintp::Mark();
  EXPECT_TRUE(UR_Lt(Tiny, Huge));
  EXPECT_FALSE(UR_Lt(Huge, Tiny));
  EXPECT_TRUE(UR_Ne(Tiny, Huge));
  // Decided by the exponent bounds: no large power was computed.
  EXPECT_EQ(Uintp::Mark().Save_Uint, Before.Save_Uint);
  // Negation reverses the order, so here the larger magnitude is the smaller value. This line
  // comes after the check of the mark because it is not part of what that check covers.
  EXPECT_TRUE(UR_Lt(UR_Negate(Huge), UR_Negate(Tiny)));

  // Equal values in different forms.
  EXPECT_TRUE(UR_Eq(Make({1, 2, 2, false}), Make({25, 2, 10, false})));
  // One quarter as 1 / 2 ** 2 and as the unreduced fraction 2/8. Equality goes by value, not by
  // stored form.
  EXPECT_TRUE(UR_Eq(Make({1, 2, 2, false}), Make({2, 8, 0, false})));
  // 3 * 2 ** 2 and 12 * 16 ** 0 are both 12.
  EXPECT_TRUE(UR_Eq(Make({3, -2, 2, false}), Make({12, 0, 16, false})));
  EXPECT_FALSE(UR_Lt(Make({3, -2, 2, false}), Make({12, 0, 16, false})));
  // Neighbouring exponents of one base: the larger denominator exponent means the smaller positive
  // value, 2 ** -30 < 2 ** -29. With the sign set the order turns round.
  EXPECT_TRUE(UR_Lt(Make({1, 30, 2, false}), Make({1, 29, 2, false})));
  EXPECT_TRUE(UR_Lt(Make({1, 29, 2, true}), Make({1, 30, 2, true})));
  EXPECT_TRUE(UR_Ne(Make({1, 29, 2, true}), Make({1, 29, 2, false})));
  // No_Ureal may be compared for equality: it equals itself and differs from a real zero.
  EXPECT_TRUE(UR_Eq(No_Ureal, No_Ureal));
  EXPECT_TRUE(UR_Ne(No_Ureal, UR_0));
  // The operands have the same value, and the check is on ids: the left one is returned.
  EXPECT_EQ(UR_Max(UR_1, Make({1, 1, 0, false})), UR_1);
  EXPECT_EQ(UR_Min(UR_Half, UR_Tenth), UR_Tenth);
}

TEST_F(UrealpTest, MarkAndRelease) {
  const Urealp::Save_Mark M = Urealp::Mark();
  const Ureal A = UR_Mul(UR_Half, UR_Tenth);
  // Normalizing A leaves a cached result for its id. The value is 1/20, so the cached numerator is
  // 1.
  Norm_Num(A);  // cached
  Urealp::Release(M);
  EXPECT_EQ(Ureals.Last(), M);
  const Ureal B = UR_From_Components(Uint_7, Uint_1);
  EXPECT_EQ(B, A);  // the id is reused ...
  // B has the id of A but the value 7. A cache entry surviving the release would give the
  // numerator 1 here.
  EXPECT_TRUE(UI_Eq(Norm_Num(B), Uint_7));  // ... and the cache does not lie
  EXPECT_THROW(UR_Div(UR_1, UR_0), Types::Assert_Failure);
}

}  // namespace

namespace {

// The universal integers and reals survive a trip through a tree file.
TEST_F(UrealpTest, TreeRoundTrip) {
  // Thirty digits lie far outside the range of Int, so the value depends on digits kept in the
  // integer tables and not on the id alone.
  const Uint Big = Parse("123456789012345678901234567890");
  // The result is not needed; the call fills the cache of powers of ten up to 5, which is state
  // that the tree file must carry too.
  UI_Expon(Uint_10, Uint_5);
  const Ureal R = UR_From_Components(Big, Uint_7, 10, true);

  // mkstemp overwrites the six X characters in place, so the name must be in a writable string.
  // Name then holds the real path for the later unlink.
  std::string Name = std::string(ZORV_TEST_BINARY_DIR) + "/urealp_treeXXXXXX";
  const int Fd = mkstemp(Name.data());
  ASSERT_GE(Fd, 0);
  Tree_Io::Tree_Write_Initialize(Fd);
  // The reals refer to universal integers, and both tables go into the same stream. Reading below
  // must follow the same order, integers first.
  Uintp::Tree_Write();
  Urealp::Tree_Write();
  Tree_Io::Tree_Write_Terminate();
  Output::Set_Standard_Output();  // the tree writer switched it

  // Resets both tables and then adds a different large integer. The old contents are gone, so the
  // checks at the end can succeed only through what Tree_Read restores.
  Uintp::Initialize();
  Urealp::Initialize();
  Parse("999999999999999999999999999999999");
  // Writing left the file position at the end; the same descriptor is read from the start.
  lseek(Fd, 0, SEEK_SET);
  Tree_Io::Tree_Read_Initialize(Fd);
  Uintp::Tree_Read();
  Urealp::Tree_Read();
  Tree_Io::Tree_Read_Terminate();
  close(Fd);
  unlink(Name.c_str());

  // R is still the id from before the reset, which the restored table must resolve again. Big has
  // 30 digits and is divided by 10 ** 7, so the first digit stands at 10 ** (29 - 7) = 10 ** 22.
  EXPECT_EQ(Written(R), "-1.23456789012345678901234567890E22");
  // Parse builds the number anew, so a restored value is compared with a fresh one.
  EXPECT_TRUE(UI_Eq(Big, Parse("123456789012345678901234567890")));
  EXPECT_EQ(UI_Power_10_Set, 5);
  EXPECT_EQ(Written(UR_2_M_128), "2#1.0#E-128");
  EXPECT_EQ(Written(UR_Tenth), "0.1");
  EXPECT_TRUE(UI_Is_In_Int_Range(Uint_1));
}

}  // namespace
