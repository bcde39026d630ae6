// The 4:3 filter, integer scaling and PNG files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <random>

#include "host/render/image_scale.h"
#include "host/render/png_writer.h"
#include "host/render/vga_renderer.h"
#include "tests/render/render_support.h"
#include "tests/support/files.h"
#include "tests/support/png_file.h"

namespace {

render::Image Uniform(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  render::Image image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
  for (size_t i = 0; i < image.rgb.size(); i += 3) {
    image.rgb[i] = r;
    image.rgb[i + 1] = g;
    image.rgb[i + 2] = b;
  }
  return image;
}

render::Image Random(int width, int height, uint32_t seed) {
  std::mt19937 random(seed);
  render::Image image = Uniform(width, height, 0, 0, 0);
  for (auto& byte : image.rgb) byte = static_cast<uint8_t>(random());
  return image;
}

double ToLinear(int code) {
  const double v = code / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

int FromLinear(double v) {
  const double code = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
  return static_cast<int>(std::lround(code * 255));
}

TEST(ScaleToAspect, GivesFourToThreeAndKeepsFlatColoursExact) {
  for (int code : {0, 1, 2, 10, 85, 128, 170, 254, 255}) {
    const auto c = static_cast<uint8_t>(code);
    const render::Image out = render::ScaleToAspect(Uniform(720, 400, c, 255 - c, c));
    ASSERT_EQ(out.width, 720);
    ASSERT_EQ(out.height, 540);
    ASSERT_EQ(out.rgb.size(), 720u * 540 * 3);
    for (size_t i = 0; i < out.rgb.size(); i += 3) {
      ASSERT_EQ(out.rgb[i], code);
      ASSERT_EQ(out.rgb[i + 1], 255 - code);
    }
  }
}

// Each output row covers 400/540 of an input row; its colour is the mix of
// the rows under it, weighted by how much of it each covers, in linear light.
TEST(ScaleToAspect, MixesCoveredRowsInLinearLight) {
  const render::Image in = Random(720, 400, 7);
  const render::Image out = render::ScaleToAspect(in);
  const double step = 400.0 / 540.0;
  int mixed_rows = 0;
  for (int j = 0; j < 540; ++j) {
    const double top = j * step, bottom = (j + 1) * step;
    const int first = static_cast<int>(top);
    const int second = std::min(first + 1, 399);
    const double first_share = (std::min(bottom, first + 1.0) - top) / step;
    mixed_rows += first_share < 1.0 - 1e-9;
    for (int x = 0; x < 720; x += 37)
      for (int c = 0; c < 3; ++c) {
        const int a = in.rgb[(first * 720 + x) * 3 + c];
        const int b = in.rgb[(second * 720 + x) * 3 + c];
        const int expected =
            FromLinear(first_share * ToLinear(a) + (1 - first_share) * ToLinear(b));
        ASSERT_NEAR(out.rgb[(j * 720 + x) * 3 + c], expected, 1) << "row " << j << " x " << x;
      }
  }
  EXPECT_GT(mixed_rows, 100);
  EXPECT_LT(mixed_rows, 540);
}

TEST(ScaleToAspect, HalfWhiteIsLighterThanMidGrey) {
  // Alternate black and white rows: the mixed rows show the light's mean,
  // not the codes' mean (which would be 128).
  render::Image in = Uniform(720, 400, 0, 0, 0);
  for (int y = 1; y < 400; y += 2)
    std::fill(in.rgb.begin() + y * 720 * 3, in.rgb.begin() + (y + 1) * 720 * 3, 255);
  const render::Image out = render::ScaleToAspect(in);
  double light = 0;
  for (int y = 0; y < 540; ++y) light += ToLinear(out.rgb[y * 720 * 3]);
  EXPECT_NEAR(light / 540, 0.5, 0.01);
}

TEST(ScaleNearest, RepeatsEachPixelInASquare) {
  const render::Image in = Random(7, 5, 3);
  for (int factor : {1, 2, 3}) {
    const render::Image out = render::ScaleNearest(in, factor);
    ASSERT_EQ(out.width, 7 * factor);
    ASSERT_EQ(out.height, 5 * factor);
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x)
        for (int c = 0; c < 3; ++c)
          ASSERT_EQ(out.rgb[(y * out.width + x) * 3 + c],
                    in.rgb[((y / factor) * 7 + x / factor) * 3 + c]);
  }
}

class PngFiles : public testing::Test {
 protected:
  testing_support::TempDir temp_;
  const std::string dir_ = temp_.path();
};

TEST_F(PngFiles, RoundTripKeepsEveryPixel) {
  for (const auto& [width, height] : {std::pair{720, 400}, std::pair{720, 540}, std::pair{1, 1}}) {
    const render::Image image = Random(width, height, static_cast<uint32_t>(width * height));
    const std::string path = dir_ + "/frame.png";
    std::string error;
    ASSERT_TRUE(render::WritePng(image, path, &error)) << error;
    const render::Image back = testing_support::ReadPng(path);
    EXPECT_EQ(back.width, width);
    EXPECT_EQ(back.height, height);
    EXPECT_TRUE(back.rgb == image.rgb);
  }
}

TEST_F(PngFiles, FailuresNameThePathAndTheReason) {
  const render::Image image = Uniform(720, 400, 1, 2, 3);
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {dir_ + "/missing/frame.png", "No such file or directory"},
      {dir_, "Is a directory"},
      {"/dev/full", "No space left on device"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(render::WritePng(image, c.path, &error));
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  struct stat st {};
  EXPECT_EQ(stat("/dev/full", &st), 0) << "a failed write must not remove a device";
  std::string error;
  EXPECT_FALSE(render::WritePng(render::Image{}, dir_ + "/empty.png", &error));
  EXPECT_NE(access((dir_ + "/empty.png").c_str(), F_OK), 0);
}

}  // namespace
