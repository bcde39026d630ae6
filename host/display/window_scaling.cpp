#include "host/display/window_scaling.h"

#include <cstddef>

namespace display {

void PictureRows(render::SharpScaler& scaler, const render::Image& frame, int first, int last,
                 std::vector<uint8_t>* line, uint32_t* out) {
  const int width = scaler.OutWidth();
  line->resize(static_cast<size_t>(width) * 3);
  const uint8_t* rgb = line->data();
  for (int y = first; y <= last; ++y, out += width) {
    scaler.Row(frame, y, line->data());
    // A plain loop the compiler vectorizes.
    for (int x = 0; x < width; ++x)
      out[x] = static_cast<uint32_t>(rgb[3 * x]) << 16 |
               static_cast<uint32_t>(rgb[3 * x + 1]) << 8 | rgb[3 * x + 2];
  }
}

}  // namespace display
