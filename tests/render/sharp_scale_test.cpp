// The sharp scaling of the 4:3 recordings and the window: against the
// scaling worked out from its description, in both directions, and what it
// keeps of a 16-colour frame.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "host/render/image_scale.h"
#include "tests/support/mode_three_colours.h"
#include "tests/support/sharp_reference.h"

namespace {

using testing_support::ReferenceHalf;
using testing_support::ReferenceSharp;

// Every pixel one of the 16 colours of mode 3, at random.
render::Image SixteenColours(int width, int height, uint32_t seed) {
  std::mt19937 random(seed);
  render::Image image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
  for (size_t i = 0; i < image.rgb.size(); i += 3) {
    const emu::Rgb& c = testing_support::kModeThreeColours[random() % 16];
    image.rgb[i] = c.red;
    image.rgb[i + 1] = c.green;
    image.rgb[i + 2] = c.blue;
  }
  return image;
}

TEST(SharpScale, IsTheDescribedScalingAtEverySize) {
  struct Case {
    int in_width, in_height, out_width, out_height;
  };
  const Case cases[] = {
      {720, 400, 720, 540},    // the 4:3 step
      {640, 400, 640, 480},    // 8-dot cells
      {720, 400, 1440, 1080},  // the window at scale 2
      {640, 400, 720, 540},    // 8-dot cells in the window
      {720, 400, 1001, 777},   // a window of any size
      {9, 5, 13, 7},
  };
  for (const Case& c : cases) {
    const render::Image image = SixteenColours(c.in_width, c.in_height, 7);
    render::Image scaled;
    render::ScaleSharp(image, c.out_width, c.out_height, &scaled);
    const render::Image want = ReferenceSharp(image, c.out_width, c.out_height);
    ASSERT_EQ(scaled.width, c.out_width);
    ASSERT_EQ(scaled.height, c.out_height);
    EXPECT_TRUE(scaled.rgb == want.rgb) << c.out_width << "x" << c.out_height;
  }
}

TEST(SharpScale, MixesEvenlyInLinearLightAndKeepsOneColourAsItIs) {
  for (int a = 0; a < 256; ++a) {
    ASSERT_EQ(render::HalfMix(static_cast<uint8_t>(a), static_cast<uint8_t>(a)), a);
    for (int b = 0; b < 256; b += 5)
      ASSERT_EQ(render::HalfMix(static_cast<uint8_t>(a), static_cast<uint8_t>(b)),
                ReferenceHalf(static_cast<uint8_t>(a), static_cast<uint8_t>(b)));
  }
  // Black and white give the code of half the light, not the code 128.
  EXPECT_EQ(render::HalfMix(0, 255), 188);
}

TEST(SharpScale, FromFourHundredRowsToFiveHundredFortyOneInThreeIsMixed) {
  const std::vector<render::SharpStep> steps = render::SharpSteps(400, 540);
  int mixed = 0;
  for (size_t j = 0; j < steps.size(); ++j) {
    mixed += steps[j].half ? 1 : 0;
    // Rows go down in order and never skip a source row.
    if (j > 0) {
      EXPECT_LE(steps[j].from - steps[j - 1].from, 1) << j;
    }
  }
  EXPECT_EQ(mixed, 180);
  EXPECT_EQ(steps.front().from, 0);
  EXPECT_EQ(steps.back().from, 399);
  EXPECT_FALSE(steps.back().half);
  // A frame of 16 colours keeps at most 16 + 120.
  const render::Image image = SixteenColours(720, 400, 3);
  render::Image scaled;
  render::ScaleSharp(image, 720, 540, &scaled);
  std::set<uint32_t> colours;
  for (size_t i = 0; i < scaled.rgb.size(); i += 3)
    colours.insert(static_cast<uint32_t>(scaled.rgb[i]) << 16 | scaled.rgb[i + 1] << 8 |
                   scaled.rgb[i + 2]);
  EXPECT_LE(colours.size(), 136u);
  EXPECT_GT(colours.size(), 16u);
}

TEST(SharpScale, AtWholeMultiplesRepeatsEveryPixel) {
  const render::Image image = SixteenColours(9, 5, 11);
  render::Image scaled;
  render::ScaleSharp(image, 27, 10, &scaled);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 27; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(scaled.rgb[(static_cast<size_t>(y) * 27 + x) * 3 + c],
                  image.rgb[(static_cast<size_t>(y / 2) * 9 + x / 3) * 3 + c]);
}

// Smaller than the frame (a window made small): every row is a source row
// near its centre, or the mix of two neighbours there.
TEST(SharpScale, ShrinkingTakesTheRowsNearEachCentre) {
  for (const int out : {100, 133, 270, 399}) {
    const std::vector<render::SharpStep> steps = render::SharpSteps(400, out);
    for (int j = 0; j < out; ++j) {
      const double centre = (j + 0.5) * 400 / out;
      const render::SharpStep& step = steps[static_cast<size_t>(j)];
      if (step.half) {
        EXPECT_NEAR(centre, step.from + 1, 0.25) << out << " row " << j;
      } else {
        EXPECT_EQ(step.from, static_cast<int>(centre)) << out << " row " << j;
      }
    }
  }
}

}  // namespace
