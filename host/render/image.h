// A picture as the renderer gives it and the writers take it.
#ifndef ANSILOADER_HOST_RENDER_IMAGE_H
#define ANSILOADER_HOST_RENDER_IMAGE_H

#include <cstdint>
#include <vector>

namespace render {

// 24-bit RGB, rows top to bottom, no padding.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

}  // namespace render

#endif
