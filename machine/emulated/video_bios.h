// The VGA BIOS's INT 10h services as the emulated PC provides them: the mode
// 3 set it was started in, the cursor and teletype services (AH=01h-03h,
// 0Eh), the palette services (AH=10h) and the font services (AH=11h). Each
// programs the VGA's blocks as a VGA BIOS does.
#ifndef ANSILOADER_MACHINE_EMULATED_VIDEO_BIOS_H
#define ANSILOADER_MACHINE_EMULATED_VIDEO_BIOS_H

#include <cstdint>

#include "machine/emulated/bios_data_area.h"
#include "machine/emulated/vga.h"

namespace emu {

class VideoBios {
 public:
  VideoBios(Vga& vga, BiosDataArea& bios) : vga_(vga), bios_(bios) {}

  // Mode 3: the registers, 80 x 25 grey-on-black spaces over the 32 KiB
  // text window, the 8 x 16 font in block 0 and the BIOS data area.
  void SetModeThree();

  // AH=01h: cursor shape, CH = start byte, CL = end line.
  void SetCursorShape(uint8_t start, uint8_t end);
  // AH=02h: cursor position on a page.
  void SetCursorPosition(uint8_t page, uint8_t row, uint8_t column);
  // AH=03h on page 0: start/end lines as asked, row and column.
  void GetCursor(uint8_t* start, uint8_t* end, uint8_t* row, uint8_t* column) const;
  // AH=0Eh on page 0.
  void TeletypeOutput(uint8_t ch);

  // AX=1000h: attribute register BL (palette 00h-0Fh, or up to 14h) = BH.
  void SetPaletteRegister(uint8_t reg, uint8_t value);
  // AX=1001h: overscan (border) register = BH.
  void SetOverscan(uint8_t value);
  // AX=1002h: palette registers 0-15 and overscan from 17 bytes at ES:DX.
  void SetAllPaletteRegisters(const uint8_t table[17]);
  // AX=1003h: BL=1 attribute bit 7 blinks, BL=0 it selects bright
  // backgrounds; also kept in bit 5 of 0040:0065.
  void SetBlinking(bool blinking);
  // AX=1007h, 1008h, 1009h: the same registers read back.
  uint8_t GetPaletteRegister(uint8_t reg) const;
  uint8_t GetOverscan() const;
  void GetAllPaletteRegisters(uint8_t table[17]) const;

  // AX=1100h (AX=1110h with `recalculate`): `count` glyphs of
  // `bytes_per_glyph` lines from `table` into font block `block` (0-7),
  // from character `first`. 1110h then sets the character height to
  // `bytes_per_glyph` and what follows from it: the CRTC's maximum scan line
  // and vertical display end, the rows, page size and height in the BIOS
  // data area, and the cursor on the cell's last lines.
  void LoadUserFont(const uint8_t* table, uint16_t count, uint16_t first, uint8_t block,
                    uint8_t bytes_per_glyph, bool recalculate);
  // AX=1104h (AX=1114h with `recalculate`): the ROM 8 x 16 font into
  // font block `block`.
  void LoadRomFont8x16(uint8_t block, bool recalculate);
  // AX=1103h: character map select = BL.
  void SetBlockSpecifier(uint8_t value);

 private:
  // The cursor lines the CRTC gets for a shape asked in CGA terms.
  void EmulateCursorLines(uint8_t* start, uint8_t* end) const;
  // The character height, rows, cursor and page size for a font of
  // `height` lines (AX=1110h, 1114h).
  void RecalculateForHeight(uint8_t height);

  Vga& vga_;
  BiosDataArea& bios_;
};

}  // namespace emu

#endif
