// Art on a real terminal: ansiloader --display=terminal FILE in a tmux pane,
// read back with capture-pane. At the key wait the pane shows the art's
// cells in the art's palette, with iCE colours' bright backgrounds, and each
// glyph of the art's font as the VGA character it looks like; the end is the
// built-in show's credit line in light green.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/emulated/bios_font.h"
#include "tests/display/tmux_terminal.h"
#include "tests/show_art/art_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using display_test::ShownCell;
using display_test::TmuxTerminal;

// A colour as capture-pane gives a true-colour SGR parameter.
std::string TrueColour(const art_fixture::Dac& c) {
  auto eight = [](uint8_t v) { return std::to_string(v << 2 | v >> 4); };
  return "2;" + eight(c.r) + ";" + eight(c.g) + ";" + eight(c.b);
}

// The Unicode characters of the codes the fixture uses.
char32_t Unicode(uint8_t code) {
  switch (code) {
    case 0x20: return U' ';
    case 0xDB: return U'\u2588';
    default: return static_cast<char32_t>(code);  // letters
  }
}

std::string ShellQuote(const std::string& s) {
  std::string quoted = "'";
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

TEST(ArtOnTheTerminal, PaletteIceBackgroundsAndTheLookalikesOfTheArtsGlyphs) {
  // XBin: its own palette, iCE colours, and a font that is the VGA's but
  // for 'A', drawn as the VGA's 'Z'.
  art_fixture::Art art = art_fixture::Pattern(80, 19, /*ice=*/true, /*letter=*/true, false);
  art.palette = art_fixture::OddPalette();
  std::array<art_fixture::Glyph, 256> font{};
  for (int code = 0; code < 256; ++code)
    for (int line = 0; line < 16; ++line) font[code][line] = emu::BiosFont8x16[code][line];
  font['A'] = font['Z'];
  art.font = font;
  std::array<int, 4> run_types{};
  const std::vector<uint8_t> bytes = art_fixture::XBin(art, &run_types);
  testing_support::TempDir dir;
  const std::string path = dir.File("art.xb");
  testing_support::WriteFile(path, std::string(bytes.begin(), bytes.end()));

  TmuxTerminal terminal(80, 25,
                        "env COLORTERM=truecolor " + ShellQuote(ANSILOADER_BINARY) +
                            " --display=terminal " + ShellQuote(path) + " 2>/dev/null; sleep 1000");
  ASSERT_TRUE(terminal.started());

  std::vector<ShownCell> expected(80 * 25);
  for (ShownCell& cell : expected) cell.background = TrueColour((*art.palette)[0]);  // cleared
  int letters = 0;
  for (int row = 0; row < 19; ++row)
    for (int column = 0; column < 80; ++column) {
      const uint8_t character = art.Character(row, column);
      const uint8_t attribute = art.Attribute(row, column);
      ShownCell& cell = expected[(row + 1) * 80 + column];
      cell.character = character == 'A' ? U'Z' : Unicode(character);
      letters += character == 'A';
      cell.foreground = TrueColour((*art.palette)[attribute & 15]);
      cell.background = TrueColour((*art.palette)[attribute >> 4]);
    }
  ASSERT_GT(letters, 0);

  std::string first;
  const bool shown = testing_support::WaitUntil(
      [&] {
        const std::vector<ShownCell> got = terminal.Capture();
        first.clear();
        for (size_t i = 0; i < expected.size() && first.empty(); ++i) {
          const ShownCell& want = expected[i];
          if (got[i].character != want.character || got[i].background != want.background ||
              (want.character != U' ' && got[i].foreground != want.foreground))
            first = "row " + std::to_string(i / 80) + " column " + std::to_string(i % 80) +
                    ": shown U+" + std::to_string(static_cast<unsigned>(got[i].character)) + " " +
                    got[i].foreground + " on " + got[i].background + ", expected U+" +
                    std::to_string(static_cast<unsigned>(want.character)) + " " + want.foreground +
                    " on " + want.background;
        }
        return first.empty();
      },
      20);
  EXPECT_TRUE(shown) << first;

  // After the key: the credit line (the file's name) in light green on
  // black, in the VGA's palette again.
  terminal.SendKeys("x", true);
  const bool ended = testing_support::WaitUntil(
      [&] {
        const std::vector<ShownCell> got = terminal.Capture();
        return terminal.RowText(0).rfind("art.xb", 0) == 0 && got[0].foreground == "2;85;255;85" &&
               got[0].background == "2;0;0;0";
      },
      20);
  EXPECT_TRUE(ended) << terminal.RowText(0);
}

}  // namespace
