// The VGA BIOS's 8x16 character set in code page 437 order (what INT 10h
// AX=1104h loads and a mode 3 set puts in font block 0), embedded at build
// time from the console-data package's default8x16 font (GPL-2.0-or-later).
// Glyph line 0 is the top; bit 7 of a byte is the leftmost dot.
#ifndef ANSILOADER_MACHINE_EMULATED_BIOS_FONT_H
#define ANSILOADER_MACHINE_EMULATED_BIOS_FONT_H

#include <cstdint>

namespace emu {

extern const uint8_t BiosFont8x16[256][16];

}  // namespace emu

#endif
