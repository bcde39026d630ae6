// The one shape of every frame a run writes: the recording's frames and each
// screenshot have the width of the run's first art frame (640 dots for art
// in 8-dot cells, else 720), whatever width the VGA shows at that moment,
// then the 4:3 resampling and the enlargement the run asks for.
#ifndef ANSILOADER_HOST_RENDER_OUTPUT_SHAPE_H
#define ANSILOADER_HOST_RENDER_OUTPUT_SHAPE_H

#include "host/render/image.h"

namespace render {

struct OutputShape {
  int width = 720;      // dots of a line before the 4:3 and the scale
  bool aspect = false;  // resampled to 4:3
  int scale = 1;        // nearest-neighbour factor, after the aspect

  int OutputWidth() const;
  int OutputHeight() const;
  // True when a frame `shown_width` dots wide is not written as it is.
  bool Reshapes(int shown_width) const;
};

// `shown` (400 lines, 720 or 640 dots) in `shape` into *out, whose memory
// is used again: resampled to the shape's width as a monitor shows 9-dot
// and 8-dot text at one size, to 4:3 by the sharp scaling the window and
// the recordings use (a screenshot is the frame a recording holds then),
// then enlarged.
void ToOutputShape(const Image& shown, const OutputShape& shape, Image* out);

}  // namespace render

#endif
