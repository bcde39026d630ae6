// What every art reader makes of a file: a grid of character cells with the
// colours, font and display hints the file carries.
#ifndef ANSILOADER_HOST_ART_CANVAS_H
#define ANSILOADER_HOST_ART_CANVAS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/sauce/record.h"

namespace art {

// The formats the readers know.
enum class Format { kAnsi, kBin, kXBin, kAdf, kIdf, kPcb, kTnd, kText };

// One text cell as VGA text memory holds it: a CP437 code and an attribute
// (bits 0-3 foreground, 4-6 background, 7 blink or, with iCE colours, the
// background's intensity).
struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;

  bool operator==(const Cell&) const = default;
};

// A colour in the VGA DAC's units: 0-63 for each component.
struct Rgb {
  uint8_t r = 0, g = 0, b = 0;

  bool operator==(const Rgb&) const = default;
};

// Entry i is the colour attribute colour i shows.
using Palette = std::array<Rgb, 16>;

// 256 glyphs of 16 lines each, one byte a line, bit 7 the leftmost dot.
inline constexpr size_t kFontBytes = 256 * 16;
using Font = std::array<uint8_t, kFontBytes>;

// A font of another shape than 256 glyphs of 16 lines: `lines` bytes a
// glyph (1 to 32), 256 or 512 glyphs.
struct FontTable {
  int lines = 16;
  int glyphs = 256;
  std::vector<uint8_t> bytes;  // glyphs × lines

  bool operator==(const FontTable&) const = default;
};

// How the art wants its pixels shown, from SAUCE: no preference, stretched to
// 4:3 as a 1990s monitor showed text mode, or square pixels.
enum class Aspect { kUnspecified, kLegacy, kSquare };

struct Canvas {
  Format format = Format::kAnsi;
  int width = 0;
  int height = 0;
  std::vector<Cell> cells;         // row after row, width × height
  std::optional<Palette> palette;  // absent: the VGA's own 16 colours
  std::optional<Font> font;        // absent: the VGA's own font
  // The file's font when it is not 256 glyphs of 16 lines (`font` is then
  // absent).
  std::optional<FontTable> font_table;
  // The height of the VGA font the SAUCE font name asks for when the file
  // has no font: 16, or 8 for "IBM VGA50" and "IBM EGA43".
  int vga_font_lines = 16;
  bool ice_colours = false;  // attribute bit 7: bright background, no blink
  int letter_spacing = 9;    // dots a cell is wide: 8 or 9 (the VGA's)
  Aspect aspect = Aspect::kUnspecified;
  std::optional<sauce::Record> sauce;  // the file's record with its comments
  std::vector<std::string> warnings;   // what was read but cannot be shown as meant

  const Cell& At(int x, int y) const { return cells[static_cast<size_t>(y) * width + x]; }
};

// The VGA's 16 colours after a mode set (black, blue, ..., white).
const Palette& StandardPalette();

// Most cells one picture may have: 52,428 rows of 80 columns, far more than
// any art drawn, and little enough memory and time to read it.
inline constexpr size_t kMaxCells = size_t{1} << 22;

// Widest canvas a file (or --width) may ask for.
inline constexpr int kMaxWidth = 4096;

}  // namespace art

#endif
