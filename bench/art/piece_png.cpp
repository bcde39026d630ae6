/*
 * Paints a canvas into one RGB image by first resolving the palette to sixteen 8-bit colours, then
 * writing each cell's glyph straight into its own rectangle of the buffer.
 */
#include "bench/art/piece_png.h"

#include <array>

#include "machine/emulated/bios_font.h"

namespace conformance {

render::Image DrawPiece(const art::Canvas& canvas) {
  constexpr int kLines = 16;
  const int width = canvas.letter_spacing;
  render::Image image;
  image.width = canvas.width * width;
  image.height = canvas.height * kLines;
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  const art::Palette& palette = canvas.palette ? *canvas.palette : art::StandardPalette();
  std::array<std::array<uint8_t, 3>, 16> colours;
  for (size_t i = 0; i < 16; ++i) {
    // Repeating the top two bits at the bottom makes 63 widen to 255 (252 | 3), while 0 stays 0.
    auto widen = [](uint8_t v) { return static_cast<uint8_t>((v & 63) << 2 | (v & 63) >> 4); };
    colours[i] = {widen(palette[i].r), widen(palette[i].g), widen(palette[i].b)};
  }
  // Without iCE colours attribute bit 7 is not colour: 0x9F gives background 1 instead of 9.
  const int background_mask = canvas.ice_colours ? 15 : 7;
  for (int row = 0; row < canvas.height; ++row)
    for (int column = 0; column < canvas.width; ++column) {
      const art::Cell& cell = canvas.At(column, row);
      const auto& fore = colours[cell.attribute & 15];
      const auto& back = colours[cell.attribute >> 4 & background_mask];
      const bool line_graphic = cell.character >= 0xC0 && cell.character <= 0xDF;
      for (int line = 0; line < kLines; ++line) {
        const uint8_t dots = canvas.font ? (*canvas.font)[cell.character * kLines + line]
                                         : emu::BiosFont8x16[cell.character][line];
        uint8_t* out =
            &image.rgb[((static_cast<size_t>(row) * kLines + line) * image.width + column * width) *
                       3];
        for (int x = 0; x < width; ++x, out += 3) {
          // A ninth dot repeats the eighth for line graphics, so horizontal strokes join across
          // cells; other characters get background there.
          const bool lit = x < 8 ? (dots >> (7 - x) & 1) != 0 : line_graphic && (dots & 1) != 0;
          const auto& colour = lit ? fore : back;
          out[0] = colour[0];
          out[1] = colour[1];
          out[2] = colour[2];
        }
      }
    }
  return image;
}

}  // namespace conformance
