// The DOS build's 64-bit division against the host processor's.
#include "machine/dos/divide64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

TEST(Divide64, AgreesWithTheHostOnEdgesAndRandomOperands) {
  std::vector<uint64_t> values = {1,
                                  2,
                                  3,
                                  7,
                                  10,
                                  0xFFFF,
                                  0x10000,
                                  0xFFFFFFFF,
                                  0x100000000,
                                  0x8000000000000000,
                                  0xFFFFFFFFFFFFFFFF,
                                  0x123456789ABCDEF0};
  std::mt19937_64 random(1996);
  for (int i = 0; i < 200; ++i) values.push_back(random() >> (random() % 64));
  for (const uint64_t n : values) {
    for (const uint64_t d : values) {
      if (d == 0) continue;
      uint64_t rest;
      ASSERT_EQ(DivideUnsigned64(n, d, &rest), n / d) << n << " / " << d;
      ASSERT_EQ(rest, n % d) << n << " % " << d;

      const auto sn = static_cast<int64_t>(n), sd = static_cast<int64_t>(d);
      if (sn == std::numeric_limits<int64_t>::min() && sd == -1) continue;  // overflows
      // Negated through unsigned arithmetic: -INT64_MIN wraps to itself.
      for (const int64_t a : {sn, static_cast<int64_t>(0 - n)}) {
        for (const int64_t b : {sd, static_cast<int64_t>(0 - d)}) {
          if (a == std::numeric_limits<int64_t>::min() && b == -1) continue;
          int64_t signed_rest;
          ASSERT_EQ(DivideSigned64(a, b, &signed_rest), a / b) << a << " / " << b;
          ASSERT_EQ(signed_rest, a % b) << a << " % " << b;
        }
      }
    }
  }
}

}  // namespace
