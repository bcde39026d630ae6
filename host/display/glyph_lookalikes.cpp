#include "host/display/glyph_lookalikes.h"

#include <bit>

#include "machine/emulated/bios_font.h"

namespace display {

uint8_t NearestVgaCharacter(const Glyph& glyph, uint8_t code) {
  auto distance = [&](int candidate) {
    int dots = 0;
    for (int line = 0; line < 16; ++line)
      dots +=
          std::popcount(static_cast<unsigned>(glyph[line] ^ emu::BiosFont8x16[candidate][line]));
    return dots;
  };
  int best = code;
  int best_distance = distance(code);
  for (int candidate = 0; candidate < 256 && best_distance > 0; ++candidate) {
    const int d = distance(candidate);
    if (d < best_distance) {
      best = candidate;
      best_distance = d;
    }
  }
  return static_cast<uint8_t>(best);
}

GlyphLookalikes::GlyphLookalikes() {
  for (Font* font : {&font_a_, &font_b_})
    for (int code = 0; code < 256; ++code) {
      for (int line = 0; line < 16; ++line)
        font->glyphs[code][line] = emu::BiosFont8x16[code][line];
      font->lookalike[code] = static_cast<uint8_t>(code);
    }
}

void GlyphLookalikes::Read(const emu::Vga& vga, const emu::ScreenSetup& setup, uint8_t attribute,
                           Font* font) {
  for (int code = 0; code < 256; ++code) {
    Glyph glyph{};
    const emu::TextCell cell{static_cast<uint8_t>(code), attribute};
    // The font's own 8 dots of each line (a ninth is the VGA's addition).
    for (int line = 0; line < 16; ++line)
      glyph[line] = static_cast<uint8_t>(emu::VgaScanOut::GlyphDots(vga, setup, cell, line) >>
                                         (setup.cell_width - 8));
    if (glyph == font->glyphs[code]) continue;
    font->glyphs[code] = glyph;
    font->lookalike[code] = NearestVgaCharacter(glyph, static_cast<uint8_t>(code));
  }
}

void GlyphLookalikes::Update(const emu::Vga& vga, const emu::ScreenSetup& setup) {
  if (setup.char_height != 16 || setup.cell_width < 8) return;
  Read(vga, setup, 0x08, &font_a_);
  if (setup.font_b == setup.font_a) {
    font_b_ = font_a_;
  } else {
    Read(vga, setup, 0x00, &font_b_);
  }
}

}  // namespace display
