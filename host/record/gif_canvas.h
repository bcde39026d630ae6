// What a decoder of a GIF shows after the images written so far (the
// canvas), and where the next frame differs from it: only rows reported
// changed since the last image can, and rows whose canvas holds quantized
// colours, which a row hash of the frame they stand for tells apart. The
// writer keeps no frame of its own beyond this.
#ifndef ANSILOADER_HOST_RECORD_GIF_CANVAS_H
#define ANSILOADER_HOST_RECORD_GIF_CANVAS_H

#include <cstdint>
#include <vector>

#include "host/render/dirty_lines.h"

namespace record {

struct GifRect {
  int left = 0, top = 0, width = 0, height = 0;
};

inline bool SamePixel(const uint8_t* a, const uint8_t* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

class GifCanvas {
 public:
  GifCanvas(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // A frame came (`first`: the first of all); `changed_lines` are the rows
  // that may differ from the frame before.
  void Take(bool first, bool changed, const render::DirtyLines& changed_lines);
  // True once an image has been written.
  bool HasImage() const { return has_image_; }
  // True when `frame` is the last image's frame.
  bool SameAsLastImage(const uint8_t* frame) const;
  // The rectangle of `frame` that differs from the canvas: the whole
  // picture before the first image, empty when nothing does.
  GifRect ChangedRect(const uint8_t* frame) const;
  // True for a pixel that a decoder already shows.
  bool Unchanged(const uint8_t* now, const uint8_t* shown) const {
    return has_image_ && SamePixel(now, shown);
  }
  const uint8_t* Row(int y) const { return pixels_.data() + Line() * static_cast<size_t>(y); }
  uint8_t* Row(int y) { return pixels_.data() + Line() * static_cast<size_t>(y); }

  // The image for `frame` is being made: the canvas is about to show it.
  void BeginImage();
  // `rect` of `frame` is now shown exactly.
  void ShowExactly(const uint8_t* frame, const GifRect& rect);
  // Row y of the canvas shows approximate colours for this row of the
  // frame.
  void MarkApproximate(int y, const uint8_t* frame_row);
  // The image is written: rows count as changed again from here on.
  void EndImage();

 private:
  size_t Line() const { return static_cast<size_t>(width_) * 3; }
  int width_;
  int height_;
  bool has_image_ = false;
  std::vector<uint8_t> pixels_;
  // Rows that changed since the last image's frame.
  render::DirtyLines changed_;
  // Rows where the canvas differs from the last image's frame (quantized
  // colours), and a hash of that frame's row for each.
  render::DirtyLines approximate_;
  std::vector<uint64_t> approximate_hash_;
};

}  // namespace record

#endif
