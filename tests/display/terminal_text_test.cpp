// What the terminal is sent for a cell: the character for each CP437 byte
// and the colour in 24 bits or the nearest of the 256-colour palette.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "host/display/cp437.h"
#include "host/display/terminal_colour.h"

namespace display {
namespace {

std::string Utf8(char32_t c) {
  std::string s;
  AppendUtf8(&s, c);
  return s;
}

TEST(Cp437, ControlRangeShowsTheFontsGraphics) {
  const char* expected =
      " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
  std::string shown;
  for (int b = 0; b < 0x20; ++b) AppendUtf8(&shown, Cp437ToUnicode(static_cast<uint8_t>(b)));
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(Utf8(Cp437ToUnicode(0x7F)), "⌂");
}

TEST(Cp437, BlankGlyphsAreSpacesAndTheRestPrintable) {
  EXPECT_EQ(Cp437ToUnicode(0x00), U' ');
  EXPECT_EQ(Cp437ToUnicode(0x20), U' ');
  EXPECT_EQ(Cp437ToUnicode(0xFF), U' ');
  struct Case {
    uint8_t byte;
    const char* text;
  };
  // The picture's blocks and the credit line's umlaut.
  const Case cases[] = {{0xB0, "░"}, {0xB1, "▒"}, {0xB2, "▓"}, {0xDB, "█"}, {0xDC, "▄"},
                        {0xDD, "▌"}, {0xDE, "▐"}, {0xDF, "▀"}, {0xFE, "■"}, {0x84, "ä"},
                        {0x41, "A"}, {0xE1, "ß"}, {0xC5, "┼"}};
  for (const Case& c : cases) EXPECT_EQ(Utf8(Cp437ToUnicode(c.byte)), c.text) << int{c.byte};
}

TEST(Cp437, EveryVisibleByteMapsBackFromItsCharacter) {
  for (int b = 1; b < 0xFF; ++b) {
    if (b == 0x20) continue;
    const auto byte = static_cast<uint8_t>(b);
    const char32_t c = Cp437ToUnicode(byte);
    EXPECT_GE(c, U'\x21') << b;
    EXPECT_EQ(UnicodeToCp437(c), b) << b;
  }
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
}

TEST(TerminalColour, DepthFollowsColorterm) {
  EXPECT_EQ(ColourDepthFor("truecolor"), ColourDepth::kTrueColour);
  EXPECT_EQ(ColourDepthFor("24bit"), ColourDepth::kTrueColour);
  EXPECT_EQ(ColourDepthFor(nullptr), ColourDepth::k256);
  EXPECT_EQ(ColourDepthFor("yes"), ColourDepth::k256);
}

int Distance(render::Rgb a, render::Rgb b) {
  const int r = a.red - b.red, g = a.green - b.green, bl = a.blue - b.blue;
  return r * r + g * g + bl * bl;
}

TEST(TerminalColour, PaletteApproximationIsTheNearestEntry) {
  // Every VGA colour the DAC can hold, and random ones from half-block
  // averaging, against a search of all 240 entries.
  std::vector<render::Rgb> colours;
  for (int r = 0; r < 64; r += 3)
    for (int g = 0; g < 64; g += 3)
      for (int b = 0; b < 64; b += 3)
        colours.push_back(render::ExpandDac({static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                             static_cast<uint8_t>(b)}));
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i)
    colours.push_back({static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                       static_cast<uint8_t>(random())});
  for (const render::Rgb& c : colours) {
    int best = 1 << 30;
    for (int i = 16; i < 256; ++i)
      best = std::min(best, Distance(c, Xterm256Colour(static_cast<uint8_t>(i))));
    const uint8_t chosen = NearestXterm256(c);
    ASSERT_GE(chosen, 16);
    EXPECT_EQ(Distance(c, Xterm256Colour(chosen)), best)
        << int{c.red} << "," << int{c.green} << "," << int{c.blue};
  }
  EXPECT_EQ(NearestXterm256({85, 255, 85}), 16 + 36 * 1 + 6 * 5 + 1);  // light green
}

TEST(TerminalColour, ParametersNameTheColour) {
  std::string s;
  AppendColourParameters(&s, ToTerminalColour({255, 85, 0}, ColourDepth::kTrueColour),
                         ColourDepth::kTrueColour, false);
  s += '|';
  AppendColourParameters(&s, ToTerminalColour({0, 0, 0}, ColourDepth::k256), ColourDepth::k256,
                         true);
  EXPECT_EQ(s, "38;2;255;85;0|48;5;16");
}

}  // namespace
}  // namespace display
