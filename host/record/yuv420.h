// RGB to 8-bit YUV 4:2:0 with the BT.601 matrix in limited range (Y 16-235,
// Cb and Cr 16-240), chroma centred between each 2x2 block of pixels.
#ifndef ANSILOADER_HOST_RECORD_YUV420_H
#define ANSILOADER_HOST_RECORD_YUV420_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/render/dirty_lines.h"
#include "host/render/image.h"

namespace record {

// Planes Y, Cb, Cr one after another, as YUV4MPEG2 and raw I420 store them.
class Yuv420Frame {
 public:
  // Width and height must be even.
  Yuv420Frame(int width, int height);
  // Converts `image`, redoing only the pairs of rows with a line that
  // changed since the image converted last (everything the first time).
  void Convert(const render::Image& image, const render::DirtyLines& changed);
  const std::vector<uint8_t>& Planes() const { return planes_; }

 private:
  int width_;
  int height_;
  std::vector<uint8_t> planes_;
  std::vector<int32_t> scratch_;  // component planes of two rows
  bool have_last_ = false;
};

}  // namespace record

#endif
