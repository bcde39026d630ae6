// The 8x16 VGA character set in code page 437 order, embedded at build time
// from the console-data package's default8x16 font (GPL-2.0-or-later).
// Glyph line 0 is the top; bit 7 of a byte is the leftmost dot.
#ifndef ANSILOADER_HOST_RENDER_VGA_FONT_H
#define ANSILOADER_HOST_RENDER_VGA_FONT_H

#include <cstdint>

namespace render {

extern const uint8_t VgaFont8x16[256][16];

}  // namespace render

#endif
