// The sRGB transfer function: a colour component (0 to 1) as stored in an
// 8-bit code, to linear light and back. Header only, so that any host area
// that mixes or compares colours uses the same curve.
#ifndef ANSILOADER_HOST_RENDER_SRGB_H
#define ANSILOADER_HOST_RENDER_SRGB_H

#include <cmath>

namespace render {

inline double SrgbToLinear(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

inline double LinearToSrgb(double v) {
  return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

}  // namespace render

#endif
