#include "presentation/real40.h"

namespace {

const int MantissaTop = 39;  // bit 39 is the leading one
const uint64_t MantissaLimit = uint64_t(1) << 40;
const int GuardBits = 23;  // extra bits kept while adding

// The constants, each rounded to 40 bits: mantissa, exponent, sign.
const Real40 Half = {0x8000000000, -1, false};
const Real40 Pi = {0xC90FDAA221, 1, false};
const Real40 MinusPi = {0xC90FDAA221, 1, true};
const Real40 HalfPi = {0xC90FDAA221, 0, false};
const Real40 MinusHalfPi = {0xC90FDAA221, 0, true};
const Real40 TwoPi = {0xC90FDAA221, 2, false};
const Real40 InverseTwoPi = {0xA2F9836E4E, -3, false};

// The sine's Taylor series: each term is the one before times
// -x^2 / (2k (2k + 1)), with these reciprocals: 1/(2*3), 1/(4*5), ...
// 1/(14*15), each rounded to 40 bits. Eight terms,
// through x^15, are what 40 bits call for on [-pi/2, pi/2]: the first term
// left out, x^17/17!, is about 6e-12 at the ends, a few units of 2^-40, so
// there the sum stays just short of +-1.
const Real40 TermRatios[] = {
    {0xAAAAAAAAAB, -3, false},  // 1/6
    {0xCCCCCCCCCD, -5, false},  // 1/20
    {0xC30C30C30C, -6, false},  // 1/42
    {0xE38E38E38E, -7, false},  // 1/72
    {0x94F2094F21, -7, false},  // 1/110
    {0xD20D20D20D, -8, false},  // 1/156
    {0x9C09C09C0A, -8, false},  // 1/210
};

const Real40 Zero = {0, 0, false};

// Position of the highest set bit of a value that is not zero.
int TopBit(uint64_t value) { return 63 - __builtin_clzll(value); }

// Shifts right, folding every bit shifted out into bit 0 (a sticky bit), so
// that rounding later still sees whether anything below was lost.
uint64_t ShiftRightSticky(uint64_t value, int32_t count) {
  if (count <= 0) return value;
  if (count >= 64) return value != 0 ? 1 : 0;
  const uint64_t lost = value & ((uint64_t(1) << count) - 1);
  return (value >> count) | (lost != 0 ? 1 : 0);
}

// value * 2^scale rounded to 40 bits, to nearest, ties to even. The caller
// keeps any sticky bit at least two bits below the 40 kept ones.
Real40 Round(bool negative, uint64_t value, int32_t scale) {
  if (value == 0) return Zero;
  const int top = TopBit(value);
  if (top > MantissaTop) {
    const int dropped = top - MantissaTop;
    const uint64_t rest = value & ((uint64_t(1) << dropped) - 1);
    const uint64_t half = uint64_t(1) << (dropped - 1);
    value >>= dropped;
    scale += dropped;
    if (rest > half || (rest == half && (value & 1))) {
      ++value;
      if (value == MantissaLimit) {
        value >>= 1;
        ++scale;
      }
    }
  } else {
    value <<= MantissaTop - top;
    scale -= MantissaTop - top;
  }
  Real40 result = {value, static_cast<int16_t>(scale + MantissaTop), negative};
  return result;
}

bool IsGreater(Real40 a, Real40 b) {
  const Real40 difference = Real40Subtract(a, b);
  return difference.Mantissa != 0 && !difference.Negative;
}

}  // namespace

const Real40 PiOver180 = {0x8EFA351295, -6, false};

Real40 Real40FromInteger(int32_t value) {
  const bool negative = value < 0;
  const uint32_t magnitude =
      negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  return Round(negative, magnitude, 0);
}

Real40 Real40Add(Real40 a, Real40 b) {
  if (a.Mantissa == 0) return b;
  if (b.Mantissa == 0) return a;
  if (b.Exponent > a.Exponent || (b.Exponent == a.Exponent && b.Mantissa > a.Mantissa)) {
    const Real40 larger = b;
    b = a;
    a = larger;
  }
  // The larger magnitude sits just below bit 63; the smaller is aligned to
  // it, exactly when the exponents are close, else with a sticky bit.
  const uint64_t larger = a.Mantissa << GuardBits;
  const uint64_t smaller =
      ShiftRightSticky(b.Mantissa << GuardBits, int32_t(a.Exponent) - b.Exponent);
  const uint64_t sum = a.Negative == b.Negative ? larger + smaller : larger - smaller;
  return Round(a.Negative, sum, int32_t(a.Exponent) - MantissaTop - GuardBits);
}

Real40 Real40Subtract(Real40 a, Real40 b) {
  b.Negative = !b.Negative;
  return Real40Add(a, b);
}

Real40 Real40Multiply(Real40 a, Real40 b) {
  if (a.Mantissa == 0 || b.Mantissa == 0) return Zero;
  // 40 x 40 bits from 32 x 32 -> 64 bit partial products: each mantissa is
  // a high part of 8 bits and a low part of 32.
  const uint32_t aLow = static_cast<uint32_t>(a.Mantissa);
  const uint32_t aHigh = static_cast<uint32_t>(a.Mantissa >> 32);
  const uint32_t bLow = static_cast<uint32_t>(b.Mantissa);
  const uint32_t bHigh = static_cast<uint32_t>(b.Mantissa >> 32);
  const uint64_t low = uint64_t(aLow) * bLow;
  const uint64_t middle = uint64_t(aLow) * bHigh + uint64_t(aHigh) * bLow;
  const uint64_t high = uint64_t(aHigh) * bHigh;
  // The 80-bit product as two 64-bit halves.
  const uint64_t productLow = low + (middle << 32);
  const uint64_t carry = productLow < low ? 1 : 0;
  const uint64_t productHigh = high + (middle >> 32) + carry;
  // Its top 64 bits, with the lowest 16 folded into a sticky bit.
  const uint64_t top =
      (productHigh << 48) | (productLow >> 16) | ((productLow & 0xFFFF) != 0 ? 1 : 0);
  const int32_t scale = int32_t(a.Exponent) + b.Exponent - 2 * MantissaTop + 16;
  return Round(a.Negative != b.Negative, top, scale);
}

Real40 Real40Sine(Real40 radians) {
  const bool negative = radians.Negative;
  Real40 angle = radians;
  angle.Negative = false;

  // Take off the nearest whole number of turns: what is left lies in about
  // [-pi, pi].
  const int32_t turns = Real40Truncate(Real40Add(Real40Multiply(angle, InverseTwoPi), Half));
  angle = Real40Subtract(angle, Real40Multiply(Real40FromInteger(turns), TwoPi));

  // Fold onto [-pi/2, pi/2]: sin(pi - x) = sin x = sin(-pi - x).
  if (IsGreater(angle, HalfPi)) {
    angle = Real40Subtract(Pi, angle);
  } else if (IsGreater(MinusHalfPi, angle)) {
    angle = Real40Subtract(MinusPi, angle);
  }

  // x - x^3/3! + x^5/5! - ... - x^15/15!, largest term first.
  const Real40 square = Real40Multiply(angle, angle);
  Real40 term = angle;
  Real40 sine = angle;
  for (const Real40& ratio : TermRatios) {
    term = Real40Multiply(Real40Multiply(term, square), ratio);
    term.Negative = !term.Negative;
    sine = Real40Add(sine, term);
  }
  if (negative && sine.Mantissa != 0) sine.Negative = !sine.Negative;
  return sine;
}

int32_t Real40Truncate(Real40 value) {
  if (value.Mantissa == 0 || value.Exponent < 0) return 0;
  if (value.Exponent > 30) return value.Negative ? INT32_MIN : INT32_MAX;
  const uint32_t magnitude =
      static_cast<uint32_t>(value.Mantissa >> (MantissaTop - value.Exponent));
  return value.Negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
}
