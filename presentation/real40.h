// A small binary floating-point type with a 40-bit mantissa, evaluated in
// integer arithmetic only (no FPU, no maths library).
#ifndef ANSILOADER_PRESENTATION_REAL40_H
#define ANSILOADER_PRESENTATION_REAL40_H

#include <stdint.h>

struct Real40 {
  uint64_t Mantissa;  // 40 significant bits, bit 39 set unless zero
  int16_t Exponent;   // value = Mantissa * 2^(Exponent - 39)
  bool Negative;
};

extern const Real40 PiOver180;  // pi / 180 rounded to 40 bits

Real40 Real40FromInteger(int32_t value);
Real40 Real40Multiply(Real40 a, Real40 b);
Real40 Real40Sine(Real40 radians);
// Truncated toward zero.
int32_t Real40Truncate(Real40 value);

#endif
