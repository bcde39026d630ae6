// The 40-bit real type against independent references: exact integer
// products and sums rounded by plain 128-bit arithmetic, and the host's long
// double sine.
#include "presentation/real40.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace {

__extension__ typedef unsigned __int128 Wide;

const long double PiLong = 3.141592653589793238462643383279502884L;
const uint64_t Top = uint64_t(1) << 39;
const uint64_t Limit = uint64_t(1) << 40;

long double ToLongDouble(Real40 value) {
  const long double magnitude =
      std::ldexp(static_cast<long double>(value.Mantissa), value.Exponent - 39);
  return value.Negative ? -magnitude : magnitude;
}

// value * 2^scale rounded to 40 bits, ties to even, the straightforward way.
Real40 RoundReference(bool negative, Wide value, int scale) {
  if (value == 0) return Real40{0, 0, false};
  int top = 127;
  while (!(value >> top)) --top;
  if (top > 39) {
    const int dropped = top - 39;
    const Wide rest = value & ((Wide(1) << dropped) - 1);
    const Wide half = Wide(1) << (dropped - 1);
    value >>= dropped;
    scale += dropped;
    if (rest > half || (rest == half && (value & 1))) ++value;
    if (value == Limit) {
      value >>= 1;
      ++scale;
    }
  } else {
    value <<= 39 - top;
    scale -= 39 - top;
  }
  return Real40{static_cast<uint64_t>(value), static_cast<int16_t>(scale + 39), negative};
}

void ExpectSame(Real40 expected, Real40 actual) {
  EXPECT_EQ(expected.Mantissa, actual.Mantissa);
  if (expected.Mantissa != 0) {
    EXPECT_EQ(expected.Exponent, actual.Exponent);
    EXPECT_EQ(expected.Negative, actual.Negative);
  }
}

Real40 RandomReal(std::mt19937_64& random, int lowestExponent, int highestExponent) {
  std::uniform_int_distribution<int> exponent(lowestExponent, highestExponent);
  return Real40{Top | (random() & (Top - 1)), static_cast<int16_t>(exponent(random)),
                (random() & 1) != 0};
}

TEST(Real40Constant, PiOver180IsRoundedToNearest40Bits) {
  ASSERT_GE(PiOver180.Mantissa, Top);
  ASSERT_LT(PiOver180.Mantissa, Limit);
  EXPECT_FALSE(PiOver180.Negative);
  const long double exact = PiLong / 180;
  const long double ulp = std::ldexp(1.0L, PiOver180.Exponent - 39);
  const long double error = ToLongDouble(PiOver180) - exact;
  EXPECT_LT(std::fabs(error), ulp / 2);
  // Not merely chopped: the exact value lies above the halfway point, so
  // the last bit was rounded up.
  EXPECT_GT(error, 0);
}

TEST(Real40Conversion, IntegersAreExactAndTruncateBack) {
  const int32_t values[] = {0,     1,     -1,     15,      75,        -74,       90,        345,
                            51735, 65535, -65536, 1 << 30, INT32_MAX, INT32_MIN, -123456789};
  for (int32_t value : values) {
    const Real40 real = Real40FromInteger(value);
    EXPECT_EQ(static_cast<long double>(value), ToLongDouble(real)) << value;
    EXPECT_EQ(value, Real40Truncate(real)) << value;
    if (value != 0) {
      EXPECT_GE(real.Mantissa, Top) << value;
      EXPECT_LT(real.Mantissa, Limit) << value;
    }
  }
}

TEST(Real40Truncate, CutsTowardZeroOnBothSides) {
  struct Case {
    Real40 value;
    int32_t expected;
  };
  const Case cases[] = {
      {{Top, -1, false}, 0},           // 0.5
      {{Top, -1, true}, 0},            // -0.5
      {{Limit - 1, -1, true}, 0},      // just above -1
      {{Top, 0, true}, -1},            // -1
      {{0xC000000000, 0, true}, -1},   // -1.5
      {{0xC000000000, 0, false}, 1},   // 1.5
      {{0x9600000000, 6, true}, -75},  // -75
      {{0x95FFFFFFFF, 6, true}, -74},  // just above -75
      {{0x95FFFFFFFF, 6, false}, 74},  // just below 75
      {{Limit - 1, 6, true}, -127},    // just above -128
      {{Top, -40, true}, 0},           // tiny
      {{0, 0, false}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, Real40Truncate(c.value))
        << std::hex << c.value.Mantissa << " e" << std::dec << c.value.Exponent;
  }
}

TEST(Real40Multiply, RoundsTheExactProductToNearestEven) {
  std::mt19937_64 random(40);
  for (int i = 0; i < 20000; ++i) {
    const Real40 a = RandomReal(random, -60, 20);
    const Real40 b = RandomReal(random, -60, 20);
    const Real40 expected = RoundReference(a.Negative != b.Negative, Wide(a.Mantissa) * b.Mantissa,
                                           a.Exponent + b.Exponent - 78);
    ExpectSame(expected, Real40Multiply(a, b));
  }
}

TEST(Real40Multiply, HalfwayProductsGoToEvenAndTracesDecide) {
  // 1.5 times an odd mantissa below 2^41 / 3 leaves exactly half a unit.
  const Real40 threeHalves = {0xC000000000, 0, false};
  struct Case {
    uint64_t mantissa;
    uint64_t expected;
  };
  const Case cases[] = {
      {0x8000000001, 0xC000000002},  // 0xC000000001.8: up to even
      {0x8000000003, 0xC000000004},  // 0xC000000004.8: stays even
      {0x8000000005, 0xC000000008},  // 0xC000000007.8: up to even
  };
  for (const Case& c : cases) {
    const Real40 product = Real40Multiply(Real40{c.mantissa, 0, true}, threeHalves);
    EXPECT_EQ(c.expected, product.Mantissa) << std::hex << c.mantissa;
    EXPECT_EQ(0, product.Exponent);
    EXPECT_TRUE(product.Negative);
  }
  // (1 + 2^-39)(1.5 + 2^-39): half a unit and a trace in the product's lowest
  // bits, so it rounds up although the kept bits are even.
  const Real40 justOverHalf =
      Real40Multiply(Real40{Top + 1, 0, false}, Real40{0xC000000001, 0, false});
  EXPECT_EQ(0xC000000003u, justOverHalf.Mantissa);
  EXPECT_EQ(0, justOverHalf.Exponent);
  // The largest mantissas: the high 64-bit half of the product matters.
  const Real40 almostTwo = {Limit - 1, 0, false};
  const Real40 square = Real40Multiply(almostTwo, almostTwo);
  EXPECT_EQ(Limit - 2, square.Mantissa);  // (2 - 2^-39)^2 = 4 - 2^-37 + ...
  EXPECT_EQ(1, square.Exponent);
  const Real40 zero = Real40FromInteger(0);
  EXPECT_EQ(0u, Real40Multiply(zero, almostTwo).Mantissa);
}

TEST(Real40Add, RoundsTheExactSumToNearestEven) {
  std::mt19937_64 random(1996);
  for (int i = 0; i < 40000; ++i) {
    const Real40 a = RandomReal(random, -20, 20);
    Real40 b = RandomReal(random, -20, 20);
    if (i % 4 == 0) b.Exponent = a.Exponent;  // heavy cancellation
    if (i % 8 == 1) b.Mantissa = a.Mantissa ^ (random() & 0xFF);
    const int low = a.Exponent < b.Exponent ? a.Exponent : b.Exponent;
    const Wide alignedA = Wide(a.Mantissa) << (a.Exponent - low);
    const Wide alignedB = Wide(b.Mantissa) << (b.Exponent - low);
    Real40 expected;
    if (a.Negative == b.Negative) {
      expected = RoundReference(a.Negative, alignedA + alignedB, low - 39);
    } else if (alignedA >= alignedB) {
      expected = RoundReference(a.Negative, alignedA - alignedB, low - 39);
    } else {
      expected = RoundReference(b.Negative, alignedB - alignedA, low - 39);
    }
    ExpectSame(expected, Real40Add(a, b));
    Real40 minusB = b;
    minusB.Negative = !b.Negative;
    ExpectSame(expected, Real40Subtract(a, minusB));
  }
}

TEST(Real40Add, HalfwaySumsGoToEvenAndEqualValuesCancel) {
  // 2^40 - 1 plus one half: 2^40 - 0.5 rounds to the even 2^40.
  const Real40 big = {Limit - 1, 39, false};
  const Real40 half = {Top, -1, false};
  const Real40 sum = Real40Add(big, half);
  EXPECT_EQ(Top, sum.Mantissa);
  EXPECT_EQ(40, sum.Exponent);
  // 2^40 - 2 plus one half stays at the even 2^40 - 2.
  const Real40 even = {Limit - 2, 39, false};
  EXPECT_EQ(Limit - 2, Real40Add(even, half).Mantissa);
  // Half a unit plus a trace 40 bits further down: the trace decides.
  const Real40 one = Real40FromInteger(1);
  const Real40 halfUnitAndTrace = {Top + 1, -40, false};  // 2^-40 + 2^-79
  const Real40 up = Real40Add(one, halfUnitAndTrace);
  EXPECT_EQ(Top + 1, up.Mantissa);
  EXPECT_EQ(0, up.Exponent);
  const Real40 quarterUnitAndTrace = {Top + 1, -41, false};
  const Real40 down = Real40Subtract(one, quarterUnitAndTrace);
  EXPECT_EQ(Limit - 1, down.Mantissa);  // 1 - 2^-40, not 1
  EXPECT_EQ(-1, down.Exponent);
  const Real40 x = {0xC90FDAA221, 3, true};
  EXPECT_EQ(0u, Real40Subtract(x, x).Mantissa);
  EXPECT_EQ(0u, Real40Add(x, Real40{0xC90FDAA221, 3, false}).Mantissa);
}

TEST(Real40Sine, FollowsTheSineOverTheShowsAngles) {
  // Every angle of the show, 0 to 51735 degrees in steps of 15: the error
  // grows with the turns taken off, but stays far below what matters.
  for (int32_t angle = 0; angle <= 51735; angle += 15) {
    const Real40 radians = Real40Multiply(Real40FromInteger(angle), PiOver180);
    const long double expected = std::sin((angle % 360) * PiLong / 180);
    EXPECT_LT(std::fabs(expected - ToLongDouble(Real40Sine(radians))), 2e-9L) << angle;
  }
}

TEST(Real40Sine, IsOddAndExactlyZeroAtZero) {
  EXPECT_EQ(0u, Real40Sine(Real40FromInteger(0)).Mantissa);
  for (int32_t angle = 1; angle < 800; angle += 7) {
    Real40 radians = Real40Multiply(Real40FromInteger(angle), PiOver180);
    const Real40 positive = Real40Sine(radians);
    radians.Negative = true;
    const Real40 negative = Real40Sine(radians);
    EXPECT_EQ(positive.Mantissa, negative.Mantissa) << angle;
    EXPECT_EQ(positive.Exponent, negative.Exponent) << angle;
    EXPECT_NE(positive.Negative, negative.Negative) << angle;
    EXPECT_LT(std::fabs(std::sin(angle * PiLong / 180) - ToLongDouble(positive)), 1e-11L) << angle;
  }
}

TEST(Real40Sine, FallsFiveToSevenUnitsShortOfOneAtEveryPeak) {
  // The phases 90 and 270 degrees, on every turn the show reaches.
  int peaks = 0;
  for (int32_t angle = 90; angle <= 51735; angle += 180) {
    const Real40 sine = Real40Sine(Real40Multiply(Real40FromInteger(angle), PiOver180));
    EXPECT_EQ(angle % 360 == 270, sine.Negative) << angle;
    ASSERT_EQ(-1, sine.Exponent) << angle;  // below 1 in magnitude
    const uint64_t unitsShort = Limit - sine.Mantissa;
    EXPECT_GE(unitsShort, 5u) << angle;
    EXPECT_LE(unitsShort, 7u) << angle;
    ++peaks;
  }
  EXPECT_EQ(287, peaks);  // 144 at 90, 143 at 270
}

}  // namespace
