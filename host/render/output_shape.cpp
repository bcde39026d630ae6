#include "host/render/output_shape.h"

#include <algorithm>

#include "host/render/image_scale.h"
#include "host/render/vga_renderer.h"

namespace render {

int OutputShape::OutputWidth() const { return width * std::max(scale, 1); }

int OutputShape::OutputHeight() const {
  return (aspect ? width * 3 / 4 : VgaRenderer::kHeight) * std::max(scale, 1);
}

bool OutputShape::Reshapes(int shown_width) const {
  return shown_width != width || aspect || scale > 1;
}

void ToOutputShape(const Image& shown, const OutputShape& shape, Image* out) {
  const bool other_width = shown.width != shape.width;
  const Image widened = other_width ? ScaleToWidth(shown, shape.width) : Image{};
  const Image& source = other_width ? widened : shown;
  if (shape.aspect) {
    ScaleSharp(source, source.width, source.width * 3 / 4, out);
  } else {
    *out = source;
  }
  if (shape.scale > 1) *out = ScaleNearest(*out, shape.scale);
}

}  // namespace render
