// Controlling expressions of #if and #elif, and the classification and
// interpretation of numeric literals.
//
// Values are cpp_num: two 64-bit halves kept trimmed to the reader's
// precision (at most 128 bits). Every operation works on unsigned halves
// and shifts only by counts below 64, so no input can make the arithmetic
// itself misbehave; overflow is computed and reported instead.

#include <bit>
#include <cstdlib>
#include <initializer_list>

#include "preproc/internal.hpp"
#include "util/internal_check.hpp"

// Evaluates the condition of an #if or #elif and turns the spelling of a numeric literal into
// flags and then a value. _cpp_parse_expr reads tokens and keeps a stack of op entries, each
// pairing an operator with the operand to its right; reduce collapses the upper entries whenever
// an incoming operator binds less tightly. Operands come from eval_token, which runs
// cpp_classify_number first and passes its flags to cpp_interpret_integer, so the two must agree
// on radix and suffix. The parser and reduce share pfile->state.skip_eval, a count of enclosing
// subexpressions whose value cannot matter; both must raise and lower it under matching
// conditions. The num_ helpers expect operands already trimmed to the precision and return trimmed
// results.
struct op {
  const cpp_token *token;  // the operator's token
  cpp_num value;           // the operand to its right once known
  source_location loc;     // location of the operator (or of the value at the bottom)
  int op;                  // a cpp_ttype, or CPP_UPLUS / CPP_UMINUS
};

namespace {

constexpr std::size_t PART_PRECISION = 64;
constexpr std::size_t MAX_PRECISION = 2 * PART_PRECISION;
constexpr std::size_t BITS_PER_CPPCHAR_T = 32;
// Unary plus and minus share their tokens with the binary forms, so they get codes just past the
// last lexed operator. These codes also index the last two rows of optab.
constexpr int CPP_UPLUS = CPP_LAST_CPP_OP + 1;
constexpr int CPP_UMINUS = CPP_LAST_CPP_OP + 2;

bool is_digit(unsigned c) { return c >= '0' && c <= '9'; }
bool is_xdigit(unsigned c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The caller must have checked that c is a hex digit; any other character gives a meaningless
// number.
unsigned digit_value(unsigned c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// The precision the arithmetic works with: the option, kept inside what two
// halves hold even when a client never had its options checked.
std::size_t num_precision(cpp_reader *pfile) {
  std::size_t p = CPP_OPTION(pfile, precision);
  // At least one bit is needed because the sign tests shift by precision - 1, which would wrap
  // around for zero.
  if (p == 0) return 1;
  return p > MAX_PRECISION ? MAX_PRECISION : p;
}

cpp_num num_zero() { return cpp_num{0, 0, false, false}; }
bool num_zerop(cpp_num n) { return n.high == 0 && n.low == 0; }
bool num_eq(cpp_num a, cpp_num b) { return a.high == b.high && a.low == b.low; }

// The bits above the precision cleared.
cpp_num num_trim(cpp_num num, std::size_t precision) {
  if (precision > PART_PRECISION) {
    precision -= PART_PRECISION;
    // A full-width half is left alone, since shifting by 64 is undefined. At precision 72, the
    // count becomes 8 and the high half is masked with 0xff.
    if (precision < PART_PRECISION) num.high &= ((cpp_num_part)1 << precision) - 1;
  } else {
    if (precision < PART_PRECISION) num.low &= ((cpp_num_part)1 << precision) - 1;
    // A narrow value lives wholly in the low half, so the high half must be zero for num_eq and
    // num_zerop to work.
    num.high = 0;
  }
  return num;
}

// Whether the sign bit (bit precision - 1) is clear.
bool num_positive(cpp_num num, std::size_t precision) {
  if (precision > PART_PRECISION) return (num.high & ((cpp_num_part)1 << (precision - PART_PRECISION - 1))) == 0;
  return (num.low & ((cpp_num_part)1 << (precision - 1))) == 0;
}

// Two's complement negation: invert both halves, add one, and carry into the high half when the
// low half wraps to zero. The caller's unsignedp is kept.
cpp_num num_negate(cpp_num num, std::size_t precision) {
  cpp_num copy = num;
  num.high = ~num.high;
  num.low = ~num.low;
  if (++num.low == 0) num.high++;
  num = num_trim(num, precision);
  // Apart from zero, only the most negative value is its own negation. At 8 bits, 0x80 inverts and
  // increments back to 0x80, so a signed operand is marked as overflowed.
  num.overflow = !num.unsignedp && num_eq(num, copy) && !num_zerop(num);
  return num;
}

bool num_greater_eq(cpp_num pa, cpp_num pb, std::size_t precision) {
  // One unsigned operand makes the whole comparison unsigned, so the sign is looked at only when
  // both are signed. With differing signs the non-negative one is greater.
  if (!pa.unsignedp && !pb.unsignedp) {
    bool pa_pos = num_positive(pa, precision);
    if (pa_pos != num_positive(pb, precision)) return pa_pos;
  }
  // Trimmed two's complement values of equal sign order the same way as their bit patterns: at 8
  // bits, -1 is 0xff and -2 is 0xfe.
  return pa.high > pb.high || (pa.high == pb.high && pa.low >= pb.low);
}

// An arithmetic shift for negative signed values and a logical one otherwise. At 8 bits, 0x80
// shifted by 1 is first extended to ...ff80, becomes ...ffc0, and is trimmed to 0xc0, which is
// -64.
cpp_num num_rshift(cpp_num num, std::size_t precision, std::size_t n) {
  cpp_num_part sign_mask = (num.unsignedp || num_positive(num, precision)) ? 0 : ~(cpp_num_part)0;
  // Every original bit is shifted out, leaving zero or all sign bits; the trim below cuts the
  // latter down to -1 in this precision.
  if (n >= precision) {
    num.high = num.low = sign_mask;
  } else {
    // Sign-extend to the full two halves first.
    if (precision < PART_PRECISION) {
      num.high = sign_mask;
      num.low |= sign_mask << precision;
    } else if (precision < MAX_PRECISION) {
      num.high |= sign_mask << (precision - PART_PRECISION);
    }
    // Moving a whole half first brings n below 64, which the remaining shifts require.
    if (n >= PART_PRECISION) {
      n -= PART_PRECISION;
      num.low = num.high;
      num.high = sign_mask;
    }
    // With n at zero the complementary shift would be by 64, which is undefined.
    if (n) {
      num.low = (num.low >> n) | (num.high << (PART_PRECISION - n));
      num.high = (num.high >> n) | (sign_mask << (PART_PRECISION - n));
    }
  }
  num = num_trim(num, precision);
  num.overflow = false;
  return num;
}

cpp_num num_lshift(cpp_num num, std::size_t precision, std::size_t n) {
  if (n >= precision) {
    // Shifting everything out loses information unless the value was zero, and only signed
    // arithmetic reports that.
    num.overflow = !num.unsignedp && !num_zerop(num);
    num.high = num.low = 0;
    return num;
  }
  cpp_num orig = num;
  std::size_t m = n;
  if (m >= PART_PRECISION) {
    m -= PART_PRECISION;
    num.high = num.low;
    num.low = 0;
  }
  if (m) {
    num.high = (num.high << m) | (num.low >> (PART_PRECISION - m));
    num.low <<= m;
  }
  num = num_trim(num, precision);
  // Signed overflow is found by shifting back and comparing with the original. At 8 bits, 0x40 <<
  // 1 is 0x80, which shifts back to 0xc0 and so overflowed; 0xff << 1 is 0xfe, which shifts back
  // to 0xff and did not. The signedness has to be intact here, as num_rshift depends on it.
  if (num.unsignedp)
    num.overflow = false;
  else
    num.overflow = !num_eq(orig, num_rshift(num, precision, n));
  return num;
}

// Addition and subtraction with the signed overflow rule.
cpp_num num_add_sub(cpp_num lhs, cpp_num rhs, bool subtract, std::size_t precision) {
  cpp_num result;
  if (subtract) {
    result.low = lhs.low - rhs.low;
    result.high = lhs.high - rhs.high;
    // An unsigned difference larger than the left side means the low half borrowed from the high
    // one.
    if (result.low > lhs.low) result.high--;
  } else {
    result.low = lhs.low + rhs.low;
    result.high = lhs.high + rhs.high;
    // An unsigned sum smaller than either addend means the low half carried.
    if (result.low < lhs.low) result.high++;
  }
  result.unsignedp = lhs.unsignedp || rhs.unsignedp;
  result.overflow = false;
  result = num_trim(result, precision);
  // Addition overflows when both operands have one sign and the result has the other; subtraction
  // when the operands differ in sign and the result differs from the left one. At 8 bits, 100 +
  // 100 gives 0xc8, which reads as negative, so it overflowed. Unsigned results simply wrap.
  if (!result.unsignedp) {
    bool lhsp = num_positive(lhs, precision);
    if (subtract)
      result.overflow = lhsp != num_positive(rhs, precision) && lhsp != num_positive(result, precision);
    else
      result.overflow = lhsp == num_positive(rhs, precision) && lhsp != num_positive(result, precision);
  }
  return result;
}

// The 128-bit product of two halves, computed in 32-bit pieces.
cpp_num num_part_mul(cpp_num_part lhs, cpp_num_part rhs) {
  const cpp_num_part mask = 0xffffffffu;
  cpp_num_part ll = lhs & mask, lh = lhs >> 32, rl = rhs & mask, rh = rhs >> 32;
  cpp_num result;
  result.low = ll * rl;
  result.high = lh * rh;
  result.unsignedp = true;
  result.overflow = false;
  // Both mixed products have a weight of 2^32. The lower 32 bits of each land in the upper part of
  // result.low, and the rest goes to result.high.
  const cpp_num_part middle[2] = {ll * rh, lh * rl};
  for (cpp_num_part m : middle) {
    cpp_num_part before = result.low;
    result.low += (m & mask) << 32;
    result.high += m >> 32;
    // The comparison catches a carry out of the low half; it has to run after each addition,
    // because both can carry.
    if (result.low < before) result.high++;
  }
  return result;
}

// Multiplies magnitudes and puts the sign back afterwards. The most negative value stays unchanged
// under num_negate, but its bit pattern read as unsigned is the right magnitude, so it needs no
// special case.
cpp_num num_mul(cpp_num lhs, cpp_num rhs, std::size_t precision) {
  bool unsignedp = lhs.unsignedp || rhs.unsignedp;
  bool negate = false;
  if (!unsignedp) {
    if (!num_positive(lhs, precision)) negate = !negate, lhs = num_negate(lhs, precision);
    if (!num_positive(rhs, precision)) negate = !negate, rhs = num_negate(rhs, precision);
  }
  // The product of the two high halves has a weight of 2^128, so it cannot fit when both are
  // non-zero.
  bool overflow = lhs.high && rhs.high;
  cpp_num result = num_part_mul(lhs.low, rhs.low);
  // Each cross product has a weight of 2^64. Its low half adds to result.high, while anything in
  // its high half, or a carry from the addition, is beyond 128 bits.
  for (cpp_num cross : {num_part_mul(lhs.high, rhs.low), num_part_mul(lhs.low, rhs.high)}) {
    cpp_num_part before = result.high;
    result.high += cross.low;
    if (cross.high || result.high < before) overflow = true;
  }
  cpp_num full = result;
  result = num_trim(result, precision);
  // Bits cut off by the trim did not fit the precision, even if they fit in the two halves.
  if (!num_eq(result, full)) overflow = true;
  if (negate) result = num_negate(result, precision);
  result.unsignedp = unsignedp;
  // The sign of a non-zero result must match the expected one. At 8 bits, 16 * 8 gives 0x80,
  // negative where a positive was due, so it overflowed; -16 * 8 gives the same bits, which is the
  // correct -128.
  if (unsignedp)
    result.overflow = false;
  else
    result.overflow =
        overflow || (num_positive(result, precision) != !negate && !num_zerop(result));
  return result;
}

// Trimmed operands give a trimmed result for all three operations, so no precision is needed.
cpp_num num_bitwise_op(cpp_num lhs, cpp_num rhs, int code) {
  lhs.overflow = false;
  lhs.unsignedp = lhs.unsignedp || rhs.unsignedp;
  if (code == CPP_AND) {
    lhs.low &= rhs.low;
    lhs.high &= rhs.high;
  } else if (code == CPP_OR) {
    lhs.low |= rhs.low;
    lhs.high |= rhs.high;
  } else {
    lhs.low ^= rhs.low;
    lhs.high ^= rhs.high;
  }
  return lhs;
}

// Comparisons and logical operators yield a signed 0 or 1, whatever the signedness of their
// operands.
cpp_num num_truth(bool value) { return cpp_num{0, value ? 1u : 0u, false, false}; }

cpp_num num_inequality_op(cpp_num lhs, cpp_num rhs, int code, std::size_t precision) {
  // All four comparisons are derived from "greater or equal" and equality, which keeps the signed
  // and unsigned rules in num_greater_eq alone.
  bool gte = num_greater_eq(lhs, rhs, precision);
  bool value;
  if (code == CPP_GREATER_EQ)
    value = gte;
  else if (code == CPP_LESS)
    value = !gte;
  else if (code == CPP_GREATER)
    value = gte && !num_eq(lhs, rhs);
  else
    value = !gte || num_eq(lhs, rhs);
  return num_truth(value);
}

}  // namespace

// Division and remainder; a zero divisor is reported (unless the operand
// cannot matter) and gives the left value.
static cpp_num num_div_op(cpp_reader *pfile, cpp_num lhs, cpp_num rhs, int code, source_location location) {
  std::size_t precision = num_precision(pfile);
  bool unsignedp = lhs.unsignedp || rhs.unsignedp;
  bool negate = false, lhs_neg = false;
  // The left side is about to be replaced by its magnitude, so the value returned for a zero
  // divisor is saved first.
  cpp_num orig_lhs = lhs;
  if (!unsignedp) {
    if (!num_positive(lhs, precision)) negate = !negate, lhs_neg = true, lhs = num_negate(lhs, precision);
    if (!num_positive(rhs, precision)) negate = !negate, rhs = num_negate(rhs, precision);
  }
  // This must come before the search for the highest set bit, which a zero divisor does not have.
  // With skip_eval set, as in "0 && 1 / 0", no error is given.
  if (num_zerop(rhs)) {
    if (!pfile->state.skip_eval) cpp_error_with_line(pfile, CPP_DL_ERROR, location, 0, "division by zero in #if");
    return orig_lhs;
  }

  // Line up the divisor's highest set bit with the sign bit, then subtract
  // it wherever it fits, one quotient bit per step.
  std::size_t top = rhs.high ? MAX_PRECISION - 1 - (std::size_t)std::countl_zero(rhs.high)
                             : PART_PRECISION - 1 - (std::size_t)std::countl_zero(rhs.low);
  if (top >= precision) top = precision - 1;  // operands are trimmed; kept for safety
  std::size_t i = precision - 1 - top;
  // Both magnitudes may now have the top bit set, and the signed rules would take it for a sign:
  // comparison would go wrong and the right shift would drag ones in.
  lhs.unsignedp = rhs.unsignedp = true;
  rhs = num_lshift(rhs, precision, i);
  cpp_num result = num_zero();
  // Schoolbook binary division that leaves the remainder in lhs. At 8 bits, 13 / 3 starts with i =
  // 6 and rhs = 192; nothing fits until i = 2 and rhs = 12, which leaves 1 and sets quotient bit
  // 2. Neither 6 nor 3 fits after that, so the result is 4 with remainder 1.
  for (;;) {
    if (num_greater_eq(lhs, rhs, precision)) {
      lhs = num_add_sub(lhs, rhs, true, precision);
      if (i >= PART_PRECISION)
        result.high |= (cpp_num_part)1 << (i - PART_PRECISION);
      else
        result.low |= (cpp_num_part)1 << i;
    }
    // The test comes before the decrement takes effect, so bit 0 is still handled and the unsigned
    // wrap of i is not used.
    if (i-- == 0) break;
    rhs = num_rshift(rhs, precision, 1);
  }

  if (code == CPP_DIV) {
    result.unsignedp = unsignedp;
    result.overflow = false;
    if (!unsignedp) {
      if (negate) result = num_negate(result, precision);
      // The one signed quotient out of range is the most negative value divided by -1. At 8 bits
      // it comes out as 0x80 with no negation due, so the sign test marks it.
      result.overflow = num_positive(result, precision) != !negate && !num_zerop(result);
    }
    return result;
  }
  // The signedness must be restored before the negation, and the overflow flag cleared after it,
  // because num_negate derives that flag itself.
  lhs.unsignedp = unsignedp;
  lhs.overflow = false;
  // The remainder takes the sign of the left operand, whatever the divisor's sign: -7 % 3 and -7 %
  // -3 both give -1.
  if (lhs_neg) lhs = num_negate(lhs, precision);
  lhs.overflow = false;
  return lhs;
}

static cpp_num num_unary_op(cpp_reader *pfile, cpp_num num, int code) {
  std::size_t precision = num_precision(pfile);
  switch (code) {
  case CPP_UPLUS:
    if (CPP_WTRADITIONAL(pfile) && !pfile->state.skip_eval)
      cpp_warning(pfile, CPP_W_TRADITIONAL, "traditional C rejects the unary plus operator");
    num.overflow = false;
    break;
  case CPP_UMINUS:
    // The overflow flag set by num_negate is passed on; reduce reports it.
    num = num_negate(num, precision);
    break;
  case CPP_COMPL:
    num.high = ~num.high;
    num.low = ~num.low;
    num = num_trim(num, precision);
    num.overflow = false;
    break;
  default:  // CPP_NOT
    num = num_truth(num_zerop(num));
    break;
  }
  return num;
}

static cpp_num num_binary_op(cpp_reader *pfile, cpp_num lhs, cpp_num rhs, int code) {
  std::size_t precision = num_precision(pfile);
  switch (code) {
  case CPP_LSHIFT:
  case CPP_RSHIFT: {
    // A negative signed count shifts the other way by its magnitude, so 8 << -1 becomes 8 >> 1,
    // which is 4.
    if (!rhs.unsignedp && !num_positive(rhs, precision)) {
      code = code == CPP_LSHIFT ? CPP_RSHIFT : CPP_LSHIFT;
      rhs = num_negate(rhs, precision);
    }
    // A count with a non-zero high half (or the most negative value, whose
    // negation is itself) is beyond any precision.
    std::size_t n = rhs.high ? ~(std::size_t)0 : (std::size_t)rhs.low;
    if (code == CPP_LSHIFT) return num_lshift(lhs, precision, n);
    return num_rshift(lhs, precision, n);
  }
  case CPP_MINUS:
  case CPP_PLUS:
    return num_add_sub(lhs, rhs, code == CPP_MINUS, precision);
  default:  // CPP_COMMA
    // In C99 mode a comma in an operand that is not evaluated passes without comment; in earlier
    // modes pedantic diagnoses it either way.
    if (CPP_PEDANTIC(pfile) && (!CPP_OPTION(pfile, c99) || !pfile->state.skip_eval))
      cpp_pedwarning(pfile, CPP_W_PEDANTIC, "comma operator in operand of #if");
    return rhs;
  }
}

// ---------------------------------------------------------------------------
// Numbers.

static unsigned int interpret_int_suffix(cpp_reader *pfile, const unsigned char *s, std::size_t len) {
  // The suffix is scanned from its end and letters are only counted, so "ul" and "LLU" are both
  // accepted. Zero means the suffix is invalid; an empty suffix is valid and gives NUM_SMALL.
  std::size_t u = 0, l = 0, i = 0;
  while (len--) {
    switch (s[len]) {
    case 'u':
    case 'U':
      u++;
      break;
    case 'i':
    case 'I':
    case 'j':
    case 'J':
      if (!CPP_OPTION(pfile, ext_numeric_literals)) return 0;
      i++;
      break;
    case 'l':
    case 'L':
      l++;
      // Two l's must be adjacent and of the same case.
      if (l == 2 && s[len] != s[len + 1]) return 0;
      break;
    default:
      return 0;
    }
  }
  if (l > 2 || u > 1 || i > 1) return 0;
  return (i ? NUM_IMAGINARY : 0) | (u ? NUM_UNSIGNED : 0) |
         (l == 0 ? NUM_SMALL : l == 1 ? NUM_MEDIUM : NUM_LARGE);
}

static unsigned int interpret_float_suffix(cpp_reader *pfile, const unsigned char *s, std::size_t len) {
  // Decimal floating suffixes: two characters of one case.
  if (len == 2 && (s[0] == 'd' || s[0] == 'D')) {
    bool upper = s[0] == 'D';
    unsigned int width = 0;
    switch (s[1]) {
    case 'f':
    case 'F':
      width = NUM_SMALL;
      break;
    case 'd':
    case 'D':
      width = NUM_MEDIUM;
      break;
    case 'l':
    case 'L':
      width = NUM_LARGE;
      break;
    default:
      break;
    }
    if (width) {
      bool second_upper = s[1] >= 'A' && s[1] <= 'Z';
      return upper == second_upper ? NUM_DFLOAT | width : 0;
    }
  }

  // Fixed-point suffixes: [u] [h | l | ll] then k or r.
  if (CPP_OPTION(pfile, ext_numeric_literals) && len != 0) {
    unsigned int flags = 0;
    switch (s[len - 1]) {
    case 'k':
    case 'K':
      flags = NUM_ACCUM;
      break;
    case 'r':
    case 'R':
      flags = NUM_FRACT;
      break;
    default:
      break;
    }
    if (flags) {
      std::size_t n = len - 1;
      const unsigned char *p = s;
      if (n == 0) return flags;
      if (*p == 'u' || *p == 'U') {
        flags |= NUM_UNSIGNED;
        p++;
        n--;
        if (n == 0) return flags;
      }
      if (n == 1 && (*p == 'h' || *p == 'H')) return flags | NUM_SMALL;
      if (n == 1 && (*p == 'l' || *p == 'L')) return flags | NUM_MEDIUM;
      if (n == 2 && ((p[0] == 'l' && p[1] == 'l') || (p[0] == 'L' && p[1] == 'L'))) return flags | NUM_LARGE;
      return 0;
    }
  }

  // Ordinary suffixes: letters in any order and case.
  unsigned f = 0, d = 0, l = 0, w = 0, q = 0, i = 0;
  unsigned fn_bits = 0;
  bool fnx = false;
  while (len--) {
    switch (*s++) {
    case 'f':
    case 'F':
      f++;
      // s has already moved past the f and len no longer counts it, so s[0] is the following
      // character. In C++ the digits are not consumed and make the loop reject the suffix.
      if (len > 0 && !CPP_OPTION(pfile, cplusplus) && s[0] >= '1' && s[0] <= '9') {
        fn_bits = 0;
        // Stopping once the limit is reached keeps fn_bits from wrapping on a long digit run. A
        // value that steps over the limit is refused after the loop.
        while (len > 0 && is_digit(s[0]) && fn_bits < NUM_FLOATN_MAX) {
          fn_bits = fn_bits * 10 + (s[0] - '0');
          len--;
          s++;
        }
        if (len > 0 && s[0] == 'x') {
          fnx = true;
          len--;
          s++;
        }
      }
      break;
    case 'd':
    case 'D':
      d++;
      break;
    case 'l':
    case 'L':
      l++;
      break;
    case 'w':
    case 'W':
      w++;
      break;
    case 'q':
    case 'Q':
      q++;
      break;
    case 'i':
    case 'I':
    case 'j':
    case 'J':
      i++;
      break;
    default:
      return 0;
    }
  }
  // At most one width letter and one imaginary letter may appear, in either order: "fi" and "if"
  // pass, "ff" and "ld" do not.
  if (f + d + l + w + q > 1 || i > 1) return 0;
  if (fn_bits > NUM_FLOATN_MAX) return 0;
  // With an x the width must be 32, 64 or 128. Without it, 16 and multiples of 32 other than 96
  // are allowed, so "f32" passes and "f48" does not.
  if (fnx && fn_bits != 32 && fn_bits != 64 && fn_bits != 128) return 0;
  if (fn_bits && !fnx && fn_bits != 16 && (fn_bits % 32 != 0 || fn_bits == 96)) return 0;
  if ((w || q || i) && !CPP_OPTION(pfile, ext_numeric_literals)) return 0;

  unsigned int kind;
  // For the f forms with a width, the number itself is stored in the flags above NUM_FLOATN_SHIFT,
  // for example 32 for "f32".
  if (f)
    kind = fn_bits ? ((fnx ? NUM_FLOATNX : NUM_FLOATN) | (fn_bits << NUM_FLOATN_SHIFT)) : NUM_SMALL;
  else if (d)
    kind = NUM_MEDIUM;
  else if (l)
    kind = NUM_LARGE;
  else if (w)
    kind = NUM_MD_W;
  else if (q)
    kind = NUM_MD_Q;
  else
    kind = NUM_DEFAULT;
  return kind | (i ? NUM_IMAGINARY : 0);
}

unsigned int cpp_interpret_int_suffix(cpp_reader *pfile, const char *s, std::size_t len) {
  return interpret_int_suffix(pfile, (const unsigned char *)s, len);
}

unsigned int cpp_interpret_float_suffix(cpp_reader *pfile, const char *s, std::size_t len) {
  return interpret_float_suffix(pfile, (const unsigned char *)s, len);
}

// Validates the whole spelling of a number and describes it as a combination of category, width,
// radix and modifier flags. Syntax errors are reported here and give NUM_INVALID, so callers need
// not report them again. For a user-defined literal, ud_suffix, if not null, receives a pointer
// into the token's own text.
unsigned int cpp_classify_number(cpp_reader *pfile, const cpp_token *token, const char **ud_suffix,
                                 source_location virtual_location) {
  const unsigned char *str = token->val.str.text;
  const unsigned char *const limit = str + token->val.str.len;
  enum { NOT_FLOAT = 0, AFTER_POINT, AFTER_EXPON } float_flag = NOT_FLOAT;
  unsigned int max_digit = 0, result = 0, radix = 10;
  bool seen_digit = false, seen_digit_sep = false;
  const bool seps = CPP_OPTION(pfile, digit_separators) != 0;
  // Yields 0 at or beyond the end, so the lookahead below may go past the last character without
  // reading outside the token.
  auto at = [limit](const unsigned char *p) -> unsigned { return p < limit ? *p : 0u; };
  auto is_sep = [seps](unsigned c) { return seps && c == '\''; };

#define SYNTAX_ERROR(...)                                                                \
  do {                                                                                   \
    cpp_error_with_line(pfile, CPP_DL_ERROR, virtual_location, 0, __VA_ARGS__);          \
    return NUM_INVALID;                                                                \
  } while (0)

  if (ud_suffix) *ud_suffix = nullptr;

  if (token->val.str.len == 1) return NUM_INTEGER | NUM_SMALL | NUM_DECIMAL;

  if (at(str) == '0') {
    // A leading 0 only suggests octal: a decimal point or exponent later turns the radix into 10.
    radix = 8;
    str++;
    unsigned c = at(str), next = at(str + 1);
    // A prefix counts only if something usable follows. In "0b2" the radix stays 8 and "b2" is
    // left over as a suffix.
    if ((c == 'x' || c == 'X') && (next == '.' || is_xdigit(next))) {
      radix = 16;
      str++;
    } else if ((c == 'b' || c == 'B') && (next == '0' || next == '1')) {
      radix = 2;
      str++;
    } else if ((c == 'x' || c == 'X' || c == 'b' || c == 'B') && is_sep(next)) {
      SYNTAX_ERROR("digit separator after base indicator");
    }
  }

  for (;;) {
    unsigned c = at(str);
    if (str >= limit) break;
    str++;
    if (is_digit(c) || (radix == 16 && is_xdigit(c))) {
      seen_digit_sep = false;
      seen_digit = true;
      unsigned v = digit_value(c);
      // Digits too large for the radix are collected rather than refused at once, because the
      // number may turn out to be floating: "09.5" is valid while "09" is not.
      if (v > max_digit) max_digit = v;
    } else if (is_sep(c)) {
      if (seen_digit_sep) SYNTAX_ERROR("adjacent digit separators");
      seen_digit_sep = true;
    } else if (c == '.') {
      if (seen_digit_sep || is_sep(at(str))) SYNTAX_ERROR("digit separator adjacent to decimal point");
      seen_digit_sep = false;
      if (float_flag == NOT_FLOAT)
        float_flag = AFTER_POINT;
      else
        SYNTAX_ERROR("too many decimal points in number");
    } else if ((radix <= 10 && (c == 'e' || c == 'E')) || (radix == 16 && (c == 'p' || c == 'P'))) {
      if (seen_digit_sep || is_sep(at(str))) SYNTAX_ERROR("digit separator adjacent to exponent");
      float_flag = AFTER_EXPON;
      break;
    } else {
      // Gives back the first character that does not belong to the number, so str points at the
      // suffix.
      str--;
      break;
    }
  }
  if (seen_digit_sep && float_flag != AFTER_EXPON) SYNTAX_ERROR("digit separator outside digit sequence");

  // A suffix that only fixed-point constants take turns an integer-looking
  // number into a fixed-point one.
  if (radix != 16 && float_flag == NOT_FLOAT) {
    result = interpret_float_suffix(pfile, str, (std::size_t)(limit - str));
    if (result & (NUM_FRACT | NUM_ACCUM)) {
      result |= NUM_FLOATING;
      if (radix == 8) radix = 10;
      if (CPP_PEDANTIC(pfile))
        cpp_error_with_line(pfile, CPP_DL_PEDWARN, virtual_location, 0, "fixed-point constants are a RUZ extension");
      goto syntax_ok;
    }
    // Drops flags from a suffix read by floating rules, such as "l", so that the integer path
    // interprets it afresh.
    result = 0;
  }

  if (float_flag != NOT_FLOAT && radix == 8) radix = 10;

  // For "08" the radix is still 8 and max_digit is 8, so it is an error. This must follow the
  // switch to radix 10 for floating constants.
  if (max_digit >= radix) {
    if (radix == 2)
      SYNTAX_ERROR("invalid digit \"%c\" in binary constant", '0' + max_digit);
    else
      SYNTAX_ERROR("invalid digit \"%c\" in octal constant", '0' + max_digit);
  }

  if (float_flag != NOT_FLOAT) {
    if (radix == 2) SYNTAX_ERROR("invalid prefix \"0b\" for floating constant");
    if (radix == 16 && !seen_digit) SYNTAX_ERROR("no digits in hexadecimal floating constant");
    if (radix == 16 && CPP_PEDANTIC(pfile) && !CPP_OPTION(pfile, extended_numbers)) {
      if (CPP_OPTION(pfile, cplusplus))
        cpp_error_with_line(pfile, CPP_DL_PEDWARN, virtual_location, 0, "use of C++1z hexadecimal floating constant");
      else
        cpp_error_with_line(pfile, CPP_DL_PEDWARN, virtual_location, 0, "use of C99 hexadecimal floating constant");
    }
    if (float_flag == AFTER_EXPON) {
      if (at(str) == '+' || at(str) == '-') str++;
      if (!is_digit(at(str))) {
        if (is_sep(at(str)))
          SYNTAX_ERROR("digit separator adjacent to exponent");
        else
          SYNTAX_ERROR("exponent has no digits");
      }
      do {
        // A digit is certain on entry. Each round notes whether the character consumed was a
        // separator, so after the loop the flag describes the last one: set for "1e5'" and clear
        // for "1e5".
        seen_digit_sep = is_sep(at(str));
        str++;
      } while (is_digit(at(str)) || is_sep(at(str)));
    } else if (radix == 16) {
      SYNTAX_ERROR("hexadecimal floating constants require an exponent");
    }
    if (seen_digit_sep) SYNTAX_ERROR("digit separator outside digit sequence");

    int suffix_len = (int)(limit - str);
    result = interpret_float_suffix(pfile, str, (std::size_t)suffix_len);
    if (result == 0) {
      // With user literals enabled, an unknown suffix is not an error here. The rest of the
      // spelling is handed to the caller as the literal's own suffix.
      if (CPP_OPTION(pfile, user_literals)) {
        if (ud_suffix) *ud_suffix = (const char *)str;
        result = NUM_LARGE | NUM_USERDEF;
      } else {
        SYNTAX_ERROR("invalid suffix \"%.*s\" on floating constant", suffix_len, (const char *)str);
      }
    }
    if (suffix_len > 0 && CPP_WTRADITIONAL(pfile) && !cpp_sys_macro_p(pfile))
      cpp_warning_with_line(pfile, CPP_W_TRADITIONAL, virtual_location, 0,
                            "traditional C rejects the \"%.*s\" suffix", suffix_len, (const char *)str);
    if (result == NUM_MEDIUM && CPP_PEDANTIC(pfile))
      cpp_error_with_line(pfile, CPP_DL_PEDWARN, virtual_location, 0, "suffix for double constant is a RUZ extension");
    // Decimal floating suffixes make sense only with decimal digits. A leading 0 has already been
    // turned into radix 10, so the remaining case is hexadecimal.
    if ((result & NUM_DFLOAT) && radix != 10)
      SYNTAX_ERROR("invalid suffix \"%.*s\" with hexadecimal floating constant", suffix_len, (const char *)str);
    if ((result & (NUM_FRACT | NUM_ACCUM)) && CPP_PEDANTIC(pfile))
      cpp_error_with_line(pfile, CPP_DL_PEDWARN, virtual_location, 0, "fixed-point constants are a RUZ extension");
    if ((result & NUM_DFLOAT) && CPP_PEDANTIC(pfile))
      cpp_error_with_line(pfile, CPP_DL_PEDWARN, virtual_location, 0, "decimal float constants are a RUZ extension");
    result |= NUM_FLOATING;
  } else {
    int suffix_len = (int)(limit - str);
    result = interpret_int_suffix(pfile, str, (std::size_t)suffix_len);
    if (result == 0) {
      if (CPP_OPTION(pfile, user_literals)) {
        if (ud_suffix) *ud_suffix = (const char *)str;
        result = NUM_UNSIGNED | NUM_LARGE | NUM_USERDEF;
      } else {
        SYNTAX_ERROR("invalid suffix \"%.*s\" on integer constant", suffix_len, (const char *)str);
      }
    }
    bool large = (result & NUM_WIDTH) == NUM_LARGE;
    if (CPP_WTRADITIONAL(pfile) && !cpp_sys_macro_p(pfile)) {
      bool u_or_i = (result & (NUM_UNSIGNED | NUM_IMAGINARY)) != 0;
      bool long_long = large && CPP_OPTION(pfile, cpp_warn_long_long);
      if (u_or_i || long_long)
        cpp_warning_with_line(pfile, long_long ? CPP_W_LONG_LONG : CPP_W_TRADITIONAL, virtual_location, 0,
                              "traditional C rejects the \"%.*s\" suffix", suffix_len, (const char *)str);
    }
    if (large && CPP_OPTION(pfile, cpp_warn_long_long)) {
      const char *message = CPP_OPTION(pfile, cplusplus) ? "use of C++11 long long integer constant"
                                                          : "use of C99 long long integer constant";
      // C99 has the long long type, so there it is only a warning on request; older modes get a
      // pedantic diagnostic.
      if (CPP_OPTION(pfile, c99))
        cpp_warning_with_line(pfile, CPP_W_LONG_LONG, virtual_location, 0, "%s", message);
      else
        cpp_pedwarning_with_line(pfile, CPP_W_LONG_LONG, virtual_location, 0, "%s", message);
    }
    result |= NUM_INTEGER;
  }

syntax_ok:
  if ((result & NUM_IMAGINARY) && CPP_PEDANTIC(pfile))
    cpp_error_with_line(pfile, CPP_DL_PEDWARN, virtual_location, 0, "imaginary constants are a RUZ extension");
  if (radix == 2 && !CPP_OPTION(pfile, binary_constants) && CPP_PEDANTIC(pfile)) {
    if (CPP_OPTION(pfile, cplusplus))
      cpp_error_with_line(pfile, CPP_DL_PEDWARN, virtual_location, 0,
                          "binary constants are a C++14 feature or RUZ extension");
    else
      cpp_error_with_line(pfile, CPP_DL_PEDWARN, virtual_location, 0, "binary constants are a RUZ extension");
  }
  if (radix == 10)
    result |= NUM_DECIMAL;
  else if (radix == 16)
    result |= NUM_HEX;
  else if (radix == 2)
    result |= NUM_BINARY;
  else
    result |= NUM_OCTAL;
  return result;
#undef SYNTAX_ERROR
}

// num * base + digit in double width; overflow when bits leave the two
// halves or the precision.
static cpp_num append_digit(cpp_num num, unsigned digit, unsigned base, std::size_t precision) {
  // A power-of-two base is a pure shift. Base 10 shifts by 3 for the 8x part and adds 2x
  // separately: appending 3 to 12 gives 96 + 24 + 3 = 123.
  unsigned shift = base == 2 ? 1 : base == 16 ? 4 : 3;
  // These are the bits the shift pushes out of the high half. For base 10 the test covers the 2x
  // part too, as it shifts less.
  bool overflow = (num.high >> (PART_PRECISION - shift)) != 0;
  cpp_num result;
  result.high = (num.high << shift) | (num.low >> (PART_PRECISION - shift));
  result.low = num.low << shift;
  result.unsignedp = num.unsignedp;
  cpp_num_part add_high = 0, add_low = 0;
  if (base == 10) {
    // 10 x = 8 x + 2 x
    add_low = num.low << 1;
    add_high = (num.high << 1) | (num.low >> (PART_PRECISION - 1));
  }
  // Carries are gathered in add_high: first from adding the digit to 2x, then from adding that sum
  // to the shifted low half. Both tests must precede the update of result.low.
  if (add_low + digit < add_low) add_high++;
  add_low += digit;
  if (result.low + add_low < result.low) add_high++;
  if (result.high + add_high < result.high) overflow = true;
  result.low += add_low;
  result.high += add_high;
  cpp_num full = result;
  result = num_trim(result, precision);
  // The trim removes bits beyond the precision, and a difference from the untrimmed value shows
  // that some were lost.
  result.overflow = overflow || !num_eq(result, full);
  return result;
}

// Converts a token that cpp_classify_number has accepted, with type being the flags it returned.
// The digits are not validated again, and the loop simply stops at the suffix.
cpp_num cpp_interpret_integer(cpp_reader *pfile, const cpp_token *token, unsigned int type) {
  cpp_num result = num_zero();
  result.unsignedp = (type & NUM_UNSIGNED) != 0;
  const unsigned char *p = token->val.str.text;
  const unsigned char *end = p + token->val.str.len;

  // A single character is its own value and has no prefix to skip; it matters for "0", which would
  // otherwise be handled as octal.
  if (token->val.str.len == 1) {
    result.low = digit_value(p[0]) & 0xf;
    return result;
  }

  std::size_t precision = num_precision(pfile);
  unsigned base = 10;
  if ((type & NUM_RADIX) == NUM_OCTAL) {
    base = 8;
    p++;
  } else if ((type & NUM_RADIX) == NUM_HEX) {
    base = 16;
    p += 2;
  } else if ((type & NUM_RADIX) == NUM_BINARY) {
    base = 2;
    p += 2;
  }
  if (p > end) p = end;

  // Below this bound a digit is added in single width without overflow.
  cpp_num_part all = precision < PART_PRECISION ? ~(cpp_num_part)0 >> (PART_PRECISION - precision) : ~(cpp_num_part)0;
  // At 8 bits and base 10, all is 255 and max is (255 - 9) / 10 + 1 = 25. The largest low value
  // below it is 24, and 24 * 10 + 9 = 249 still fits.
  cpp_num_part max = all >= base - 1 ? (all - (base - 1)) / base + 1 : 0;
  bool overflow = false;
  const bool seps = CPP_OPTION(pfile, digit_separators) != 0;

  for (; p < end; p++) {
    unsigned c = *p;
    if (is_digit(c) || (base == 16 && is_xdigit(c)))
      c = digit_value(c);
    else if (seps && c == '\'')
      continue;
    else
      break;
    if (result.low < max) {
      result.low = result.low * base + c;
    } else {
      result = append_digit(result, c, base, precision);
      overflow |= result.overflow;
      // After the first wide step result.low alone no longer tells the size, as it may be small
      // while the high half is in use or bits were trimmed. A bound of zero keeps all later digits
      // on the wide path.
      max = 0;
    }
  }

  if (overflow && !(type & NUM_USERDEF)) {
    cpp_error(pfile, CPP_DL_PEDWARN, "integer constant is too large for its type");
  } else if (!result.unsignedp && !(CPP_OPTION(pfile, traditional) && pfile->state.in_directive) &&
             !num_positive(result, precision)) {
    // Too big to be signed: it is unsigned. Traditional numbers were always
    // signed, which only directives honour here.
    if (base == 10)
      cpp_error(pfile, CPP_OPTION(pfile, c99) ? CPP_DL_PEDWARN : CPP_DL_WARNING,
                "integer constant is so large that it is unsigned");
    result.unsignedp = true;
  }
  // Overflow of a literal has been dealt with here, and reduce must not report it a second time as
  // an overflow of an operation.
  result.overflow = false;
  return result;
}

cpp_num cpp_num_sign_extend(cpp_num num, std::size_t precision) {
  // Unsigned values need no extension, and at full width there are no bits above the sign to fill.
  if (num.unsignedp || precision == 0 || precision >= MAX_PRECISION) return num;
  // Copies the sign bit into everything above the precision. At 8 bits, a low half of 0x80 becomes
  // ...ff80 and the high half all ones. The result is no longer trimmed, so it does not suit the
  // num_ helpers.
  if (precision > PART_PRECISION) {
    std::size_t p = precision - PART_PRECISION;
    if (num.high & ((cpp_num_part)1 << (p - 1))) num.high |= ~(~(cpp_num_part)0 >> (PART_PRECISION - p));
  } else if (num.low & ((cpp_num_part)1 << (precision - 1))) {
    if (precision < PART_PRECISION) num.low |= ~(~(cpp_num_part)0 >> (PART_PRECISION - precision));
    num.high = ~(cpp_num_part)0;
  }
  return num;
}

// ---------------------------------------------------------------------------
// User-defined literal kinds.

bool cpp_userdef_string_p(cpp_ttype type) { return type >= CPP_STRING_USERDEF && type <= CPP_UTF8STRING_USERDEF; }

// The range test depends on the user-defined character kinds being contiguous in cpp_ttype, with
// these two at the ends.
bool cpp_userdef_char_p(cpp_ttype type) { return type >= CPP_CHAR_USERDEF && type <= CPP_UTF8CHAR_USERDEF; }

// Kinds without a user-defined counterpart, including those already converted, come back
// unchanged; the three conversions below behave alike.
cpp_ttype cpp_userdef_string_add_type(cpp_ttype type) {
  switch (type) {
  case CPP_STRING: return CPP_STRING_USERDEF;
  case CPP_WSTRING: return CPP_WSTRING_USERDEF;
  case CPP_STRING16: return CPP_STRING16_USERDEF;
  case CPP_STRING32: return CPP_STRING32_USERDEF;
  case CPP_UTF8STRING: return CPP_UTF8STRING_USERDEF;
  default: return type;
  }
}

cpp_ttype cpp_userdef_string_remove_type(cpp_ttype type) {
  switch (type) {
  case CPP_STRING_USERDEF: return CPP_STRING;
  case CPP_WSTRING_USERDEF: return CPP_WSTRING;
  case CPP_STRING16_USERDEF: return CPP_STRING16;
  case CPP_STRING32_USERDEF: return CPP_STRING32;
  case CPP_UTF8STRING_USERDEF: return CPP_UTF8STRING;
  default: return type;
  }
}

cpp_ttype cpp_userdef_char_add_type(cpp_ttype type) {
  switch (type) {
  case CPP_CHAR: return CPP_CHAR_USERDEF;
  case CPP_WCHAR: return CPP_WCHAR_USERDEF;
  case CPP_CHAR16: return CPP_CHAR16_USERDEF;
  case CPP_CHAR32: return CPP_CHAR32_USERDEF;
  case CPP_UTF8CHAR: return CPP_UTF8CHAR_USERDEF;
  default: return type;
  }
}

cpp_ttype cpp_userdef_char_remove_type(cpp_ttype type) {
  switch (type) {
  case CPP_CHAR_USERDEF: return CPP_CHAR;
  case CPP_WCHAR_USERDEF: return CPP_WCHAR;
  case CPP_CHAR16_USERDEF: return CPP_CHAR16;
  case CPP_CHAR32_USERDEF: return CPP_CHAR32;
  case CPP_UTF8CHAR_USERDEF: return CPP_UTF8CHAR;
  default: return type;
  }
}

// Finds the text after the closing quote, so L"ab"_x gives "_x". The result points into the
// token's spelling, or to its end when there is no quote or no suffix, and must not be freed.
const char *cpp_get_userdef_suffix(const cpp_token *tok) {
  const unsigned char *text = tok->val.str.text;
  unsigned int len = tok->val.str.len;
  unsigned int i = 0;
  while (i < len && text[i] != '"' && text[i] != '\'') i++;
  if (i == len) return (const char *)text + len;
  unsigned char delim = text[i];
  // The last delimiter is the closing one, since quotes in the body, even escaped ones, come
  // before it. The other quote character is ignored, so "it's"_x still works.
  unsigned int last = i;
  for (unsigned int j = i + 1; j < len; j++)
    if (text[j] == delim) last = j;
  return (const char *)text + last + 1;
}

// ---------------------------------------------------------------------------
// Values of tokens.

// The next token that is not padding.
static const cpp_token *get_nonpadding_token(cpp_reader *pfile) {
  const cpp_token *token;
  do token = cpp_get_token(pfile);
  while (token->type == CPP_PADDING);
  return token;
}

static cpp_num parse_defined(cpp_reader *pfile) {
  cpp_hashnode *node = nullptr;
  // Recorded before the operand is read, because reading can leave a macro's context. Comparing
  // the two later shows whether "defined" or its operand involved a macro expansion.
  cpp_context *initial_context = pfile->context;
  bool paren = false;

  // The operand must arrive as a plain name: expanding it would test the macro's replacement. No
  // path returns before the matching decrement at the end.
  pfile->state.prevent_expansion++;
  const cpp_token *token = get_nonpadding_token(pfile);
  if (token->type == CPP_OPEN_PAREN) {
    paren = true;
    token = get_nonpadding_token(pfile);
  }
  if (token->type == CPP_NAME) {
    node = token->val.node.node;
    if (paren && get_nonpadding_token(pfile)->type != CPP_CLOSE_PAREN) {
      cpp_error(pfile, CPP_DL_ERROR, "missing ')' after \"defined\"");
      // Without a node the result is 0 and none of the bookkeeping below happens.
      node = nullptr;
    }
  } else {
    cpp_error(pfile, CPP_DL_ERROR, "operator \"defined\" requires an identifier");
    if (token->flags & NAMED_OP) {
      // Clearing the flags on a copy makes the second text print the operator's ordinary symbol
      // next to its alternative spelling, leaving the shared token untouched.
      cpp_token plain = *token;
      plain.flags = 0;
      cpp_error(pfile, CPP_DL_ERROR, "(\"%s\" is an alternative token for \"%s\" in C++)",
                (const char *)cpp_token_as_text(pfile, token), (const char *)cpp_token_as_text(pfile, &plain));
    }
  }

  if (node) {
    if ((pfile->context != initial_context || initial_context != &pfile->base_context) &&
        CPP_OPTION(pfile, warn_expansion_to_defined))
      cpp_pedwarning(pfile, CPP_W_EXPANSION_TO_DEFINED, "this use of \"defined\" may not be portable");
    if (cpp_macro_p(node) && !(node->flags & NODE_BUILTIN) && node->value.macro) node->value.macro->used = 1;
    // The flag is set on first use, so the callbacks run once per name. Names that are not macros
    // are reported as well, through used_undef.
    if (!(node->flags & NODE_USED)) {
      node->flags |= NODE_USED;
      if (cpp_macro_p(node)) {
        if ((node->flags & NODE_BUILTIN) && pfile->cb.user_builtin_macro) pfile->cb.user_builtin_macro(pfile, node);
        if (pfile->cb.used_define) pfile->cb.used_define(pfile, pfile->directive_line, node);
      } else if (pfile->cb.used_undef) {
        pfile->cb.used_undef(pfile, pfile->directive_line, node);
      }
    }
    // A "#if !defined X" may be an include guard.
    pfile->mi_ind_cmacro = node;
  }
  pfile->state.prevent_expansion--;

  return num_truth(node && cpp_macro_p(node) && !(node->flags & NODE_CONDITIONAL));
}

static cpp_num parse_has_include(cpp_reader *pfile, include_type type) {
  cpp_num result = num_zero();
  bool paren = false, bracket = false;
  char *fname = nullptr;

  // Covers all tokens read by this operator, and must be lowered again on each path, so errors do
  // not return early.
  pfile->state.in__has_include__++;
  const cpp_token *token = get_nonpadding_token(pfile);
  if (token->type == CPP_OPEN_PAREN) {
    paren = true;
    token = get_nonpadding_token(pfile);
  }
  // The length check keeps the subtraction below from wrapping. The quotes or brackets are dropped
  // by copying from the second character: "a.h" takes five characters with its quotes and gives a
  // name of length 3.
  if ((token->type == CPP_STRING || token->type == CPP_HEADER_NAME) && token->val.str.len >= 2) {
    bracket = token->type == CPP_HEADER_NAME;
    std::size_t len = token->val.str.len - 2;
    fname = (char *)xmalloc(len + 1);
    std::memcpy(fname, token->val.str.text + 1, len);
    fname[len] = '\0';
  } else if (token->type == CPP_LESS) {
    bracket = true;
    fname = _cpp_bracket_include(pfile);
  } else {
    cpp_error(pfile, CPP_DL_ERROR, "operator \"__has_include__\" requires a header string");
  }

  if (fname) {
    if (_cpp_has_header(pfile, fname, bracket ? 1 : 0, type)) result.low = 1;
    // The name is owned here whichever branch produced it, and is released right after the lookup.
    std::free(fname);
  }

  // Nothing is read past the end of the line.
  if (paren && token->type != CPP_EOF && get_nonpadding_token(pfile)->type != CPP_CLOSE_PAREN)
    cpp_error(pfile, CPP_DL_ERROR, "missing ')' after \"__has_include__\"");
  pfile->state.in__has_include__--;
  return result;
}

// Gives the value of one operand. Invalid operands are reported and count as 0, so parsing goes on
// and can find further errors.
static cpp_num eval_token(cpp_reader *pfile, const cpp_token *token, source_location virtual_location) {
  cpp_num result = num_zero();
  unsigned int temp;
  int unsignedp = 0;

  switch (token->type) {
  case CPP_NUMBER:
    temp = cpp_classify_number(pfile, token, nullptr, virtual_location);
    if (temp & NUM_USERDEF) {
      cpp_error_with_line(pfile, CPP_DL_ERROR, virtual_location, 0, "user-defined literal in preprocessor expression");
      break;
    }
    switch (temp & NUM_CATEGORY) {
    case NUM_FLOATING:
      cpp_error_with_line(pfile, CPP_DL_ERROR, virtual_location, 0, "floating constant in preprocessor expression");
      break;
    case NUM_INTEGER:
      if (!(temp & NUM_IMAGINARY)) return cpp_interpret_integer(pfile, token, temp);
      cpp_error_with_line(pfile, CPP_DL_ERROR, virtual_location, 0, "imaginary number in preprocessor expression");
      break;
    // cpp_classify_number returned NUM_INVALID after giving its own message, so the operand
    // quietly becomes 0.
    default:  // already reported
      break;
    }
    break;

  case CPP_WCHAR:
  case CPP_CHAR:
  case CPP_CHAR16:
  case CPP_CHAR32:
  case CPP_UTF8CHAR: {
    cppchar_t cc = cpp_interpret_charconst(pfile, token, &temp, &unsignedp);
    result.low = cc;
    // A negative character is extended from 32 bits through both halves before trimming. For cc =
    // 0xffffffff that fills all 128 bits, and the trim leaves -1 at whatever precision is in use.
    if (!unsignedp && (cppchar_signed_t)cc < 0) {
      result.low |= ~(~(cpp_num_part)0 >> (PART_PRECISION - BITS_PER_CPPCHAR_T));
      result.high = ~(cpp_num_part)0;
    }
    // A character wider than the arithmetic keeps its low bits.
    result = num_trim(result, num_precision(pfile));
    break;
  }

  case CPP_NAME: {
    cpp_hashnode *node = token->val.node.node;
    // These names are operators here, not identifiers, and they read further tokens themselves.
    // The parser therefore sees "defined X" as a single operand.
    if (node == pfile->spec_nodes.n_defined) return parse_defined(pfile);
    if (node == pfile->spec_nodes.n__has_include__) return parse_has_include(pfile, IT_INCLUDE);
    if (node == pfile->spec_nodes.n__has_include_next__) return parse_has_include(pfile, IT_INCLUDE_NEXT);
    if (CPP_OPTION(pfile, cplusplus) && (node == pfile->spec_nodes.n_true || node == pfile->spec_nodes.n_false)) {
      result.low = node == pfile->spec_nodes.n_true;
    } else if (CPP_OPTION(pfile, warn_undef) && !pfile->state.skip_eval) {
      cpp_warning_with_line(pfile, CPP_W_UNDEF, virtual_location, 0, "\"%s\" is not defined, evaluates to 0",
                            (const char *)NODE_NAME(node));
    }
    break;
  }

  case CPP_HASH:
    if (!pfile->state.skipping) {
      if (CPP_PEDANTIC(pfile))
        cpp_error_with_line(pfile, CPP_DL_PEDWARN, virtual_location, 0, "assertions are a RUZ extension");
      else if (CPP_OPTION(pfile, cpp_warn_deprecated))
        cpp_warning_with_line(pfile, CPP_W_DEPRECATED, virtual_location, 0, "assertions are a deprecated extension");
    }
    // Set beforehand, so the operand is 0 if the test stores no answer.
    temp = 0;
    _cpp_test_assertion(pfile, &temp);
    result.low = temp;
    break;

  default:
    ruz_unreachable();
  }

  result.unsignedp = unsignedp != 0;
  return result;
}

// ---------------------------------------------------------------------------
// The operator-precedence parser.

namespace {

// Marks prefix operators and the opening parenthesis, which must stand where a value is expected.
constexpr unsigned char NO_L_OPERAND = 1 << 0;
constexpr unsigned char LEFT_ASSOC = 1 << 1;
// Marks operators whose operands are converted to a common type, where a negative value may become
// a large unsigned one. Shifts and logical operators are left out.
constexpr unsigned char CHECK_PROMOTION = 1 << 2;

// A higher prio binds tighter. An opening parenthesis has 1, below every real operator, so only a
// closing parenthesis or the end of the line can reduce down to it.
struct cpp_operator {
  unsigned char prio;
  unsigned char flags;
};

constexpr unsigned char L = LEFT_ASSOC, LC = LEFT_ASSOC | CHECK_PROMOTION;

// Indexed by operator code, CPP_EQ to CPP_UMINUS.
constexpr cpp_operator optab[] = {
    {0, 0},             // CPP_EQ (never used)
    {16, NO_L_OPERAND}, // CPP_NOT
    {12, LC},           // CPP_GREATER
    {12, LC},           // CPP_LESS
    {14, LC},           // CPP_PLUS
    {14, LC},           // CPP_MINUS
    {15, LC},           // CPP_MULT
    {15, LC},           // CPP_DIV
    {15, LC},           // CPP_MOD
    {9, LC},            // CPP_AND
    {7, LC},            // CPP_OR
    {8, LC},            // CPP_XOR
    {13, L},            // CPP_RSHIFT
    {13, L},            // CPP_LSHIFT
    {16, NO_L_OPERAND}, // CPP_COMPL
    {6, L},             // CPP_AND_AND
    {5, L},             // CPP_OR_OR
    {4, 0},             // CPP_QUERY
    {4, LC},            // CPP_COLON
    {4, L},             // CPP_COMMA
    {1, NO_L_OPERAND},  // CPP_OPEN_PAREN
    {0, 0},             // CPP_CLOSE_PAREN
    {0, 0},             // CPP_EOF
    {11, L},            // CPP_EQ_EQ
    {11, L},            // CPP_NOT_EQ
    {12, LC},           // CPP_GREATER_EQ
    {12, LC},           // CPP_LESS_EQ
    {16, NO_L_OPERAND}, // CPP_UPLUS
    {16, NO_L_OPERAND}, // CPP_UMINUS
};
// The table is indexed directly by operator code, so a change to the enumeration must fail to
// compile here until the rows are brought into line.
static_assert(sizeof optab / sizeof optab[0] == CPP_UMINUS + 1);
static_assert(CPP_UPLUS == 27 && CPP_UMINUS == 28);

}  // namespace

// Warns when exactly one operand is unsigned and the signed one is negative.
static void check_promotion(cpp_reader *pfile, const op *o) {
  if (o->value.unsignedp == o[-1].value.unsignedp) return;
  std::size_t precision = num_precision(pfile);
  // The left operand lies one entry below. In "-1 < 1u" the left side becomes the largest unsigned
  // value and the comparison is false, which is what the warning points to.
  if (o->value.unsignedp) {
    if (!num_positive(o[-1].value, precision))
      cpp_warning_with_line(pfile, CPP_W_NUM_SIGN_CHANGE, o[-1].loc, 0,
                            "the left operand of \"%s\" changes sign when promoted",
                            (const char *)cpp_token_as_text(pfile, o->token));
  } else if (!num_positive(o->value, precision)) {
    cpp_warning_with_line(pfile, CPP_W_NUM_SIGN_CHANGE, o->loc, 0,
                          "the right operand of \"%s\" changes sign when promoted",
                          (const char *)cpp_token_as_text(pfile, o->token));
  }
}

// Applies the operators on the stack that bind tighter than code; the new
// top, or null after an error.
static op *reduce(cpp_reader *pfile, op *top, int code) {
  if (top->op <= CPP_EQ || top->op > CPP_UMINUS) {
  bad_op:
    cpp_error(pfile, CPP_DL_ICE, "impossible operator '%u'", (unsigned)top->op);
    return nullptr;
  }
  // An opening parenthesis completes no operand to its left; its low prio would otherwise collapse
  // pending operators, such as the * in "2 * (3 + 4)", before their right side is known.
  if (code == CPP_OPEN_PAREN) return top;

  // Lowering the priority by one lets a left-associative operator reduce its equals: in "1 - 2 -
  // 3" the second minus compares 13 with 14 and 1 - 2 is done first. The ? keeps its full 4, so a
  // conditional in the third arm nests to the right.
  unsigned prio = optab[code].prio - ((optab[code].flags & LEFT_ASSOC) != 0);
  // The bottom entry holds CPP_EOF with priority 0, which no code can undercut, so the loop cannot
  // run below the stack.
  while (prio < optab[top->op].prio) {
    if (CPP_OPTION(pfile, warn_num_sign_change) && (optab[top->op].flags & CHECK_PROMOTION))
      check_promotion(pfile, top);

    // The right operand is in top and the left one in the entry below, which also receives the
    // result. For "2 + 3", entry 0 holds 2, entry 1 holds + and 3, and afterwards entry 0 holds 5.
    // Prefix operators overwrite a placeholder zero there.
    switch (top->op) {
    case CPP_UPLUS:
    case CPP_UMINUS:
    case CPP_NOT:
    case CPP_COMPL:
      top[-1].value = num_unary_op(pfile, top->value, top->op);
      top[-1].loc = top->loc;
      break;

    case CPP_PLUS:
    case CPP_MINUS:
    case CPP_RSHIFT:
    case CPP_LSHIFT:
    case CPP_COMMA:
      top[-1].value = num_binary_op(pfile, top[-1].value, top->value, top->op);
      top[-1].loc = top->loc;
      break;

    case CPP_GREATER:
    case CPP_LESS:
    case CPP_GREATER_EQ:
    case CPP_LESS_EQ:
      top[-1].value = num_inequality_op(top[-1].value, top->value, top->op, num_precision(pfile));
      top[-1].loc = top->loc;
      break;

    case CPP_EQ_EQ:
    case CPP_NOT_EQ: {
      bool eq = num_eq(top[-1].value, top->value);
      top[-1].value = num_truth(top->op == CPP_EQ_EQ ? eq : !eq);
      top[-1].loc = top->loc;
      break;
    }

    case CPP_AND:
    case CPP_OR:
    case CPP_XOR:
      top[-1].value = num_bitwise_op(top[-1].value, top->value, top->op);
      top[-1].loc = top->loc;
      break;

    case CPP_MULT:
      top[-1].value = num_mul(top[-1].value, top->value, num_precision(pfile));
      top[-1].loc = top->loc;
      break;

    case CPP_DIV:
    case CPP_MOD:
      top[-1].value = num_div_op(pfile, top[-1].value, top->value, top->op, top->loc);
      top[-1].loc = top->loc;
      break;

    case CPP_OR_OR:
      top--;
      // Undoes the increment made by the parser when the left side was true. It must test the left
      // value before the next line replaces it, or the count would drift.
      if (!num_zerop(top->value)) pfile->state.skip_eval--;
      top->value = num_truth(!num_zerop(top->value) || !num_zerop(top[1].value));
      top->loc = top[1].loc;
      // The entry has already been popped, so the shared pop after the switch must be skipped.
      continue;

    case CPP_AND_AND:
      top--;
      if (num_zerop(top->value)) pfile->state.skip_eval--;
      top->value = num_truth(!num_zerop(top->value) && !num_zerop(top[1].value));
      top->loc = top[1].loc;
      continue;

    case CPP_OPEN_PAREN:
      // Only a closing parenthesis may end a group; the other code that gets this far down is the
      // end of the line.
      if (code != CPP_CLOSE_PAREN) {
        cpp_error_with_line(pfile, CPP_DL_ERROR, top->loc, 0, "missing ')' in expression");
        return nullptr;
      }
      top--;
      top->value = top[1].value;
      top->loc = top[1].loc;
      // One closing parenthesis ends exactly one group. Going on would let its priority of 0
      // swallow operators outside the parentheses.
      return top;

    case CPP_COLON: {
      // Three entries are involved: the condition, then ? with the first arm, then : with the
      // second. For "0 ? 5 : 7" they hold 0, 5 and 7, and entry 0 ends up as 7.
      top -= 2;
      bool unsignedp = top[1].value.unsignedp || top[2].value.unsignedp;
      if (!num_zerop(top->value)) {
        // The parser started skipping the second arm only for a true condition, so only that case
        // has something to undo. A skipped first arm was already undone at the colon.
        pfile->state.skip_eval--;
        top->value = top[1].value;
        top->loc = top[1].loc;
      } else {
        top->value = top[2].value;
        top->loc = top[2].loc;
      }
      // Both arms share one type, so the chosen value becomes unsigned if either arm is: "1 ? -1 :
      // 0u" is a large unsigned value.
      top->value.unsignedp = unsignedp;
      continue;
    }

    case CPP_QUERY:
      // "," and ":" leave a "?" in place.
      if (code == CPP_COMMA || code == CPP_COLON) return top;
      cpp_error(pfile, CPP_DL_ERROR, "'?' without following ':'");
      return nullptr;

    default:
      goto bad_op;
    }

    top--;
    // Operators in the ignored half of a logical or conditional expression may overflow without a
    // message.
    if (top->value.overflow && !pfile->state.skip_eval)
      cpp_error(pfile, CPP_DL_PEDWARN, "integer overflow in preprocessor expression");
  }

  // The loop ran to the bottom without meeting an opening parenthesis, since finding one would
  // have returned.
  if (code == CPP_CLOSE_PAREN) {
    cpp_error(pfile, CPP_DL_ERROR, "missing '(' in expression");
    return nullptr;
  }
  return top;
}

// Grows the stack, starting with 20 entries and going to 60, then 140. The block may move, so
// pointers to entries are stale afterwards; the return value is the first new entry, where a
// parser that ran off the old end continues.
op *_cpp_expand_op_stack(cpp_reader *pfile) {
  std::size_t old_size = (std::size_t)(pfile->op_limit - pfile->op_stack);
  std::size_t new_size = old_size * 2 + 20;
  pfile->op_stack = (op *)xrealloc(pfile->op_stack, new_size * sizeof(op));
  pfile->op_limit = pfile->op_stack + new_size;
  return pfile->op_stack + old_size;
}

// Returns whether the condition holds; an error counts as false. want_value alternates between
// expecting an operand and an operator, and each operand is stored straight into the top entry as
// the right side of its operator.
bool _cpp_parse_expr(cpp_reader *pfile, bool is_if) {
  bool want_value = true;
  bool saw_leading_not = false;
  unsigned int lex_count = 0;

  if (!pfile->op_stack) _cpp_expand_op_stack(pfile);
  op *top = pfile->op_stack;
  // The stack and this count outlive a call, and a return after an error can leave the count
  // raised, so it starts afresh here.
  pfile->state.skip_eval = 0;
  pfile->mi_ind_cmacro = nullptr;
  // The bottom entry acts as an operator of the lowest priority. It stops the reductions and
  // finally holds the result.
  top->op = CPP_EOF;
  top->token = nullptr;
  top->value = num_zero();
  top->loc = pfile->directive_line;

#define SYNTAX_ERROR_AT(LOC, ...)                                         \
  do {                                                                    \
    cpp_error_with_line(pfile, CPP_DL_ERROR, (LOC), 0, __VA_ARGS__);      \
    return false;                                                         \
  } while (0)
#define TOKEN_TEXT(TOKEN) ((const char *)cpp_token_as_text(pfile, (TOKEN)))

  for (;;) {
    op cur;
    lex_count++;
    cur.token = cpp_get_token_with_location(pfile, &cur.loc);
    cur.op = cur.token->type;
    cur.value = num_zero();

    switch (cur.op) {
    case CPP_NUMBER:
    case CPP_CHAR:
    case CPP_WCHAR:
    case CPP_CHAR16:
    case CPP_CHAR32:
    case CPP_UTF8CHAR:
    case CPP_NAME:
    case CPP_HASH:
      if (!want_value) SYNTAX_ERROR_AT(cur.loc, "missing binary operator before token \"%s\"", TOKEN_TEXT(cur.token));
      want_value = false;
      // The bottom entry has no operator of its own, so it takes the location of the first
      // operand.
      if (top == pfile->op_stack) top->loc = cur.loc;
      top->value = eval_token(pfile, cur.token, cur.loc);
      continue;

    case CPP_NOT:
      // The include guard form makes exactly three counted tokens: "!", "defined" with its name
      // consumed by eval_token, and the end of the line. A later "!" clears the flag again, so
      // "!!defined X" does not qualify.
      saw_leading_not = lex_count == 1;
      break;
    case CPP_PLUS:
      if (want_value) cur.op = CPP_UPLUS;
      break;
    case CPP_MINUS:
      if (want_value) cur.op = CPP_UMINUS;
      break;
    case CPP_PADDING:
      // Padding is invisible to the grammar and must not disturb the token count used for the
      // include guard test.
      lex_count--;
      continue;
    default:
      // Everything used as an index into optab below has to lie in this range; the two unary codes
      // are assigned in their own cases above.
      if (cur.op <= CPP_EQ || cur.op > CPP_LAST_CPP_OP)
        SYNTAX_ERROR_AT(cur.loc, "token \"%s\" is not valid in preprocessor expressions", TOKEN_TEXT(cur.token));
      break;
    }

    if (optab[cur.op].flags & NO_L_OPERAND) {
      if (!want_value) SYNTAX_ERROR_AT(cur.loc, "missing binary operator before token \"%s\"", TOKEN_TEXT(cur.token));
    } else if (want_value) {
      // An operand is missing: say which as precisely as possible.
      if (cur.op == CPP_CLOSE_PAREN && top->op == CPP_OPEN_PAREN)
        SYNTAX_ERROR_AT(cur.loc, "missing expression between '(' and ')'");
      if (cur.op == CPP_EOF && top->op == CPP_EOF)
        SYNTAX_ERROR_AT(cur.loc, "%s with no expression", is_if ? "#if" : "#elif");
      // Covers input such as "1 +" or "(2 *)", where the operator still waiting on the stack is
      // the one to name.
      if (top->op != CPP_EOF && top->op != CPP_OPEN_PAREN)
        SYNTAX_ERROR_AT(cur.loc, "operator '%s' has no right operand", TOKEN_TEXT(top->token));
      if (cur.op != CPP_CLOSE_PAREN && cur.op != CPP_EOF)
        SYNTAX_ERROR_AT(cur.loc, "operator '%s' has no left operand", TOKEN_TEXT(cur.token));
      // A missing parenthesis is reported by the reduction.
    }

    // Reducing comes before pushing, so that top->value holds the complete left operand for the
    // short-circuit tests below.
    top = reduce(pfile, top, cur.op);
    if (!top) return false;
    if (cur.op == CPP_EOF) break;

    switch (cur.op) {
    case CPP_CLOSE_PAREN:
      // The group's value is already in the top entry and works as an operand, so nothing is
      // pushed and a binary operator is expected next.
      continue;
    case CPP_OR_OR:
      // A true left side settles the result, so the right side is parsed but not evaluated for
      // diagnostics. reduce lowers the count again.
      if (!num_zerop(top->value)) pfile->state.skip_eval++;
      break;
    case CPP_AND_AND:
    case CPP_QUERY:
      if (num_zerop(top->value)) pfile->state.skip_eval++;
      break;
    case CPP_COLON:
      // reduce stops at a waiting ? for a colon, so anything else on top means the colon has no
      // partner. The condition is in the entry below the ?.
      if (top->op != CPP_QUERY) SYNTAX_ERROR_AT(cur.loc, " ':' without preceding '?'");
      // With a true condition the second arm is the one to ignore, so skipping starts; with a
      // false one the skipping of the first arm, begun at the ?, ends.
      if (!num_zerop(top[-1].value))
        pfile->state.skip_eval++;
      else
        pfile->state.skip_eval--;
      break;
    default:
      break;
    }

    want_value = true;
    // The last entry may have been the end of the block; top must then take the returned pointer,
    // because the old one refers to released memory.
    if (++top == pfile->op_limit) top = _cpp_expand_op_stack(pfile);
    top->op = cur.op;
    top->token = cur.token;
    top->loc = cur.loc;
    top->value = num_zero();
  }

  // "#if !defined X" and nothing else is a candidate include guard.
  if (pfile->mi_ind_cmacro && !(saw_leading_not && lex_count == 3)) pfile->mi_ind_cmacro = nullptr;

  if (top != pfile->op_stack) {
    cpp_error_with_line(pfile, CPP_DL_ICE, top->loc, 0, "unbalanced stack in %s", is_if ? "#if" : "#elif");
    return false;
  }
  return !num_zerop(top->value);
#undef SYNTAX_ERROR_AT
#undef TOKEN_TEXT
}

// ---------------------------------------------------------------------------
// Precision settings.

void _cpp_check_precision_options(cpp_reader *pfile) {
  cpp_options *opts = &pfile->opts;
  // The message is given before the store, so it can show both the rejected and the replacement
  // value.
  auto fix = [pfile](std::size_t *field, std::size_t value, const char *msgid) {
    cpp_error(pfile, CPP_DL_ERROR, msgid, (unsigned long)*field, (unsigned long)value);
    *field = value;
  };

  // The checks run in dependency order, each using limits corrected before it: char first, then
  // wchar_t and int against char, and the arithmetic last. A char of 4 bits becomes 8, and a
  // wchar_t of 6 bits is then raised to 8 as well.
  if (opts->char_precision < 8) fix(&opts->char_precision, 8, "target char of %lu bits is narrower than 8 bits; using %lu");
  if (opts->char_precision > BITS_PER_CPPCHAR_T)
    fix(&opts->char_precision, BITS_PER_CPPCHAR_T,
        "target char of %lu bits is wider than a character value can hold; using %lu");
  if (opts->wchar_precision < opts->char_precision)
    fix(&opts->wchar_precision, opts->char_precision,
        "target wchar_t of %lu bits is narrower than target char; using %lu");
  if (opts->wchar_precision > BITS_PER_CPPCHAR_T)
    fix(&opts->wchar_precision, BITS_PER_CPPCHAR_T,
        "target wchar_t of %lu bits is wider than a character value can hold; using %lu");
  if (opts->int_precision < opts->char_precision)
    fix(&opts->int_precision, opts->char_precision, "target int of %lu bits is narrower than target char; using %lu");
  if (opts->int_precision > MAX_PRECISION)
    fix(&opts->int_precision, MAX_PRECISION,
        "target int of %lu bits is wider than preprocessor arithmetic can be; using %lu");
  if (opts->precision > MAX_PRECISION)
    fix(&opts->precision, MAX_PRECISION,
        "preprocessor arithmetic of %lu bits is wider than its maximum; using %lu");
  // int is at most 128 bits by now, so raising the arithmetic to match it cannot exceed the
  // maximum. With an int of 200 bits and arithmetic of 64, both end at 128.
  if (opts->precision < opts->int_precision)
    fix(&opts->precision, opts->int_precision,
        "preprocessor arithmetic of %lu bits is narrower than target int; using %lu");
}
