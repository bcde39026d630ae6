#include "host/show_art/art_block_fill.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/show_art/credit_line.h"

namespace show_art {

namespace {

// Mode 3's refresh: the 28.322 MHz dot clock over 900 x 449 dots.
constexpr double kRefreshHz = 28'322'000.0 / (900 * 449);

}  // namespace

uint16_t ScrollStepOf(double rows_per_second, int row_lines) {
  if (!(rows_per_second > 0)) return 0;
  const double step = std::round(rows_per_second * row_lines * 256 / kRefreshHz);
  return static_cast<uint16_t>(std::clamp(step, 1.0, 65535.0));
}

ArtBlock MakeArtBlock(const FittedPiece& piece, const std::string& credit, const ArtLook& look,
                      uint16_t scroll_step) {
  ArtBlock block = EmptyArtBlock();
  block.Columns = static_cast<uint16_t>(piece.width);
  block.Rows = static_cast<uint16_t>(piece.height);
  block.FirstRow = static_cast<uint16_t>(piece.first_row);
  block.FirstColumn = static_cast<uint16_t>(piece.first_column);
  block.ScrollStep = scroll_step;
  const size_t length = std::min(credit.size(), kCreditCells);
  block.CreditLine[0] = static_cast<uint8_t>(length);
  std::memcpy(block.CreditLine + 1, credit.data(), length);
  if (look.ice_colours) block.Flags |= ArtIceColours;
  if (look.palette) {
    block.Flags |= ArtPalette;
    std::memcpy(block.Palette, look.palette->data(), ArtPaletteBytes);
  }
  if (!look.font.empty()) {
    block.Flags |= ArtFont;
    if (look.font_glyphs == 512) block.Flags |= ArtFont512;
    if (look.font_lines != NormalFontLines) block.FontLines = static_cast<uint8_t>(look.font_lines);
    // Each glyph in FontGlyphBytes, the lines below a short one blank.
    const size_t lines = static_cast<size_t>(look.font_lines);
    const size_t stride = FontGlyphBytes(block);
    for (size_t glyph = 0; glyph < static_cast<size_t>(look.font_glyphs); ++glyph)
      std::memcpy(block.Font + glyph * stride, look.font.data() + glyph * lines, lines);
  }
  if (look.eight_dot) block.Flags |= ArtEightDot;
  return block;
}

}  // namespace show_art
