#include "machine/emulated/video_bios.h"

#include <cstring>

#include "machine/emulated/bios_font.h"

namespace emu {

namespace {

constexpr uint8_t kBlinkSelect = 0x20;  // 0040:0065 bit 5
constexpr int kModeThreeScanLines = 400;

// Opens plane 2 to the CPU at A0000h, as the BIOS does around font loads,
// and restores the text mode's mapping afterwards.
class FontPlaneAccess {
 public:
  explicit FontPlaneAccess(Vga& vga)
      : vga_(vga),
        map_mask_(vga.sequencer.map_mask),
        memory_mode_(vga.sequencer.memory_mode),
        read_map_(vga.graphics.read_map_select),
        mode_(vga.graphics.graphics_mode),
        misc_(vga.graphics.miscellaneous) {
    vga.sequencer.map_mask = 0x04;
    vga.sequencer.memory_mode = 0x07;  // sequential, extended memory
    vga.graphics.read_map_select = 0x02;
    vga.graphics.graphics_mode = 0x00;
    vga.graphics.miscellaneous = 0x04;  // A0000h-AFFFFh, not chained
  }
  ~FontPlaneAccess() {
    vga_.sequencer.map_mask = map_mask_;
    vga_.sequencer.memory_mode = memory_mode_;
    vga_.graphics.read_map_select = read_map_;
    vga_.graphics.graphics_mode = mode_;
    vga_.graphics.miscellaneous = misc_;
  }
  FontPlaneAccess(const FontPlaneAccess&) = delete;
  FontPlaneAccess& operator=(const FontPlaneAccess&) = delete;

 private:
  Vga& vga_;
  uint8_t map_mask_, memory_mode_, read_map_, mode_, misc_;
};

// Attribute registers as a VGA BIOS writes them through port 3C0h: the
// flip-flop reset (as a read of Input Status 1 does), then index and data
// with the palette address source 0, so that palette writes land.
void WriteAttribute(VgaAttributeController& attribute, uint8_t reg, uint8_t value) {
  attribute.ResetFlipFlop();
  attribute.Write(reg);
  attribute.Write(value);
}

// Every palette service ends with the index's bit 5 set: the video data
// addresses the palette again and the screen shows.
void ShowScreen(VgaAttributeController& attribute) {
  attribute.ResetFlipFlop();
  attribute.Write(VgaAttributeController::kPaletteAddressSource);
}

}  // namespace

void VideoBios::SetModeThree() {
  vga_.LoadModeThreeRegisters();
  bios_.LoadModeThree();
  for (uint32_t i = 0; i < Vga::kColourTextWindowSize; i += 2) {
    vga_.CpuWrite(Vga::kColourTextWindow + i, 0x20);
    vga_.CpuWrite(Vga::kColourTextWindow + i + 1, 0x07);
  }
  LoadRomFont8x16(0, false);
}

void VideoBios::SetCursorShape(uint8_t start, uint8_t end) {
  // The BIOS keeps the shape as asked (AH=03h reports it) and programs the
  // CRTC with it scaled to the character height.
  bios_.SetWord(BiosDataArea::kCursorType, static_cast<uint16_t>(start << 8 | end));
  EmulateCursorLines(&start, &end);
  vga_.crtc.Set(VgaCrtc::kCursorStart, start);
  vga_.crtc.Set(VgaCrtc::kCursorEnd, end);
}

void VideoBios::EmulateCursorLines(uint8_t* start, uint8_t* end) const {
  // A VGA BIOS in the colour text modes treats cursor lines as lines of an
  // 8-line CGA cell and moves them into the real cell, so the usual shapes
  // stay an underline. A hidden cursor (bit 5) is left as it is.
  if ((*start & 0x60) == 0x20) return;
  const int last = bios_.Byte(BiosDataArea::kCharacterHeight) - 1;
  if (last < 8) return;
  int first = *start & 0x1F;
  int final = *end & 0x1F;
  if (final < first) {
    if (final == 0) return;
    first = final;
    final = last;
  } else if (first >= 8 || final >= 8) {
    return;  // already in the real cell's lines
  } else if (final <= 3) {
    return;  // a cursor at the top of the cell stays there
  } else if (first + 2 < final) {
    // A tall cursor: grows to the bottom, from mid-cell when it started low.
    if (first > 2) first = (last + 1) / 2;
    final = last;
  } else {
    // An underline: the same distance from the bottom of the real cell,
    // one line up in tall cells.
    first = first - final + last;
    final = last;
    if (last > 12) {
      --first;
      --final;
    }
  }
  *start = static_cast<uint8_t>((*start & 0xE0) | first);
  *end = static_cast<uint8_t>((*end & 0xE0) | final);
}

void VideoBios::SetCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
  if (page > 7) return;
  bios_.SetWord(static_cast<uint16_t>(BiosDataArea::kCursorPositionPage0 + page * 2),
                static_cast<uint16_t>(row << 8 | column));
  if (page != bios_.Byte(BiosDataArea::kActivePage)) return;
  const uint16_t location =
      static_cast<uint16_t>(page * bios_.Word(BiosDataArea::kPageSize) / 2 +
                            row * bios_.Word(BiosDataArea::kScreenColumns) + column);
  vga_.crtc.Set(VgaCrtc::kCursorLocationHigh, static_cast<uint8_t>(location >> 8));
  vga_.crtc.Set(VgaCrtc::kCursorLocationLow, static_cast<uint8_t>(location));
}

void VideoBios::GetCursor(uint8_t* start, uint8_t* end, uint8_t* row, uint8_t* column) const {
  const uint16_t type = bios_.Word(BiosDataArea::kCursorType);
  const uint16_t position = bios_.Word(BiosDataArea::kCursorPositionPage0);
  *start = static_cast<uint8_t>(type >> 8);
  *end = static_cast<uint8_t>(type);
  *row = static_cast<uint8_t>(position >> 8);
  *column = static_cast<uint8_t>(position);
}

void VideoBios::TeletypeOutput(uint8_t ch) {
  uint8_t start, end, row, column;
  GetCursor(&start, &end, &row, &column);
  const int columns = bios_.Word(BiosDataArea::kScreenColumns);
  const int last_row = bios_.Byte(BiosDataArea::kRowsMinusOne);
  const auto cell = [&](int r, int c) {
    return Vga::kColourTextWindow +
           static_cast<uint32_t>((r * columns + c) * 2) % Vga::kColourTextWindowSize;
  };
  switch (ch) {
    case 0x07: return;  // bell: no sound here
    case 0x08:
      if (column > 0) --column;
      break;
    case 0x0D: column = 0; break;
    case 0x0A: ++row; break;
    default:
      vga_.CpuWrite(cell(row, column), ch);
      if (++column >= columns) {
        column = 0;
        ++row;
      }
      break;
  }
  if (row > last_row) {
    // Scroll up one line; the new line takes the attribute under the cursor.
    const uint8_t attribute = vga_.CpuRead(cell(last_row, column) + 1);
    const uint32_t row_bytes = static_cast<uint32_t>(columns) * 2;
    for (uint32_t i = 0; i < row_bytes * static_cast<uint32_t>(last_row); ++i)
      vga_.CpuWrite(Vga::kColourTextWindow + i,
                    vga_.CpuRead(Vga::kColourTextWindow + row_bytes + i));
    for (uint32_t i = 0; i < row_bytes; i += 2) {
      vga_.CpuWrite(cell(last_row, 0) + i, 0x20);
      vga_.CpuWrite(cell(last_row, 0) + i + 1, attribute);
    }
    row = static_cast<uint8_t>(last_row);
  }
  SetCursorPosition(0, row, column);
}

void VideoBios::SetPaletteRegister(uint8_t reg, uint8_t value) {
  // A VGA BIOS sets any attribute register up to colour select (14h) here.
  if (reg <= VgaAttributeController::kColourSelect) WriteAttribute(vga_.attribute, reg, value);
  ShowScreen(vga_.attribute);
}

void VideoBios::SetOverscan(uint8_t value) {
  WriteAttribute(vga_.attribute, VgaAttributeController::kOverscanColour, value);
  ShowScreen(vga_.attribute);
}

void VideoBios::SetAllPaletteRegisters(const uint8_t table[17]) {
  for (uint8_t i = 0; i < 16; ++i) WriteAttribute(vga_.attribute, i, table[i]);
  WriteAttribute(vga_.attribute, VgaAttributeController::kOverscanColour, table[16]);
  ShowScreen(vga_.attribute);
}

void VideoBios::SetBlinking(bool blinking) {
  uint8_t mode = vga_.attribute.mode_control;
  uint8_t select = bios_.Byte(BiosDataArea::kModeSelect);
  if (blinking) {
    mode |= VgaAttributeController::kBlinkEnable;
    select |= kBlinkSelect;
  } else {
    mode &= static_cast<uint8_t>(~VgaAttributeController::kBlinkEnable);
    select &= static_cast<uint8_t>(~kBlinkSelect);
  }
  WriteAttribute(vga_.attribute, VgaAttributeController::kModeControl, mode);
  ShowScreen(vga_.attribute);
  bios_.SetByte(BiosDataArea::kModeSelect, select);
}

uint8_t VideoBios::GetPaletteRegister(uint8_t reg) const {
  return reg < 16 ? vga_.attribute.palette[reg] : 0;
}

uint8_t VideoBios::GetOverscan() const { return vga_.attribute.overscan_colour; }

void VideoBios::GetAllPaletteRegisters(uint8_t table[17]) const {
  for (int i = 0; i < 16; ++i) table[i] = vga_.attribute.palette[i];
  table[16] = vga_.attribute.overscan_colour;
}

void VideoBios::LoadUserFont(const uint8_t* table, uint16_t count, uint16_t first, uint8_t block,
                             uint8_t bytes_per_glyph, bool recalculate) {
  {
    FontPlaneAccess access(vga_);
    const uint32_t base = 0xA0000 + static_cast<uint32_t>(VgaMemory::FontBlockOffset(block & 7));
    for (uint32_t glyph = 0; glyph < count; ++glyph) {
      const uint32_t code = (first + glyph) & 0xFF;
      for (uint32_t line = 0; line < bytes_per_glyph && line < VgaMemory::kGlyphBytes; ++line)
        vga_.CpuWrite(base + code * VgaMemory::kGlyphBytes + line,
                      table[glyph * bytes_per_glyph + line]);
    }
  }
  if (recalculate && bytes_per_glyph > 0) RecalculateForHeight(bytes_per_glyph);
}

void VideoBios::LoadRomFont8x16(uint8_t block, bool recalculate) {
  LoadUserFont(&BiosFont8x16[0][0], 256, 0, block, 16, recalculate);
}

void VideoBios::SetBlockSpecifier(uint8_t value) {
  vga_.sequencer.character_map_select = value & 0x3F;
}

void VideoBios::RecalculateForHeight(uint8_t height) {
  height = static_cast<uint8_t>(height > 32 ? 32 : height);
  VgaCrtc& crtc = vga_.crtc;
  crtc.Set(VgaCrtc::kMaximumScanLine,
           static_cast<uint8_t>((crtc.Get(VgaCrtc::kMaximumScanLine) & 0xE0) | (height - 1)));
  // The rows that fit in mode 3's 400 scan lines; the display ends after
  // their last line (the overflow bits are left as they are).
  const int rows = kModeThreeScanLines / height;
  crtc.Set(VgaCrtc::kVerticalDisplayEnd, static_cast<uint8_t>(rows * height - 1));
  bios_.SetByte(BiosDataArea::kRowsMinusOne, static_cast<uint8_t>(rows - 1));
  bios_.SetWord(BiosDataArea::kCharacterHeight, height);
  // The page size of the new rows, and 256 bytes more, as the BIOS keeps it.
  bios_.SetWord(BiosDataArea::kPageSize,
                static_cast<uint16_t>(rows * bios_.Word(BiosDataArea::kScreenColumns) * 2 + 0x100));
  // The cursor on the cell's last two lines, one line up from 14 lines on,
  // set as AH=01h would.
  const int bottom = height >= 14 ? height - 1 : height;
  SetCursorShape(static_cast<uint8_t>(bottom - 2), static_cast<uint8_t>(bottom - 1));
}

}  // namespace emu
