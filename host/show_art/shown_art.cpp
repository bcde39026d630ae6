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
  std::memcpy(block.Picture, Picture, PictureBytes);
  std::memcpy(block.CreditLine, CreditLine, sizeof CreditLine);
  return block;
}

}  // namespace show_art

ArtBlock Art = show_art::BuiltInArtBlock();
