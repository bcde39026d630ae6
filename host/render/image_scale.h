// Scaling of rendered frames: to 4:3 and by whole factors.
#ifndef ANSILOADER_HOST_RENDER_IMAGE_SCALE_H
#define ANSILOADER_HOST_RENDER_IMAGE_SCALE_H

#include "host/render/image.h"

namespace render {

// 720x400 to 720x540 (4:3), filtered: each output row is the area-weighted
// mix of the input rows it covers, in linear light. Any size works: the
// output keeps the width and is 3/4 of it high.
Image ScaleToAspect(const Image& image);
// The same into *out, whose memory is used again.
void ScaleToAspect(const Image& image, Image* out);
// The same picture `width` dots wide (720 to 640 and back, as a monitor
// shows 9-dot and 8-dot text at one size), each dot the area-weighted mix
// of the dots it covers, in linear light. The same width: a copy.
Image ScaleToWidth(const Image& image, int width);
// Nearest-neighbour integer scaling (factor 1 or less: a copy).
Image ScaleNearest(const Image& image, int factor);

}  // namespace render

#endif
