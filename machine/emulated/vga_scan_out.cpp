#include "machine/emulated/vga_scan_out.h"

namespace emu {

namespace {

// Text memory wraps at 32 KiB: the CPU's colour text window.
constexpr unsigned kCellMask = (Vga::kColourTextWindowSize >> 1) - 1;

// Scan lines shown: the CRTC's vertical display end (10 bits) plus one.
int DisplayedLines(const VgaCrtc& crtc) {
  const uint8_t overflow = crtc.Get(0x07);
  return (crtc.Get(VgaCrtc::kVerticalDisplayEnd) | (overflow & 0x02) << 7 |
          (overflow & 0x40) << 3) +
         1;
}

}  // namespace

ScreenSetup VgaScanOut::Setup(const Vga& vga, uint64_t frame) {
  const VgaCrtc& crtc = vga.crtc;
  const VgaAttributeController& attribute = vga.attribute;
  ScreenSetup s;
  s.columns = crtc.Get(0x01) + 1;  // horizontal display end
  s.cell_width = vga.sequencer.CellWidth();
  s.width = s.columns * s.cell_width;
  s.height = DisplayedLines(crtc);
  s.char_height = crtc.CharacterHeight();
  const FrameStart& start = vga.frame_start();
  s.preset_row_scan = start.preset_row_scan;
  const int rest = s.height - s.TopRowLines();
  s.rows = 1 + (rest > 0 ? (rest + s.char_height - 1) / s.char_height : 0);
  s.pan_dots = VgaAttributeController::PanDots(start.pel_panning, s.cell_width);
  s.blink_enabled = attribute.BlinkEnabled();
  s.blink_shows = CharacterBlinkShows(frame);
  s.line_graphics = attribute.LineGraphicsEnabled();
  for (uint8_t i = 0; i < 16; ++i) s.colours[i] = ExpandDac(vga.dac.Shown(attribute.DacIndex(i)));
  s.border = ExpandDac(vga.dac.Shown(attribute.overscan_colour));
  // A VGA shows no cursor when its start line lies below its end line.
  s.cursor_first = crtc.CursorStartLine();
  s.cursor_last = crtc.CursorEndLine();
  s.cursor_enabled = !crtc.CursorDisabled() && s.cursor_first <= s.cursor_last;
  s.cursor_shows = s.cursor_enabled && CursorBlinkShows(frame);
  s.cursor_location =
      static_cast<uint16_t>((crtc.CursorLocation() + crtc.CursorSkew()) & kCellMask);
  s.start_address = static_cast<uint16_t>(start.start_address & kCellMask);
  s.row_stride = crtc.RowStride();
  s.font_a = vga.sequencer.CharacterMapA();
  s.font_b = vga.sequencer.CharacterMapB();
  if (!attribute.PaletteAddressSource()) {
    // The CPU holds the palette: every dot, the border's too, is colour 0.
    s.blanked = true;
    const Rgb blank = ExpandDac(vga.dac.Shown(0));
    s.colours.fill(blank);
    s.border = blank;
    s.cursor_enabled = false;
    s.cursor_shows = false;
  }
  return s;
}

int ScreenSetup::CursorColumn(int row, int line) const {
  if (!cursor_shows || line < cursor_first || line > cursor_last) return -1;
  const unsigned row_start = (start_address + static_cast<unsigned>(row * row_stride)) & kCellMask;
  const unsigned distance = (cursor_location - row_start) & kCellMask;
  return distance < static_cast<unsigned>(columns) ? static_cast<int>(distance) : -1;
}

int ScreenSetup::CursorDistance() const {
  return static_cast<int>((cursor_location - start_address) & kCellMask);
}

int ScreenSetup::TopRowLines() const {
  return preset_row_scan < char_height ? char_height - preset_row_scan
                                       : 32 - preset_row_scan + char_height;
}

ScanLine VgaScanOut::Line(const ScreenSetup& setup, int y) {
  ScanLine line;
  const int top = setup.TopRowLines();
  if (y < top) {
    line.row = 0;
    line.glyph_line = (setup.preset_row_scan + y) & 31;
  } else {
    line.row = 1 + (y - top) / setup.char_height;
    line.glyph_line = (y - top) % setup.char_height;
  }
  line.cursor_column = setup.CursorColumn(line.row, line.glyph_line);
  return line;
}

void VgaScanOut::RowCells(const Vga& vga, const ScreenSetup& setup, int row, TextCell* cells) {
  if (setup.blanked) {
    for (int column = 0; column <= setup.columns; ++column) cells[column] = {0x20, 0x00};
    return;
  }
  // Word mode: cell n sits at plane address 2n of planes 0 and 1.
  const uint8_t* characters = vga.memory.Plane(0);
  const uint8_t* attributes = vga.memory.Plane(1);
  const unsigned first =
      (setup.start_address + static_cast<unsigned>(row * setup.row_stride)) & kCellMask;
  if (first + static_cast<unsigned>(setup.columns) <= kCellMask) {
    // The row does not wrap at the end of the window.
    const uint8_t* c = characters + first * 2;
    const uint8_t* a = attributes + first * 2;
    for (int column = 0; column <= setup.columns; ++column)
      cells[column] = {c[column * 2], a[column * 2]};
    return;
  }
  for (int column = 0; column <= setup.columns; ++column) {
    const unsigned address = ((first + static_cast<unsigned>(column)) & kCellMask) * 2;
    cells[column] = {characters[address], attributes[address]};
  }
}

void VgaScanOut::WholeRowCells(const Vga& vga, const ScreenSetup& setup, int row, TextCell* cells) {
  // Past half of a row's lines or half a cell's dots, the next one is the
  // nearer.
  ScreenSetup whole = setup;
  if (setup.preset_row_scan * 2 >= setup.char_height) ++row;
  if (setup.pan_dots * 2 >= setup.cell_width) ++whole.start_address;
  RowCells(vga, whole, row, cells);
}

unsigned VgaScanOut::GlyphDots(const Vga& vga, const ScreenSetup& setup, TextCell cell, int line) {
  const int block = (cell.attribute & 0x08) ? setup.font_a : setup.font_b;
  const unsigned eight = vga.memory.Plane(
      VgaMemory::kFontPlane)[VgaMemory::FontBlockOffset(block) +
                             cell.character * VgaMemory::kGlyphBytes + (line & 31)];
  if (setup.cell_width == 8) return eight;
  const bool repeat = setup.line_graphics && cell.character >= 0xC0 && cell.character <= 0xDF;
  return eight << 1 | (repeat ? (eight & 1) : 0);
}

}  // namespace emu
