// How the window draws the renderer's frame at any size: scaled on the CPU
// to the picture's exact size by the recordings' sharp scaling (every
// pixel a frame pixel or the even mix of two neighbours; at whole multiples
// plain repetition), so that the window at 720x540 shows what a 4:3 GIF
// holds. SDL then copies the texture one to one.
#ifndef ANSILOADER_HOST_DISPLAY_WINDOW_SCALING_H
#define ANSILOADER_HOST_DISPLAY_WINDOW_SCALING_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/render/image.h"
#include "host/render/image_scale.h"

namespace display {

// Rows first..last of the picture `scaler` (made with Layout::kXrgb) makes
// of `frame` into `out`, scaler.OutWidth() pixels a row, each row `stride`
// pixels after the one before.
void PictureRows(render::SharpScaler& scaler, const render::Image& frame, int first, int last,
                 uint32_t* out, size_t stride);

}  // namespace display

#endif
