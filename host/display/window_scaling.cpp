#include "host/display/window_scaling.h"

#include <cstddef>
#include <cstring>

namespace display {

void PictureRows(render::SharpScaler& scaler, const render::Image& frame, int first, int last,
                 uint32_t* out, size_t stride) {
  const size_t line = scaler.LineBytes();
  scaler.Rows(frame, first, last, [&](int y, const uint8_t* xrgb) {
    uint32_t* target = out + static_cast<size_t>(y - first) * stride;
    std::memcpy(target, xrgb != nullptr ? static_cast<const void*>(xrgb) : target - stride, line);
  });
}

}  // namespace display
