#include "tests/support/sharp_reference.h"

#include <cmath>
#include <cstddef>

namespace testing_support {

uint8_t ReferenceHalf(uint8_t a, uint8_t b) {
  const auto light = [](int code) {
    const double c = code / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const double mixed = (light(a) + light(b)) / 2;
  const double code = mixed <= 0.0031308 ? mixed * 12.92 : 1.055 * std::pow(mixed, 1 / 2.4) - 0.055;
  return static_cast<uint8_t>(std::lround(code * 255));
}

void ReferenceSource(int j, int in, int out, int* row, bool* half) {
  // In units of 1/out source rows, output row j spans [j * in, (j + 1) * in).
  const long top = static_cast<long>(j) * in;
  const long bottom = top + in;
  *half = false;
  *row = static_cast<int>((top + bottom) / 2 / out);  // under the centre
  for (long seam = top / out + 1; seam * out < bottom; ++seam) {
    const long above = seam * out - top;
    const long below = bottom - seam * out;
    if (above > 0 && 4 * above > in && 4 * below > in) {
      *row = static_cast<int>(seam - 1);
      *half = true;
    }
  }
}

render::Image ReferenceSharp(const render::Image& image, int width, int height) {
  render::Image wide;
  wide.width = width;
  wide.height = image.height;
  wide.rgb.resize(static_cast<size_t>(width) * image.height * 3);
  for (int x = 0; x < width; ++x) {
    int from = 0;
    bool half = false;
    ReferenceSource(x, image.width, width, &from, &half);
    for (int y = 0; y < image.height; ++y)
      for (int c = 0; c < 3; ++c) {
        const uint8_t* row = &image.rgb[static_cast<size_t>(y) * image.width * 3];
        const uint8_t a = row[from * 3 + c];
        wide.rgb[(static_cast<size_t>(y) * width + x) * 3 + c] =
            half ? ReferenceHalf(a, row[(from + 1) * 3 + c]) : a;
      }
  }
  render::Image out;
  out.width = width;
  out.height = height;
  out.rgb.resize(static_cast<size_t>(width) * height * 3);
  const size_t line = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    int from = 0;
    bool half = false;
    ReferenceSource(y, image.height, height, &from, &half);
    for (size_t i = 0; i < line; ++i) {
      const uint8_t a = wide.rgb[from * line + i];
      out.rgb[y * line + i] = half ? ReferenceHalf(a, wide.rgb[(from + 1) * line + i]) : a;
    }
  }
  return out;
}

}  // namespace testing_support
