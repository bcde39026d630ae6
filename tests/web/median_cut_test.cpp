// The page's median cut (host/record/median_cut) against giflib's own
// GifQuantizeBuffer, which the native GIF writer calls: the same colours and
// the same index for every pixel, for pixels of many kinds.
#include "host/record/median_cut.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

struct Quantized {
  int colours = 0;
  std::vector<uint8_t> palette;
  std::vector<uint8_t> indices;
};

Quantized WithGiflib(const std::vector<uint8_t>& rgb, int max_colours) {
  const size_t count = rgb.size() / 3;
  std::vector<GifByteType> red(count), green(count), blue(count);
  for (size_t i = 0; i < count; ++i) {
    red[i] = rgb[3 * i];
    green[i] = rgb[3 * i + 1];
    blue[i] = rgb[3 * i + 2];
  }
  Quantized out;
  out.colours = max_colours;
  out.indices.resize(count);
  std::vector<GifColorType> table(256);
  EXPECT_EQ(GifQuantizeBuffer(static_cast<unsigned>(count), 1, &out.colours, red.data(),
                              green.data(), blue.data(), out.indices.data(), table.data()),
            GIF_OK);
  for (int i = 0; i < out.colours; ++i) {
    out.palette.push_back(table[static_cast<size_t>(i)].Red);
    out.palette.push_back(table[static_cast<size_t>(i)].Green);
    out.palette.push_back(table[static_cast<size_t>(i)].Blue);
  }
  return out;
}

// The page's, given RGBA as the page holds frames.
Quantized WithPage(const std::vector<uint8_t>& rgb, int max_colours) {
  const size_t count = rgb.size() / 3;
  std::vector<uint8_t> rgba(count * 4, 0xFF);
  for (size_t i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c) rgba[4 * i + c] = rgb[3 * i + c];
  Quantized out;
  out.indices.resize(count);
  std::vector<uint8_t> palette(256 * 3);
  out.colours =
      record::MedianCut(rgba.data(), count, 4, max_colours, out.indices.data(), palette.data());
  palette.resize(static_cast<size_t>(out.colours) * 3);
  out.palette = palette;
  return out;
}

// Pixels as the 4:3 GIFs have them: the 16 colours of a text palette (at
// one fade level) and area-weighted mixes of two of them.
std::vector<uint8_t> PaletteMixes(std::mt19937& random, size_t count) {
  static const uint8_t kPalette[16][3] = {
      {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},  {170, 0, 0},   {170, 0, 170},
      {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85}, {85, 255, 255},
      {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};
  std::vector<uint8_t> rgb;
  for (size_t i = 0; i < count; ++i) {
    const int level = static_cast<int>(random() % 64);  // the fade
    const auto* a = kPalette[random() % 16];
    const auto* b = kPalette[random() % 16];
    const int share = static_cast<int>(random() % 5);
    for (int c = 0; c < 3; ++c)
      rgb.push_back(static_cast<uint8_t>((a[c] * share + b[c] * (4 - share)) / 4 * level / 63));
  }
  return rgb;
}

struct Case {
  std::string name;
  int max_colours;
  std::function<std::vector<uint8_t>(std::mt19937&)> pixels;
};

TEST(MedianCut, GivesGiflibsColoursAndIndices) {
  const std::vector<Case> cases = {
      {"any colour", 255,
       [](std::mt19937& r) {
         std::vector<uint8_t> rgb(3 * 60000);
         for (uint8_t& v : rgb) v = static_cast<uint8_t>(r());
         return rgb;
       }},
      {"palette mixes through a fade", 255, [](std::mt19937& r) { return PaletteMixes(r, 90000); }},
      {"a few mixes of an 8-row text screen", 255,
       [](std::mt19937& r) { return PaletteMixes(r, 700); }},
      // Most pixels one colour: halves far from the middle of a box's count.
      {"one colour nearly everywhere", 255,
       [](std::mt19937& r) {
         std::vector<uint8_t> rgb;
         for (int i = 0; i < 50000; ++i) {
           const bool rare = r() % 50 == 0;
           for (int c = 0; c < 3; ++c) rgb.push_back(rare ? static_cast<uint8_t>(r()) : 40);
         }
         return rgb;
       }},
      // More than 255 colours, fewer than 255 once cut to 5 bits.
      {"colours that share their 5-bit cells", 255,
       [](std::mt19937& r) {
         std::vector<uint8_t> rgb;
         for (int i = 0; i < 5000; ++i) {
           const int cell = static_cast<int>(r() % 100);
           rgb.push_back(static_cast<uint8_t>((cell % 10) * 24 + r() % 8));
           rgb.push_back(static_cast<uint8_t>((cell / 10) * 24 + r() % 8));
           rgb.push_back(static_cast<uint8_t>(r() % 8));
         }
         return rgb;
       }},
      {"a grey ramp", 255,
       [](std::mt19937&) {
         std::vector<uint8_t> rgb;
         for (int i = 0; i < 4096; ++i)
           for (int c = 0; c < 3; ++c) rgb.push_back(static_cast<uint8_t>(i / 16));
         return rgb;
       }},
      {"sixteen colours asked for", 16, [](std::mt19937& r) { return PaletteMixes(r, 20000); }},
      {"two colours asked for", 2, [](std::mt19937& r) { return PaletteMixes(r, 3000); }},
      {"one pixel", 255,
       [](std::mt19937&) {
         return std::vector<uint8_t>{12, 200, 99};
       }},
  };
  for (const Case& c : cases) {
    std::mt19937 random(12345);
    const std::vector<uint8_t> rgb = c.pixels(random);
    const Quantized expected = WithGiflib(rgb, c.max_colours);
    const Quantized actual = WithPage(rgb, c.max_colours);
    EXPECT_EQ(actual.colours, expected.colours) << c.name;
    EXPECT_EQ(actual.palette, expected.palette) << c.name;
    EXPECT_EQ(actual.indices, expected.indices) << c.name;
  }
}

TEST(MedianCut, NoPixelsNoColours) {
  uint8_t index = 0, palette[3] = {};
  EXPECT_EQ(record::MedianCut(nullptr, 0, 4, 255, &index, palette), 0);
}

}  // namespace
