// The terminal display and the pixel renderer show every cell as one table
// written from the VGA's rules says: colours of mode 3's palette, bright
// backgrounds only with blink off, blinking characters hidden in the hidden
// phase (the terminal's blink-hide path), and the rest shown.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "host/display/terminal_frames.h"
#include "host/render/vga_renderer.h"
#include "machine/emulated/emulated_pc.h"
#include "machine/machine.h"
#include "tests/support/mode_three_colours.h"

namespace {

using display::ColourDepth;
using render::Rgb;
using testing_support::kModeThreeColours;

constexpr uint8_t kFullBlock = 0xDB;

struct CellCase {
  uint8_t attribute;
  bool blink_enabled;
  uint64_t frame;
  int foreground;  // mode 3 colour the glyph shows in; -1: glyph hidden
  int background;
};

const CellCase kCases[] = {
    {0x1E, true, 0, 14, 1},   {0x1E, true, 16, 14, 1},  {0x9E, true, 0, 14, 1},
    {0x9E, true, 16, -1, 1},  {0x9E, false, 16, 14, 9}, {0xF0, false, 0, 0, 15},
    {0xF0, true, 16, -1, 7},  {0x4F, true, 16, 15, 4},  {0x06, true, 0, 6, 0},
    {0xC7, false, 20, 7, 12}, {0x87, true, 31, -1, 0},  {0x87, true, 32, 7, 0},
};

Rgb PixelAt(const render::Image& image, int x, int y) {
  const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
  return {p[0], p[1], p[2]};
}

TEST(CellAgreement, TerminalAndRendererShowEachCellAsTheVgaRulesSay) {
  for (const CellCase& c : kCases) {
    emu::EmulatedPc pc;
    pc.Run([&c] { BiosSetBlinking(c.blink_enabled); });
    // A full block at (3, 10) and a space beside it, both with the attribute.
    const size_t at = (3 * 80 + 10) * 2;
    pc.SetColourTextByte(at, kFullBlock);
    pc.SetColourTextByte(at + 1, c.attribute);
    pc.SetColourTextByte(at + 2, ' ');
    pc.SetColourTextByte(at + 3, c.attribute);
    const std::string label = "attribute " + std::to_string(c.attribute) + " blink " +
                              std::to_string(c.blink_enabled) + " frame " + std::to_string(c.frame);
    const Rgb glyph = kModeThreeColours[c.foreground < 0 ? c.background : c.foreground];
    const Rgb background = kModeThreeColours[c.background];

    render::VgaRenderer renderer;
    const render::Image& image = renderer.Render(pc, c.frame);
    EXPECT_EQ(PixelAt(image, 10 * 9 + 4, 3 * 16 + 7), glyph) << label;
    EXPECT_EQ(PixelAt(image, 10 * 9 + 8, 3 * 16 + 7), glyph) << label << " (ninth dot)";
    EXPECT_EQ(PixelAt(image, 11 * 9 + 4, 3 * 16 + 7), background) << label;

    display::TerminalFrames frames(ColourDepth::kTrueColour);
    std::string bytes;
    frames.Frame(pc, c.frame, &bytes);
    const display::TerminalCell& block = frames.picture()[3 * 80 + 10];
    const display::TerminalCell& space = frames.picture()[3 * 80 + 11];
    EXPECT_EQ(block.character, U'\u2588') << label;
    EXPECT_EQ(block.foreground, display::ToTerminalColour(glyph, ColourDepth::kTrueColour))
        << label;
    EXPECT_EQ(block.background, display::ToTerminalColour(background, ColourDepth::kTrueColour))
        << label;
    EXPECT_EQ(space.background, display::ToTerminalColour(background, ColourDepth::kTrueColour))
        << label;
  }
}

TEST(CellAgreement, TheTerminalCursorFollowsTheCrtcLocationAndSkew) {
  struct Case {
    uint16_t location;
    uint8_t cursor_end;  // bits 5-6: skew
    int row, column;
  };
  const Case cases[] = {{0, 0x0E, 0, 0}, {81, 0x0E, 1, 1}, {81, 0x2E, 1, 2}, {81, 0x6E, 1, 4}};
  for (const Case& c : cases) {
    emu::EmulatedPc pc;
    pc.SetCrtcRegister(emu::VgaCrtc::kCursorLocationHigh, static_cast<uint8_t>(c.location >> 8));
    pc.SetCrtcRegister(emu::VgaCrtc::kCursorLocationLow, static_cast<uint8_t>(c.location));
    pc.SetCrtcRegister(emu::VgaCrtc::kCursorEnd, c.cursor_end);
    const display::TerminalCursor cursor =
        display::EmulatedCursor(emu::VgaScanOut::Setup(pc.vga(), 0));
    EXPECT_TRUE(cursor.visible);
    EXPECT_EQ(cursor.row, c.row) << c.location << " skew " << (c.cursor_end >> 5);
    EXPECT_EQ(cursor.column, c.column) << c.location << " skew " << (c.cursor_end >> 5);

    // The renderer draws the cursor in the same cell.
    render::VgaRenderer renderer;
    const render::Image& image = renderer.Render(pc, 0);
    EXPECT_EQ(PixelAt(image, c.column * 9 + 4, c.row * 16 + 14), kModeThreeColours[7]);
  }
}

// A smooth scroll or pan between two rows or columns shows in the terminal,
// which has whole cells only, as the row and column that cover most of the
// screen's top left cell.
TEST(CellAgreement, TheTerminalShowsTheNearestWholeRowAndColumnOfASmoothScroll) {
  struct Case {
    uint8_t preset;   // CRTC 08h
    uint8_t panning;  // attribute 13h, 9-dot order
    char top_left;    // the character at terminal row 1, column 1
  };
  // Memory row r holds 'A' + r in every cell but column 1, which holds 'a' + r.
  const Case cases[] = {{0, 8, 'A'}, {7, 8, 'A'}, {8, 8, 'B'}, {15, 8, 'B'},
                        {0, 3, 'A'}, {0, 4, 'a'}, {9, 7, 'b'}, {0, 0, 'A'}};
  for (const Case& c : cases) {
    emu::EmulatedPc pc;
    for (int cell = 0; cell < 4000; ++cell) {
      const char row = static_cast<char>(cell / 80);
      pc.SetColourTextByte(cell * 2, static_cast<uint8_t>((cell % 80 == 1 ? 'a' : 'A') + row));
      pc.SetColourTextByte(cell * 2 + 1, 0x07);
    }
    pc.SetCrtcRegister(emu::VgaCrtc::kPresetRowScan, c.preset);
    pc.SetAttributeRegister(emu::VgaAttributeController::kHorizontalPelPanning, c.panning);
    display::TerminalFrames frames(ColourDepth::kTrueColour);
    std::string bytes;
    frames.Frame(pc, 0, &bytes);
    EXPECT_EQ(frames.picture()[0].character, static_cast<char32_t>(c.top_left))
        << "preset " << int{c.preset} << " panning " << int{c.panning};
  }
}

// While bit 5 of the attribute index (the palette address source) is 0 the
// VGA's screen output is off: the monitor shows DAC entry 0 (black in mode
// 3) everywhere and no cursor. The terminal shows the same, whether it sends
// whole cells or half blocks of the rendered frame (a squeezed height), and
// the picture comes back when the bit is set again.
TEST(CellAgreement, WhileThePaletteAddressSourceIsClearTheTerminalShowsABlankScreen) {
  const display::TerminalColour black =
      display::ToTerminalColour(kModeThreeColours[0], ColourDepth::kTrueColour);
  for (const bool squeezed : {false, true}) {
    emu::EmulatedPc pc;
    const size_t at = (3 * 80 + 10) * 2;
    pc.SetColourTextByte(at, kFullBlock);
    pc.SetColourTextByte(at + 1, 0x4E);                                      // yellow on red
    if (squeezed) pc.SetCrtcRegister(emu::VgaCrtc::kMaximumScanLine, 0x47);  // 8-line rows
    pc.Run([] {
      PortIn(PortInputStatus1);
      PortOut(PortAttributeAddress, 0x00);
    });
    display::TerminalFrames frames(ColourDepth::kTrueColour);
    std::string bytes;
    frames.Frame(pc, 0, &bytes);
    int blank_cells = 0;
    for (const display::TerminalCell& cell : frames.picture())
      blank_cells += cell.character == U' ' && cell.background == black;
    EXPECT_EQ(blank_cells, 80 * 25) << "squeezed " << squeezed;
    EXPECT_FALSE(display::EmulatedCursor(emu::VgaScanOut::Setup(pc.vga(), 0)).visible)
        << "squeezed " << squeezed;

    pc.Run([] {
      PortIn(PortInputStatus1);
      PortOut(PortAttributeAddress, 0x20);
    });
    frames.Frame(pc, 1, &bytes);
    const display::TerminalColour yellow =
        display::ToTerminalColour(kModeThreeColours[14], ColourDepth::kTrueColour);
    if (squeezed) {
      // Text row 3 of 8 lines is scan lines 24-31: the lower half of
      // terminal row 1.
      EXPECT_EQ(frames.picture()[1 * 80 + 10].background, yellow);
    } else {
      const display::TerminalCell& cell = frames.picture()[3 * 80 + 10];
      EXPECT_EQ(cell.character, U'\u2588');
      EXPECT_EQ(cell.foreground, yellow);
      EXPECT_TRUE(display::EmulatedCursor(emu::VgaScanOut::Setup(pc.vga(), 1)).visible);
    }
  }
}

}  // namespace
