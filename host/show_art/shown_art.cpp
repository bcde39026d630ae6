#include "host/show_art/shown_art.h"

#include <cstring>

#include "presentation/data/data.h"

namespace show_art {

ArtBlock EmptyArtBlock() {
  ArtBlock block{};
  std::memcpy(block.Signature, "ALARTBLK", ArtSignatureBytes);
  return block;
}

ArtBlock BuiltInArtBlock() {
  ArtBlock block = EmptyArtBlock();
  block.Columns = 80;
  block.Rows = PictureRows;
  std::memcpy(block.CreditLine, CreditLine, sizeof CreditLine);
  return block;
}

std::vector<uint8_t> BuiltInCells() {
  return std::vector<uint8_t>(Picture, Picture + PictureBytes);
}

}  // namespace show_art
