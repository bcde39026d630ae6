#include "host/display/terminal_colour.h"

#include <array>
#include <cstring>

namespace display {
namespace {

constexpr std::array<uint8_t, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int NearestCubeStep(uint8_t value) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    const int d = value - kCubeLevels[i];
    const int b = value - kCubeLevels[best];
    if (d * d < b * b) best = i;
  }
  return best;
}

int Distance(render::Rgb a, render::Rgb b) {
  const int r = a.red - b.red, g = a.green - b.green, bl = a.blue - b.blue;
  return r * r + g * g + bl * bl;
}

}  // namespace

void AppendNumber(std::string* out, unsigned value) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out->push_back(digits[--n]);
}

ColourDepth ColourDepthFor(const char* colorterm, int terminfo_colours) {
  if (colorterm != nullptr &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
    return ColourDepth::kTrueColour;
  return terminfo_colours >= 256 ? ColourDepth::k256 : ColourDepth::k16;
}

render::Rgb Ansi16Colour(uint8_t index) {
  // The VGA's text colours in ANSI order (its blue and red bits swapped),
  // with the brown that the VGA makes of dark yellow.
  static constexpr render::Rgb kColours[16] = {
      {0, 0, 0},     {170, 0, 0},     {0, 170, 0},    {170, 85, 0},   {0, 0, 170},   {170, 0, 170},
      {0, 170, 170}, {170, 170, 170}, {85, 85, 85},   {255, 85, 85},  {85, 255, 85}, {255, 255, 85},
      {85, 85, 255}, {255, 85, 255},  {85, 255, 255}, {255, 255, 255}};
  return kColours[index & 15];
}

uint8_t NearestAnsi16(render::Rgb rgb) {
  uint8_t best = 0;
  for (uint8_t i = 1; i < 16; ++i)
    if (Distance(rgb, Ansi16Colour(i)) < Distance(rgb, Ansi16Colour(best))) best = i;
  return best;
}

render::Rgb Xterm256Colour(uint8_t index) {
  if (index >= 232) {
    const auto level = static_cast<uint8_t>(8 + 10 * (index - 232));
    return {level, level, level};
  }
  const int cube = index - 16;
  return {kCubeLevels[cube / 36], kCubeLevels[cube / 6 % 6], kCubeLevels[cube % 6]};
}

uint8_t NearestXterm256(render::Rgb rgb) {
  // The cube's nearest entry is found channel by channel; the grey ramp's
  // from the mean. The closer of the two wins.
  const int r = NearestCubeStep(rgb.red), g = NearestCubeStep(rgb.green),
            b = NearestCubeStep(rgb.blue);
  const auto cube = static_cast<uint8_t>(16 + 36 * r + 6 * g + b);
  const int mean = (rgb.red + rgb.green + rgb.blue) / 3;
  int grey_step = (mean - 8 + 5) / 10;
  grey_step = grey_step < 0 ? 0 : grey_step > 23 ? 23 : grey_step;
  const auto grey = static_cast<uint8_t>(232 + grey_step);
  return Distance(rgb, Xterm256Colour(grey)) < Distance(rgb, Xterm256Colour(cube)) ? grey : cube;
}

TerminalColour ToTerminalColour(render::Rgb rgb, ColourDepth depth) {
  if (depth == ColourDepth::k256) return NearestXterm256(rgb);
  if (depth == ColourDepth::k16) return NearestAnsi16(rgb);
  return static_cast<TerminalColour>(rgb.red) << 16 | static_cast<TerminalColour>(rgb.green) << 8 |
         rgb.blue;
}

void AppendColourParameters(std::string* out, TerminalColour colour, ColourDepth depth,
                            bool background) {
  if (depth == ColourDepth::k16) {
    // 30-37 and 40-47, the bright ones 90-97 and 100-107.
    const unsigned base = colour < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
    AppendNumber(out, base + (colour & 7));
    return;
  }
  out->append(background ? "48;" : "38;");
  if (depth == ColourDepth::k256) {
    out->append("5;");
    AppendNumber(out, colour);
    return;
  }
  out->append("2;");
  AppendNumber(out, colour >> 16 & 0xFF);
  out->push_back(';');
  AppendNumber(out, colour >> 8 & 0xFF);
  out->push_back(';');
  AppendNumber(out, colour & 0xFF);
}

}  // namespace display
