// A small binary floating-point type with a 40-bit mantissa, evaluated in
// integer arithmetic only (no FPU, no maths library). Every operation rounds
// its exact result to 40 bits, to nearest with ties to even. The exponent is
// not guarded against overflow; the loader's values stay far inside it.
#ifndef ANSILOADER_PRESENTATION_REAL40_H
#define ANSILOADER_PRESENTATION_REAL40_H

#include <stdint.h>

struct Real40 {
  uint64_t Mantissa;  // 40 significant bits, bit 39 set; 0 for zero
  int16_t Exponent;   // value = Mantissa * 2^(Exponent - 39)
  bool Negative;
};

extern const Real40 PiOver180;  // pi / 180 rounded to 40 bits

Real40 Real40FromInteger(int32_t value);
Real40 Real40Add(Real40 a, Real40 b);
Real40 Real40Subtract(Real40 a, Real40 b);
Real40 Real40Multiply(Real40 a, Real40 b);
// Sine of an angle in radians: whole turns taken off, the rest folded onto
// [-pi/2, pi/2] and summed by the Taylor series up to the x^15 term.
Real40 Real40Sine(Real40 radians);
// Truncated toward zero; saturates outside the 32-bit range.
int32_t Real40Truncate(Real40 value);

#endif
