// Scaling of rendered frames: to 4:3, to any size with sharp seams, and by
// whole factors.
#ifndef ANSILOADER_HOST_RENDER_IMAGE_SCALE_H
#define ANSILOADER_HOST_RENDER_IMAGE_SCALE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/render/image.h"

namespace render {

// Where one output row (or column) of a sharp scale takes its pixels: the
// source row `from`, or with `half` the even mix of rows `from` and
// `from + 1`.
struct SharpStep {
  int from = 0;
  bool half = false;
};

// The steps from `in_size` rows to `out_size`. The source row under an
// output row's centre, unless that centre lies within a quarter of an
// output row (or of a source row, when shrinking) of a seam between two
// rows: then both, half each. At whole multiples no row mixes; from 400
// rows to 540 one in three does.
std::vector<SharpStep> SharpSteps(int in_size, int out_size);

// The even mix of two 8-bit sRGB codes in linear light, rounded to the
// nearest code.
uint8_t HalfMix(uint8_t a, uint8_t b);

// Scales frames of one size to another, rows and columns by SharpSteps,
// columns first. Mixes only halves of neighbours, so a frame of 16
// colours keeps at most 16 + 120: the recordings' 4:3 step and the
// window's picture.
class SharpScaler {
 public:
  // The bytes of an output pixel: R, G, B; or a 32-bit 0x00RRGGBB in the
  // machine's order (a window texture's XRGB).
  enum class Layout { kRgb, kXrgb };

  SharpScaler(int in_width, int in_height, int out_width, int out_height,
              Layout layout = Layout::kRgb);
  int OutWidth() const { return out_width_; }
  // The bytes of an output row.
  size_t LineBytes() const { return line_bytes_; }
  int OutHeight() const { return static_cast<int>(rows_.size()); }
  // Output rows first..last of `image` in order: `row(y, rgb)` for each,
  // with `rgb` the row (valid until the next call), or null when the row
  // is the one before it again (the caller copies what it made of that).
  // Each source row is scaled across once a call, not once per output row.
  void Rows(const Image& image, int first, int last,
            const std::function<void(int y, const uint8_t* rgb)>& row);

 private:
  // Source row `y` at the output width: the row itself when the width
  // and layout stay.
  const uint8_t* Columns(const Image& image, int y, std::vector<uint8_t>* buffer);

  // Output columns in runs: `count` columns that copy source columns from
  // `from` on one to one, or one column (count 1) that mixes `from` and
  // `from + 1`.
  struct ColumnRun {
    int from;
    int count;
    bool half;
  };

  int in_width_;
  int out_width_;
  bool xrgb_;
  size_t line_bytes_;
  std::vector<ColumnRun> column_runs_;
  std::vector<SharpStep> rows_;
  bool same_width_;
  std::vector<uint8_t> upper_, lower_, mixed_;
  std::vector<uint32_t> source_xrgb_;  // a source row, in XRGB
};

// Output span j of an area scale from `from` units (rows or columns) to
// `to`: it covers source span [j * from / to, (j + 1) * from / to), the
// units from `first` on, each by its share (the shares sum to 1).
struct AreaCoverage {
  int first = 0;
  std::vector<double> shares;
};
std::vector<AreaCoverage> AreaCoverages(int from, int to);

// The whole frame scaled sharply to `width` x `height`, into *out.
void ScaleSharp(const Image& image, int width, int height, Image* out);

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
