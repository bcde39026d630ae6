// Where the 4:3 picture lands in windows of every shape.
#include "host/display/window_layout.h"

#include <gtest/gtest.h>

namespace display {
namespace {

TEST(WindowLayout, PictureFillsAndCentres) {
  struct Case {
    int width, height;
    PictureRect rect;
  };
  const Case cases[] = {
      {720, 540, {0, 0, 720, 540}},        // the window at scale 1
      {1440, 1080, {0, 0, 1440, 1080}},    // scale 2
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {800, 1000, {0, 200, 800, 600}},     // tall: bars above and below
      {1001, 750, {0, 0, 1000, 750}},      // one column of border
      {721, 541, {0, 0, 721, 541}},        // rounding to the nearest pixel
      {0, 540, {0, 0, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitPicture(c.width, c.height), c.rect) << c.width << "x" << c.height;
}

}  // namespace
}  // namespace display
