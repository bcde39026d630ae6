#include "host/show_art/art_block_fill.h"

#include <algorithm>
#include <cstring>

#include "host/show_art/credit_line.h"

namespace show_art {

ArtBlock MakeArtBlock(const FittedPicture& picture, const std::string& credit,
                      const ArtLook& look) {
  static_assert(kShownBytes == PictureBytes);
  ArtBlock block = EmptyArtBlock();
  std::memcpy(block.Picture, picture.cells.data(), PictureBytes);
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
