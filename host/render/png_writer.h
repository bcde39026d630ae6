// PNG files of rendered frames.
#ifndef ANSILOADER_HOST_RENDER_PNG_WRITER_H
#define ANSILOADER_HOST_RENDER_PNG_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/render/image.h"

namespace render {

enum class PngColours {
  kRgb,  // 24-bit pixels
  // A colour table when the image has at most 256 colours (a third of the
  // data to compress, a smaller file), else 24-bit pixels.
  kTableWhenPossible,
};

// The image as a PNG file in memory; false with libpng's message.
bool EncodePng(const Image& image, PngColours colours, std::vector<uint8_t>* out,
               std::string* error);

// Writes the image (24-bit pixels) to `path`; false with "cannot write
// PATH: reason", and no file left behind, when it cannot.
bool WritePng(const Image& image, const std::string& path, std::string* error);

}  // namespace render

#endif
