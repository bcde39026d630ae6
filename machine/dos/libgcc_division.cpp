// The 64-bit division routines the compiler calls in the DOS build. A
// divisor of 0 raises INT 0, as the processor's own divide does.
#include "machine/dos/divide64.h"

namespace {

void CheckDivisor(uint64_t divisor) {
  if (divisor == 0) asm volatile("int $0");
}

}  // namespace

extern "C" {

uint64_t __udivdi3(uint64_t dividend, uint64_t divisor) {
  CheckDivisor(divisor);
  uint64_t remainder;
  return DivideUnsigned64(dividend, divisor, &remainder);
}

uint64_t __umoddi3(uint64_t dividend, uint64_t divisor) {
  CheckDivisor(divisor);
  uint64_t remainder;
  DivideUnsigned64(dividend, divisor, &remainder);
  return remainder;
}

int64_t __divdi3(int64_t dividend, int64_t divisor) {
  CheckDivisor(static_cast<uint64_t>(divisor));
  int64_t remainder;
  return DivideSigned64(dividend, divisor, &remainder);
}

int64_t __moddi3(int64_t dividend, int64_t divisor) {
  CheckDivisor(static_cast<uint64_t>(divisor));
  int64_t remainder;
  DivideSigned64(dividend, divisor, &remainder);
  return remainder;
}

}  // extern "C"
