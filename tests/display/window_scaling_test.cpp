// The window's texture: the picture at its own size, as the sharp scaling
// describes it, also when only some of its rows are made again.
#include "host/display/window_scaling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/sharp_reference.h"

namespace display {
namespace {

TEST(WindowPicture, RowsAreTheSharplyScaledFrameAsXrgb) {
  std::mt19937 random(5);
  render::Image frame{720, 400, std::vector<uint8_t>(720 * 400 * 3)};
  // Two colours a pixel at random, so that mixes and runs both occur.
  for (size_t i = 0; i < frame.rgb.size(); i += 3) {
    const bool on = random() % 3 == 0;
    frame.rgb[i] = on ? 170 : 0;
    frame.rgb[i + 1] = on ? 85 : 0;
    frame.rgb[i + 2] = on ? 255 : 170;
  }
  struct Case {
    int width, height, first, last;
  };
  // A band may begin on a row that repeats the one above it (1440x800).
  for (const Case c : {Case{720, 540, 0, 539}, Case{1440, 1080, 100, 130}, Case{1000, 750, 3, 3},
                       Case{1440, 800, 1, 9}, Case{900, 1000, 0, 999}}) {
    const render::Image want = testing_support::ReferenceSharp(frame, c.width, c.height);
    render::SharpScaler scaler(720, 400, c.width, c.height, render::SharpScaler::Layout::kXrgb);
    // Rows apart by more than their width, as in a texture's memory.
    const size_t stride = static_cast<size_t>(c.width) + 7;
    std::vector<uint32_t> out(stride * (c.last - c.first + 1));
    PictureRows(scaler, frame, c.first, c.last, out.data(), stride);
    for (int y = c.first; y <= c.last; ++y)
      for (int x = 0; x < c.width; ++x) {
        const uint8_t* p = &want.rgb[(static_cast<size_t>(y) * c.width + x) * 3];
        const uint32_t expected =
            static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
        ASSERT_EQ(out[static_cast<size_t>(y - c.first) * stride + x], expected)
            << c.width << "x" << c.height << " at " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace display
