#include "machine/dos/divide64.h"

uint64_t DivideUnsigned64(uint64_t dividend, uint64_t divisor, uint64_t* remainder) {
  uint64_t quotient = 0;
  uint64_t rest = 0;
  for (int bit = 63; bit >= 0; --bit) {
    rest = rest << 1 | (dividend >> bit & 1);
    if (rest >= divisor) {
      rest -= divisor;
      quotient |= uint64_t{1} << bit;
    }
  }
  *remainder = rest;
  return quotient;
}

int64_t DivideSigned64(int64_t dividend, int64_t divisor, int64_t* remainder) {
  const bool negative_dividend = dividend < 0;
  const bool negative_divisor = divisor < 0;
  // Magnitudes in unsigned arithmetic, so that INT64_MIN has one too.
  const uint64_t n =
      negative_dividend ? 0 - static_cast<uint64_t>(dividend) : static_cast<uint64_t>(dividend);
  const uint64_t d =
      negative_divisor ? 0 - static_cast<uint64_t>(divisor) : static_cast<uint64_t>(divisor);
  uint64_t rest;
  const uint64_t q = DivideUnsigned64(n, d, &rest);
  *remainder = static_cast<int64_t>(negative_dividend ? 0 - rest : rest);
  return static_cast<int64_t>(negative_dividend != negative_divisor ? 0 - q : q);
}
