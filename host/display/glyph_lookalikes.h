// A terminal shows characters, not dots. When the art loads a font of its
// own, each of its glyphs is shown as the code page 437 character whose VGA
// glyph it looks the most like: the one that differs from it in the fewest
// dots (its own code when it ties). Glyphs the VGA font has no near match
// for (pictures, other alphabets) come out as the nearest shape only.
#ifndef ANSILOADER_HOST_DISPLAY_GLYPH_LOOKALIKES_H
#define ANSILOADER_HOST_DISPLAY_GLYPH_LOOKALIKES_H

#include <array>
#include <cstdint>

#include "machine/emulated/vga.h"
#include "machine/emulated/vga_scan_out.h"

namespace display {

using Glyph = std::array<uint8_t, 16>;  // 16 lines of 8 dots, bit 7 leftmost

// The code whose glyph in the VGA's own 8 x 16 font is nearest to `glyph`.
uint8_t NearestVgaCharacter(const Glyph& glyph, uint8_t code);

class GlyphLookalikes {
 public:
  GlyphLookalikes();
  // Reads the glyphs that plane 2 holds for the fonts `setup` shows and
  // finds their lookalikes again where they changed.
  void Update(const emu::Vga& vga, const emu::ScreenSetup& setup);
  // The character of code page 437 that shows `cell` best.
  uint8_t Of(const emu::TextCell& cell) const {
    return (cell.attribute & 0x08 ? font_a_ : font_b_).lookalike[cell.character];
  }

 private:
  struct Font {
    std::array<Glyph, 256> glyphs{};
    std::array<uint8_t, 256> lookalike{};
  };
  static void Read(const emu::Vga& vga, const emu::ScreenSetup& setup, uint8_t attribute,
                   Font* font);
  Font font_a_;  // attribute bit 3 set
  Font font_b_;  // attribute bit 3 clear
};

}  // namespace display

#endif
