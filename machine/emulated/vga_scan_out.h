// The one place that turns the VGA's state into what the monitor shows, as
// the card does while it scans out a frame: per scan line the text row and
// glyph line it shows (CRTC), each cell's character and attribute (planes 0
// and 1), its dots (the font in plane 2, 8 or 9 per cell by the sequencer's
// clocking mode, the ninth by the line-graphics rule), its colours (the
// attribute controller's palette and the DAC), blink, the cursor and the
// border, or the blank screen while the attribute controller's palette
// address source is 0. Displays and writers consume this; none reads a
// register itself.
#ifndef ANSILOADER_MACHINE_EMULATED_VGA_SCAN_OUT_H
#define ANSILOADER_MACHINE_EMULATED_VGA_SCAN_OUT_H

#include <array>
#include <cstdint>

#include "machine/emulated/vga.h"

namespace emu {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// A 6-bit DAC component as the 8 bits a display gets.
constexpr uint8_t ExpandDacComponent(uint8_t value) {
  return static_cast<uint8_t>((value & 0x3F) << 2 | (value & 0x3F) >> 4);
}
constexpr Rgb ExpandDac(const DacEntry& entry) {
  return {ExpandDacComponent(entry.red), ExpandDacComponent(entry.green),
          ExpandDacComponent(entry.blue)};
}

// Refreshes per blink phase: characters with the blink attribute show for 16
// frames and hide for 16; the cursor shows for 8 and hides for 8. Frame 0
// starts with both shown.
constexpr bool CharacterBlinkShows(uint64_t frame) { return (frame / 16) % 2 == 0; }
constexpr bool CursorBlinkShows(uint64_t frame) { return (frame / 8) % 2 == 0; }

// What one text cell shows, before its dots: colours 0-15 of the frame's
// colour table, and whether the glyph shows (blink may hide it).
struct CellLook {
  uint8_t foreground = 7;
  uint8_t background = 0;
  bool glyph_shown = true;
};

// A character cell as it sits in planes 0 and 1.
struct TextCell {
  uint8_t character = 0x20;
  uint8_t attribute = 0x07;
  bool operator==(const TextCell&) const = default;
};

// The most cells a text row can show (the CRTC's horizontal display end
// allows 256), plus the one panning reveals.
inline constexpr int kMaxRowCells = 257;

// Everything of one refresh that is the same for all its scan lines,
// decoded from the registers once.
struct ScreenSetup {
  int columns = 80;               // cells per text row
  int cell_width = 9;             // dots per cell
  int width = 720;                // dots per scan line
  int height = 400;               // scan lines shown
  int char_height = 16;           // scan lines per text row
  int preset_row_scan = 0;        // glyph line the top row starts at
  int rows = 25;                  // text rows begun within `height`
  int pan_dots = 0;               // dots the picture moves left
  bool blink_enabled = true;      // attribute bit 7 blinks (else bright background)
  bool blink_shows = true;        // blinking characters in their shown phase
  bool line_graphics = true;      // codes C0h-DFh repeat their eighth dot in a ninth
  std::array<Rgb, 16> colours{};  // attribute colours 0-15 as the monitor shows them
  Rgb border;                     // the overscan colour
  // The cursor: enabled (start line not below end, not disabled), where it
  // is relative to the screen start (cells, skew included), its lines, and
  // whether this refresh is in its shown phase.
  bool cursor_enabled = false;
  bool cursor_shows = false;
  int cursor_first = 0;
  int cursor_last = 0;
  uint16_t cursor_location = 0;  // CRTC cursor location + skew, masked
  // Where the rows come from.
  uint16_t start_address = 0;  // CRTC start address and byte panning (cells)
  int row_stride = 80;         // cells from one row to the next
  int font_a = 0;              // font blocks for attribute bit 3 set / clear
  int font_b = 0;
  // The palette address source is 0: the attribute controller sends colour
  // 0 to the DAC for every dot, so all colours and the border are DAC entry
  // 0 (through the pel mask), no cursor shows and every cell reads as a
  // blank one.
  bool blanked = false;
  bool operator==(const ScreenSetup&) const = default;

  // The colours and glyph visibility of a cell with this attribute.
  CellLook Look(uint8_t attribute) const {
    CellLook look;
    look.foreground = attribute & 0x0F;
    look.background = static_cast<uint8_t>(blink_enabled ? (attribute >> 4) & 7 : attribute >> 4);
    look.glyph_shown = !(blink_enabled && (attribute & 0x80) && !blink_shows);
    return look;
  }
  // The column of text row `row` where the cursor shows on glyph line
  // `line` in this refresh, or -1.
  int CursorColumn(int row, int line) const;
  // Cells from the screen start to the cursor location (skew included),
  // whether or not the cursor is enabled.
  int CursorDistance() const;
  // Scan lines of the top text row: from the preset row scan to the last
  // glyph line; the row scan counter has 5 bits, so a preset past the last
  // line counts on to 31 and round from 0.
  int TopRowLines() const;
};

// One scan line: the row it shows and the line of the glyphs.
struct ScanLine {
  int row = 0;
  int glyph_line = 0;
  int cursor_column = -1;  // -1: no cursor on this line
};

class VgaScanOut {
 public:
  // The setup of refresh number `frame` (which sets the blink phases), with
  // the frame start values the card latched for it.
  static ScreenSetup Setup(const Vga& vga, uint64_t frame);
  // Scan line `y` (0 to height - 1).
  static ScanLine Line(const ScreenSetup& setup, int y);
  // The cells of text row `row`: columns + 1 of them (the last shows only
  // when the picture is panned), from planes 0 and 1; spaces in colour 0
  // while the screen is blanked.
  static void RowCells(const Vga& vga, const ScreenSetup& setup, int row, TextCell* cells);
  // The same for a display that shows whole cells only (a terminal): the
  // row and the column nearest to where a smooth scroll or panning stands,
  // so row `row` is the one that covers most of screen row `row`.
  static void WholeRowCells(const Vga& vga, const ScreenSetup& setup, int row, TextCell* cells);
  // The dots of one glyph line of a cell, cell_width of them, the leftmost
  // in bit cell_width - 1: the font line from plane 2 and, in 9-dot cells,
  // the ninth dot (the eighth repeated for C0h-DFh when line graphics is on,
  // else background).
  static unsigned GlyphDots(const Vga& vga, const ScreenSetup& setup, TextCell cell, int line);
};

}  // namespace emu

#endif
