#include "host/display/window_scaling.h"

#include <algorithm>

namespace display {

Prescale PrescaleFor(int frame_width, int frame_height, int picture_width, int picture_height) {
  if (frame_width <= 0 || frame_height <= 0) return {};
  return {std::max(1, picture_width / frame_width), std::max(1, picture_height / frame_height)};
}

void PrescaleRows(const uint8_t* rgb, int width, int first, int last, Prescale p, uint32_t* out) {
  const int out_width = width * p.x;
  for (int y = first; y <= last; ++y) {
    const uint8_t* row = rgb + static_cast<size_t>(y) * width * 3;
    uint32_t* line = out;
    if (p.x == 1) {
      // The common case, kept a plain loop the compiler vectorizes.
      for (int x = 0; x < width; ++x)
        line[x] = static_cast<uint32_t>(row[3 * x]) << 16 |
                  static_cast<uint32_t>(row[3 * x + 1]) << 8 | row[3 * x + 2];
    } else {
      for (int x = 0; x < width; ++x) {
        const uint32_t pixel = static_cast<uint32_t>(row[3 * x]) << 16 |
                               static_cast<uint32_t>(row[3 * x + 1]) << 8 | row[3 * x + 2];
        for (int i = 0; i < p.x; ++i) *line++ = pixel;
      }
    }
    out += out_width;
    for (int i = 1; i < p.y; ++i, out += out_width) std::copy(out - out_width, out, out);
  }
}

}  // namespace display
