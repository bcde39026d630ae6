// The window's 4:3 texture rows: interpolated between the frame rows around
// them, and only the rows that read changed frame rows need making again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "host/display/window_scaling.h"

namespace display {
namespace {

constexpr int kW = AspectRows::kWidth;

std::vector<uint32_t> BlendAll(const AspectRows& rows, const std::vector<uint8_t>& rgb) {
  std::vector<uint32_t> out(static_cast<size_t>(kW) * AspectRows::kOutputRows);
  rows.Blend(rgb.data(), 0, AspectRows::kOutputRows - 1, out.data());
  return out;
}

TEST(AspectRows, RowsLieBetweenTheFrameRowsAroundThem) {
  // Frame rows alternate between two colours per block of 7 rows.
  std::vector<uint8_t> rgb(static_cast<size_t>(kW) * AspectRows::kInputRows * 3);
  for (int y = 0; y < AspectRows::kInputRows; ++y)
    for (int i = 0; i < kW * 3; ++i) rgb[(static_cast<size_t>(y) * kW) * 3 + i] = (y / 7) % 2 ? 200 : 40;
  const std::vector<uint32_t> out = BlendAll(AspectRows(), rgb);
  for (int y = 0; y < AspectRows::kOutputRows; ++y) {
    const double at = (y + 0.5) * AspectRows::kInputRows / AspectRows::kOutputRows - 0.5;
    const int upper = std::max(0, static_cast<int>(std::floor(at)));
    const int lower = std::min(AspectRows::kInputRows - 1, upper + 1);
    const int a = (upper / 7) % 2 ? 200 : 40, b = (lower / 7) % 2 ? 200 : 40;
    const uint32_t pixel = out[static_cast<size_t>(y) * kW + 100];
    const int red = pixel >> 16 & 0xFF, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
    EXPECT_EQ(red, green);
    EXPECT_EQ(green, blue);
    EXPECT_GE(red, std::min(a, b)) << y;
    EXPECT_LE(red, std::max(a, b)) << y;
    if (a == b) {
      EXPECT_EQ(red, a) << y;
    }
  }
}

TEST(AspectRows, OnlyTheNamedRowsReadAChangedBand) {
  const AspectRows rows;
  std::mt19937 random(3);
  std::vector<uint8_t> rgb(static_cast<size_t>(kW) * AspectRows::kInputRows * 3);
  for (uint8_t& byte : rgb) byte = static_cast<uint8_t>(random());
  const std::vector<uint32_t> before = BlendAll(rows, rgb);
  const int bands[][2] = {{0, 0}, {399, 399}, {17, 17}, {100, 163}, {0, 399}};
  for (const auto& band : bands) {
    std::vector<uint8_t> changed = rgb;
    for (int y = band[0]; y <= band[1]; ++y)
      for (int i = 0; i < kW * 3; ++i) changed[(static_cast<size_t>(y) * kW) * 3 + i] ^= 0x55;
    const std::vector<uint32_t> after = BlendAll(rows, changed);
    int first, last;
    rows.OutputRowsOf(band[0], band[1], &first, &last);
    for (int y = 0; y < AspectRows::kOutputRows; ++y) {
      const bool same = std::equal(&before[static_cast<size_t>(y) * kW],
                                   &before[static_cast<size_t>(y + 1) * kW],
                                   &after[static_cast<size_t>(y) * kW]);
      if (!same) {
        EXPECT_TRUE(y >= first && y <= last) << "row " << y << " of band " << band[0];
      }
    }
    EXPECT_LE(first, last);
  }
}

}  // namespace
}  // namespace display
