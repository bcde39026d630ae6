#include "tests/support/sharp_reference.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace testing_support {

namespace {

uint8_t HalfByTheFormulas(uint8_t a, uint8_t b) {
  const auto light = [](int code) {
    const double c = code / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const double mixed = (light(a) + light(b)) / 2;
  const double code = mixed <= 0.0031308 ? mixed * 12.92 : 1.055 * std::pow(mixed, 1 / 2.4) - 0.055;
  return static_cast<uint8_t>(std::lround(code * 255));
}

// Every pair worked out once, row a * 256 + b: the references mix pixel by
// pixel.
const uint8_t* Halves() {
  static const std::vector<uint8_t> table = [] {
    std::vector<uint8_t> halves(256 * 256);
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b)
        halves[a * 256 + b] = HalfByTheFormulas(static_cast<uint8_t>(a), static_cast<uint8_t>(b));
    return halves;
  }();
  return table.data();
}

}  // namespace

uint8_t ReferenceHalf(uint8_t a, uint8_t b) { return Halves()[a * 256 + b]; }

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
  const uint8_t* halves = Halves();
  render::Image wide;
  wide.width = width;
  wide.height = image.height;
  wide.rgb.resize(static_cast<size_t>(width) * image.height * 3);
  std::vector<int> columns(width);
  std::vector<char> mixed(width);
  for (int x = 0; x < width; ++x) {
    bool half = false;
    ReferenceSource(x, image.width, width, &columns[x], &half);
    mixed[x] = half;
  }
  // Every column its own source column, unmixed: the rows as they are.
  bool same_columns = width == image.width;
  for (int x = 0; x < width && same_columns; ++x) same_columns = columns[x] == x && !mixed[x];
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = &image.rgb[static_cast<size_t>(y) * image.width * 3];
    uint8_t* to = &wide.rgb[static_cast<size_t>(y) * width * 3];
    if (same_columns) {
      std::copy(row, row + static_cast<size_t>(width) * 3, to);
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const uint8_t* from = row + static_cast<size_t>(columns[x]) * 3;
      for (int c = 0; c < 3; ++c)
        to[x * 3 + c] = mixed[x] ? halves[from[c] * 256 + from[3 + c]] : from[c];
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
    const uint8_t* above = &wide.rgb[from * line];
    uint8_t* to = &out.rgb[y * line];
    if (!half) {
      std::copy(above, above + line, to);
      continue;
    }
    const uint8_t* below = above + line;
    for (size_t i = 0; i < line; ++i) to[i] = halves[above[i] * 256 + below[i]];
  }
  return out;
}

}  // namespace testing_support
