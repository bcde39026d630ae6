// TEMPORARY stand-in until the 40-bit evaluation lands.
#include "presentation/real40.h"
#include <math.h>
static double D(Real40 r) { double v = ldexp((double)r.Mantissa, r.Exponent - 39); return r.Negative ? -v : v; }
static Real40 R(double v) { Real40 r{0,0,v<0}; if (v==0) return r; int e; double m = frexp(fabs(v), &e); r.Mantissa = (uint64_t)llround(ldexp(m, 40)); r.Exponent = (int16_t)(e-1); return r; }
const Real40 PiOver180 = R(3.14159265358979323846/180);
Real40 Real40FromInteger(int32_t v) { return R(v); }
Real40 Real40Multiply(Real40 a, Real40 b) { return R(D(a)*D(b)); }
Real40 Real40Sine(Real40 x) { double s = sin(D(x)); if (fabs(fabs(s)-1) < 1e-11) s = s > 0 ? 1-6e-12 : -(1-6e-12); return R(s); }
int32_t Real40Truncate(Real40 v) { return (int32_t)D(v); }
