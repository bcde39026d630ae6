// The window's prescaled texture: whole factors that fit the picture, and
// every frame pixel repeated exactly that often across and down.
#include "host/display/window_scaling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace display {
namespace {

TEST(Prescale, TheLargestWholeFactorsThatFitThePicture) {
  struct Case {
    int frame_width, frame_height, picture_width, picture_height;
    Prescale expected;
  };
  const Case cases[] = {
      {720, 400, 720, 540, {1, 1}},    // the 4:3 step alone
      {720, 400, 1440, 1080, {2, 2}},  // scale 2: 800 lines, then to 1080
      {720, 400, 2160, 1620, {3, 4}},  // scale 3
      {720, 400, 1280, 960, {1, 2}},   // between whole sizes
      {720, 400, 360, 270, {1, 1}},    // smaller than the frame
      {640, 400, 1920, 1440, {3, 3}},  // 8-dot cells
      {720, 400, 0, 0, {1, 1}},        // a window not shown yet
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrescaleFor(c.frame_width, c.frame_height, c.picture_width, c.picture_height),
              c.expected)
        << c.picture_width << "x" << c.picture_height;
  }
}

TEST(Prescale, EveryPixelIsRepeatedExactly) {
  constexpr int kWidth = 9, kHeight = 5;
  std::mt19937 random(5);
  std::vector<uint8_t> rgb(kWidth * kHeight * 3);
  for (uint8_t& byte : rgb) byte = static_cast<uint8_t>(random());
  for (const Prescale p : {Prescale{1, 1}, Prescale{2, 3}, Prescale{3, 1}}) {
    // Rows 1..3 only, as after a change to those rows.
    const int first = 1, last = 3;
    std::vector<uint32_t> out(static_cast<size_t>(kWidth * p.x) * (last - first + 1) * p.y, 0);
    PrescaleRows(rgb.data(), kWidth, first, last, p, out.data());
    for (int y = 0; y < (last - first + 1) * p.y; ++y)
      for (int x = 0; x < kWidth * p.x; ++x) {
        const uint8_t* source = &rgb[((first + y / p.y) * kWidth + x / p.x) * 3];
        const uint32_t expected = static_cast<uint32_t>(source[0]) << 16 |
                                  static_cast<uint32_t>(source[1]) << 8 | source[2];
        ASSERT_EQ(out[static_cast<size_t>(y) * kWidth * p.x + x], expected)
            << p.x << "x" << p.y << " at " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace display
