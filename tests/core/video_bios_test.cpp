// The emulated VGA BIOS's palette and font services, checked against what a
// VGA BIOS leaves in the card's registers and the BIOS data area (the values
// DOSBox's and SeaBIOS's VGA BIOSes give): AX=1000h, 1002h, 1003h, 1100h,
// 1110h and 1104h in mode 3.
#include <gtest/gtest.h>

#include <cstdint>

#include "machine/emulated/emulated_pc.h"
#include "machine/machine.h"

namespace {

using emu::BiosDataArea;
using emu::EmulatedPc;
using emu::VgaCrtc;

// A register read back through the ports, as a program would.
uint8_t ReadAttribute(EmulatedPc& pc, uint8_t reg) {
  uint8_t value = 0;
  pc.Run([&] {
    PortIn(PortInputStatus1);
    PortOut(PortAttributeAddress, static_cast<uint8_t>(reg | 0x20));
    value = PortIn(PortAttributeDataRead);
    PortIn(PortInputStatus1);
  });
  return value;
}

uint8_t ReadIndexed(EmulatedPc& pc, uint16_t index_port, uint8_t reg) {
  uint8_t value = 0;
  pc.Run([&] {
    PortOut(index_port, reg);
    value = PortIn(static_cast<uint16_t>(index_port + 1));
  });
  return value;
}

TEST(VideoBiosBlink, Ax1003hSetsTheModeControlBitAndTheBiosCopy) {
  EmulatedPc pc;
  EXPECT_EQ(ReadAttribute(pc, 0x10), 0x0C) << "mode 3: line graphics and blink";
  EXPECT_EQ(pc.bios().Byte(BiosDataArea::kModeSelect), 0x29);
  pc.Run([] { BiosSetBlinking(false); });
  EXPECT_EQ(ReadAttribute(pc, 0x10), 0x04);
  EXPECT_EQ(pc.bios().Byte(BiosDataArea::kModeSelect), 0x09) << "bit 5 of 0040:0065 cleared";
  pc.Run([] { BiosSetBlinking(true); });
  EXPECT_EQ(ReadAttribute(pc, 0x10), 0x0C);
  EXPECT_EQ(pc.bios().Byte(BiosDataArea::kModeSelect), 0x29);
}

TEST(VideoBiosPalette, Ax1000hAnd1002hSetTheAttributeRegisters) {
  EmulatedPc pc;
  pc.SetPaletteRegister(0x05, 0x3F);
  pc.SetPaletteRegister(0x11, 0x01);  // the overscan, by its index
  pc.SetPaletteRegister(0x15, 0x2A);  // past colour select: ignored
  EXPECT_EQ(ReadAttribute(pc, 0x05), 0x3F);
  EXPECT_EQ(ReadAttribute(pc, 0x11), 0x01);
  EXPECT_EQ(ReadAttribute(pc, 0x04), 0x04) << "the others keep mode 3's values";

  uint8_t table[17];
  for (int i = 0; i < 17; ++i) table[i] = static_cast<uint8_t>(0x3F - i);
  pc.SetAllPaletteRegisters(table);
  for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(ReadAttribute(pc, i), 0x3F - i) << int(i);
  EXPECT_EQ(ReadAttribute(pc, 0x11), 0x3F - 16);
  uint8_t back[17] = {};
  pc.GetAllPaletteRegisters(back);  // AX=1009h
  for (int i = 0; i < 17; ++i) EXPECT_EQ(back[i], table[i]) << i;
}

// What a font load leaves: plane 2 holding the glyphs and the text mode's
// plane access restored.
void ExpectTextModeAccess(EmulatedPc& pc) {
  EXPECT_EQ(ReadIndexed(pc, PortSequencerIndex, 0x02), 0x03) << "map mask";
  EXPECT_EQ(ReadIndexed(pc, PortSequencerIndex, 0x04) & 0x04, 0x00) << "odd/even";
  EXPECT_EQ(ReadIndexed(pc, PortGraphicsIndex, 0x04), 0x00) << "read map select";
  EXPECT_EQ(ReadIndexed(pc, PortGraphicsIndex, 0x05), 0x10) << "graphics mode";
  EXPECT_EQ(ReadIndexed(pc, PortGraphicsIndex, 0x06), 0x0E) << "miscellaneous";
}

constexpr uint8_t kGlyphs[2][8] = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}};

TEST(VideoBiosFont, Ax1100hLoadsGlyphsAndLeavesTheCharacterHeight) {
  EmulatedPc pc;
  pc.SetColourTextByte(0, 'Q');
  const uint8_t* plane = pc.vga().memory.Plane(2);
  const uint8_t line_nine_before = plane[0x41 * 32 + 9];
  pc.Run([] { BiosLoadUserFont(&kGlyphs[0][0], 2, 0x41, 2, 8); });
  // Block 2 starts 32 KiB into plane 2; each glyph has 32 bytes.
  for (int glyph = 0; glyph < 2; ++glyph)
    for (int line = 0; line < 8; ++line)
      EXPECT_EQ(plane[0x8000 + (0x41 + glyph) * 32 + line], kGlyphs[glyph][line]);
  EXPECT_EQ(plane[0x41 * 32 + 9], line_nine_before) << "block 0 untouched";
  EXPECT_EQ(pc.vga().crtc.Get(VgaCrtc::kMaximumScanLine), 0x4F);
  EXPECT_EQ(pc.bios().Byte(BiosDataArea::kCharacterHeight), 16);
  EXPECT_EQ(pc.bios().Byte(BiosDataArea::kRowsMinusOne), 24);
  EXPECT_EQ(pc.ColourTextByte(0), 'Q');
  ExpectTextModeAccess(pc);
}

TEST(VideoBiosFont, Ax1110hRecalculatesRowsPageAndCursorForTheHeight) {
  struct Case {
    uint8_t height;
    uint8_t max_scan_line;
    uint8_t display_end;  // CRTC 12h: rows * height - 1, low 8 bits
    uint8_t rows_minus_one;
    uint16_t page_size;  // rows * 160 + 256
    uint16_t cursor_type;
  };
  const Case cases[] = {
      {8, 0x47, 0x8F, 49, 8256, 0x0607},
      {14, 0x4D, 0x87, 27, 4736, 0x0B0C},
      {16, 0x4F, 0x8F, 24, 4256, 0x0D0E},
  };
  static uint8_t glyphs[256 * 16];
  for (const Case& c : cases) {
    EmulatedPc pc;
    pc.LoadUserFont(glyphs, 256, 0, 0, c.height, true);
    EXPECT_EQ(pc.vga().crtc.Get(VgaCrtc::kMaximumScanLine), c.max_scan_line) << int(c.height);
    EXPECT_EQ(pc.vga().crtc.Get(VgaCrtc::kVerticalDisplayEnd), c.display_end) << int(c.height);
    EXPECT_EQ(pc.bios().Byte(BiosDataArea::kCharacterHeight), c.height);
    EXPECT_EQ(pc.bios().Byte(BiosDataArea::kRowsMinusOne), c.rows_minus_one) << int(c.height);
    EXPECT_EQ(pc.bios().Word(BiosDataArea::kPageSize), c.page_size) << int(c.height);
    EXPECT_EQ(pc.bios().Word(BiosDataArea::kCursorType), c.cursor_type) << int(c.height);
    EXPECT_EQ(pc.vga().crtc.Get(VgaCrtc::kCursorStart), c.cursor_type >> 8) << int(c.height);
    EXPECT_EQ(pc.vga().crtc.Get(VgaCrtc::kCursorEnd), c.cursor_type & 0xFF) << int(c.height);
    ExpectTextModeAccess(pc);
  }
}

}  // namespace
