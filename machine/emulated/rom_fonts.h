// The IBM VGA ROM's plain character tables in code page 437 order, as the
// show gives them to art that asks for them (8-dot cells, the 8-line rows
// of `IBM VGA50` and `IBM EGA43`): embedded at build time from Debian
// `fonts-pc`'s conversions of the ROM fonts (CC BY-SA 4.0, VileR), each
// dot checked to fall whole on the grid. Glyph line 0 is the top; bit 7 of a
// byte is the leftmost dot.
#ifndef ANSILOADER_MACHINE_EMULATED_ROM_FONTS_H
#define ANSILOADER_MACHINE_EMULATED_ROM_FONTS_H

#include <cstdint>

namespace emu {

// The 8 x 16 table (Px_IBM_VGA8), without the shapes the ROM's 9-dot
// supplement puts in its place for 9-dot cells.
extern const uint8_t RomFont8x16[256][16];
// The 8 x 8 table (Px_IBM_CGA: the VGA's 8-line font is the CGA's).
extern const uint8_t RomFont8x8[256][8];

}  // namespace emu

#endif
