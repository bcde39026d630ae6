#include "host/display/window_scaling.h"

#include <cstddef>
#include <cstring>

namespace display {

void PictureRows(render::SharpScaler& scaler, const render::Image& frame, int first, int last,
                 uint32_t* out, size_t stride) {
  const int width = scaler.OutWidth();
  scaler.Rows(frame, first, last, [&](int y, const uint8_t* rgb) {
    uint32_t* target = out + static_cast<size_t>(y - first) * stride;
    if (rgb == nullptr) {
      std::memcpy(target, target - stride, static_cast<size_t>(width) * 4);
      return;
    }
    // Four bytes from each pixel on (its R, G, B and the next pixel's R),
    // turned round: 0xRRGGBBnn, shifted to 0x00RRGGBB. The last pixel's
    // fourth byte would lie past the row, so it is put together by hand.
    int x = 0;
    for (; x + 1 < width; ++x) {
      uint32_t bytes;
      std::memcpy(&bytes, rgb + 3 * x, 4);
      target[x] = __builtin_bswap32(bytes) >> 8;
    }
    if (x < width)
      target[x] = static_cast<uint32_t>(rgb[3 * x]) << 16 |
                  static_cast<uint32_t>(rgb[3 * x + 1]) << 8 | rgb[3 * x + 2];
  });
}

}  // namespace display
