#include "host/display/window_scaling.h"

#include <algorithm>
#include <cmath>

namespace display {

AspectRows::AspectRows() {
  for (int y = 0; y < kOutputRows; ++y) {
    // The centre of output row y, in input rows.
    const double at = (y + 0.5) * kInputRows / kOutputRows - 0.5;
    const double upper = std::floor(at);
    Source& s = rows_[y];
    s.upper = std::clamp(static_cast<int>(upper), 0, kInputRows - 1);
    s.lower = std::clamp(static_cast<int>(upper) + 1, 0, kInputRows - 1);
    s.lower_weight = static_cast<uint32_t>(std::lround((at - upper) * 256));
  }
}

void AspectRows::OutputRowsOf(int first, int last, int* out_first, int* out_last) const {
  *out_first = kOutputRows;
  *out_last = -1;
  for (int y = 0; y < kOutputRows; ++y) {
    const Source& s = rows_[y];
    if (s.lower < first || s.upper > last) continue;
    *out_first = std::min(*out_first, y);
    *out_last = y;
  }
}

void AspectRows::Blend(const uint8_t* rgb, int first, int last, uint32_t* out) const {
  constexpr int kRowBytes = kWidth * 3;
  for (int y = first; y <= last; ++y) {
    const Source& s = rows_[y];
    const uint8_t* a = rgb + s.upper * kRowBytes;
    const uint8_t* b = rgb + s.lower * kRowBytes;
    // Byte by byte in 16 bits first (the weights add up to 256, so the
    // sums fit), which the compiler turns into vector code; then packed.
    const auto wb = static_cast<uint16_t>(s.lower_weight);
    const auto wa = static_cast<uint16_t>(256 - wb);
    uint8_t mixed[kRowBytes];
    for (int i = 0; i < kRowBytes; ++i)
      mixed[i] = static_cast<uint8_t>(static_cast<uint16_t>(a[i] * wa + b[i] * wb + 128) >> 8);
    for (int x = 0; x < kWidth; ++x)
      *out++ = static_cast<uint32_t>(mixed[3 * x]) << 16 |
               static_cast<uint32_t>(mixed[3 * x + 1]) << 8 | mixed[3 * x + 2];
  }
}

}  // namespace display
