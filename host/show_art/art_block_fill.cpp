#include "host/show_art/art_block_fill.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/show_art/credit_line.h"

namespace show_art {

namespace {

// Mode 3's refresh: the 28.322 MHz dot clock over 900 x 449 dots.
constexpr double kRefreshHz = 28'322'000.0 / (900 * 449);
constexpr double kLinesPerRow = 16;

}  // namespace

uint16_t ScrollStepOf(double rows_per_second) {
  if (!(rows_per_second > 0)) return 0;
  const double step = std::round(rows_per_second * kLinesPerRow * 256 / kRefreshHz);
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
  if (look.font) {
    block.Flags |= ArtFont;
    std::memcpy(block.Font, look.font->data(), FontBytes);
  }
  if (look.eight_dot) block.Flags |= ArtEightDot;
  return block;
}

}  // namespace show_art
