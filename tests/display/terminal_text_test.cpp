// What the terminal is sent for a cell: the character for each CP437 byte
// and the colour in 24 bits or the nearest of the 256-colour palette.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "host/cp437/cp437.h"
#include "host/display/terminal_colour.h"
#include "host/display/terminal_type.h"
#include "tests/support/program_run.h"

namespace display {
namespace {

// Checks the character mapping, the colour-depth choice, the terminal lookup and the colour
// sequences as plain function calls, with no terminal opened. Expected values come from fixed
// tables, from tput or from a brute-force search written here. The colour tests follow the path a
// cell's colour takes: an RGB value is reduced for a given depth, then appended as SGR parameters.
// The tests share no state and can run in any order.
std::string Utf8(char32_t c) {
  std::string s;
  cp437::AppendUtf8(&s, c);
  return s;
}

TEST(Cp437, ControlRangeShowsTheFontsGraphics) {
  const char* expected = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
  std::string shown;
  for (int b = 0; b < 0x20; ++b)
    cp437::AppendUtf8(&shown, cp437::Cp437ToUnicode(static_cast<uint8_t>(b)));
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(Utf8(cp437::Cp437ToUnicode(0x7F)), "⌂");
}

TEST(Cp437, BlankGlyphsAreSpacesAndTheRestPrintable) {
  EXPECT_EQ(cp437::Cp437ToUnicode(0x00), U' ');
  EXPECT_EQ(cp437::Cp437ToUnicode(0x20), U' ');
  // A plain space, not the no-break space that usual CP437 tables give for this byte.
  EXPECT_EQ(cp437::Cp437ToUnicode(0xFF), U' ');
  struct Case {
    uint8_t byte;
    const char* text;
  };
  // The picture's blocks and the credit line's umlaut.
  const Case cases[] = {{0xB0, "░"}, {0xB1, "▒"}, {0xB2, "▓"}, {0xDB, "█"}, {0xDC, "▄"},
                        {0xDD, "▌"}, {0xDE, "▐"}, {0xDF, "▀"}, {0xFE, "■"}, {0x84, "ä"},
                        {0x41, "A"}, {0xE1, "ß"}, {0xC5, "┼"}};
  for (const Case& c : cases) EXPECT_EQ(Utf8(cp437::Cp437ToUnicode(c.byte)), c.text) << int{c.byte};
}

TEST(Cp437, EveryVisibleByteMapsBackFromItsCharacter) {
  for (int b = 1; b < 0xFF; ++b) {
    // 0x00, 0x20 and 0xFF share the space, so a space cannot map back to a single byte; the loop
    // bounds leave out the other two.
    if (b == 0x20) continue;
    const auto byte = static_cast<uint8_t>(b);
    const char32_t c = cp437::Cp437ToUnicode(byte);
    EXPECT_GE(c, U'\x21') << b;
    // Also proves the characters distinct: if two bytes shared one, the way back would fail for at
    // least one of them.
    EXPECT_EQ(cp437::UnicodeToCp437(c), b) << b;
  }
  EXPECT_EQ(cp437::UnicodeToCp437(U'€'), -1);
}

TEST(TerminalColour, DepthFollowsColortermThenTerminfo) {
  struct Case {
    const char* colorterm;
    int terminfo_colours;
    ColourDepth expected;
  };
  // A COLORTERM value that names no depth, such as "yes", leaves the choice to terminfo. A count
  // between 16 and 256, such as 88, drops to 16 colours.
  const Case cases[] = {
      {"truecolor", 8, ColourDepth::kTrueColour},
      {"24bit", -1, ColourDepth::kTrueColour},
      {nullptr, 256, ColourDepth::k256},
      {"yes", 256, ColourDepth::k256},
      {nullptr, 88, ColourDepth::k16},
      {nullptr, 8, ColourDepth::k16},
      {nullptr, -1, ColourDepth::k16},
      {"", 16, ColourDepth::k16},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColourDepthFor(c.colorterm, c.terminfo_colours), c.expected)
        << (c.colorterm ? c.colorterm : "unset") << " " << c.terminfo_colours;
}

// What ncurses' terminfo says, against what Debian's tput says of the same
// entries.
TEST(TerminalType, AgreesWithTput) {
  for (const char* name : {"xterm", "xterm-256color", "linux", "vt100", "screen", "dumb"}) {
    const std::string term = name;
    // -T names the entry outright, so the TERM of the machine running the tests has no effect.
    const auto tput = [&](const std::string& arguments) {
      return testing_support::RunProgram({"/bin/sh", "-c", "tput -T " + term + " " + arguments});
    };
    const TerminalType type = LookUpTerminal(term);
    EXPECT_TRUE(type.known) << term;
    const testing_support::ProgramRun colours = tput("colors");
    // Must stop here on failure, since std::stoi throws when there is no number to read. For an
    // entry without colours tput prints -1, and the lookup has to report the same.
    ASSERT_EQ(colours.exit_code, 0) << term;
    EXPECT_EQ(type.colours, std::stoi(colours.out)) << term;
    // Only the exit code counts: tput fails when the entry lacks the capability.
    EXPECT_EQ(type.moves_cursor, tput("cup 0 0 >/dev/null").exit_code == 0) << term;
  }
  EXPECT_FALSE(LookUpTerminal("no-such-terminal").known);
  EXPECT_FALSE(LookUpTerminal("").known);
}

TEST(TerminalColour, SixteenColoursUseTheTerminalsOwnSgrForms) {
  struct Case {
    render::Rgb rgb;
    bool background;
    const char* sgr;
  };
  // SGR numbers colours with red as 1 and blue as 4, the reverse of the VGA's order, so VGA blue
  // becomes 44 as a background. Bright colours add 60: white is 40 + 60 + 7 = 107.
  const Case cases[] = {
      {{0, 0, 0}, false, "30"},       {{170, 0, 0}, true, "41"},
      {{170, 85, 0}, false, "33"},    {{0, 0, 170}, true, "44"},
      {{170, 170, 170}, false, "37"}, {{85, 85, 85}, false, "90"},
      {{85, 255, 85}, false, "92"},   {{255, 255, 255}, true, "107"},
      {{80, 240, 80}, false, "92"},  // a fading light green: the nearest
      {{20, 50, 20}, false, "30"},   // darker still: black
  };
  for (const Case& c : cases) {
    std::string s;
    AppendColourParameters(&s, ToTerminalColour(c.rgb, ColourDepth::k16), ColourDepth::k16,
                           c.background);
    EXPECT_EQ(s, c.sgr) << int(c.rgb.red) << "," << int(c.rgb.green) << "," << int(c.rgb.blue);
  }
}

// Squared distance, enough for comparing. It is at most 3 * 255 * 255 = 195075, well below the
// search's starting value.
int Distance(render::Rgb a, render::Rgb b) {
  const int r = a.red - b.red, g = a.green - b.green, bl = a.blue - b.blue;
  return r * r + g * g + bl * bl;
}

TEST(TerminalColour, PaletteApproximationIsTheNearestEntry) {
  // Every VGA colour the DAC can hold, and random ones from half-block
  // averaging, against a search of all 240 entries.
  std::vector<render::Rgb> colours;
  // Steps of 3 take 22 levels per channel, both 0 and 63 included: 10648 colours.
  for (int r = 0; r < 64; r += 3)
    for (int g = 0; g < 64; g += 3)
      for (int b = 0; b < 64; b += 3)
        colours.push_back(render::ExpandDac(
            {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)}));
  // The fixed seed gives the same colours on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i)
    colours.push_back({static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                       static_cast<uint8_t>(random())});
  for (const render::Rgb& c : colours) {
    int best = 1 << 30;
    // Entries 0 to 15 are left out because users can redefine them in their terminal.
    for (int i = 16; i < 256; ++i)
      best = std::min(best, Distance(c, Xterm256Colour(static_cast<uint8_t>(i))));
    const uint8_t chosen = NearestXterm256(c);
    ASSERT_GE(chosen, 16);
    // Compares distances rather than indices, as two entries can be equally near.
    EXPECT_EQ(Distance(c, Xterm256Colour(chosen)), best)
        << int{c.red} << "," << int{c.green} << "," << int{c.blue};
  }
  // Index 83 is (95, 255, 95), at squared distance 100 + 0 + 100 = 200.
  EXPECT_EQ(NearestXterm256({85, 255, 85}), 16 + 36 * 1 + 6 * 5 + 1);  // light green
}

TEST(TerminalColour, ParametersNameTheColour) {
  std::string s;
  AppendColourParameters(&s, ToTerminalColour({255, 85, 0}, ColourDepth::kTrueColour),
                         ColourDepth::kTrueColour, false);
  s += '|';
  AppendColourParameters(&s, ToTerminalColour({0, 0, 0}, ColourDepth::k256), ColourDepth::k256,
                         true);
  // Black is 16, the colour cube's first entry, not 0. The second call adds to the string and
  // keeps what was there.
  EXPECT_EQ(s, "38;2;255;85;0|48;5;16");
}

}  // namespace
}  // namespace display
