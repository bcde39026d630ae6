// Filling the show's art block (presentation/data/art_block.h) with fitted
// art, its credit line and what it needs of the VGA.
#ifndef ANSILOADER_HOST_SHOW_ART_ART_BLOCK_FILL_H
#define ANSILOADER_HOST_SHOW_ART_ART_BLOCK_FILL_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "host/show_art/fit.h"
#include "host/show_art/shown_art.h"
#include "presentation/data/art_block.h"

namespace show_art {

// What the art needs of the VGA beyond its cells.
struct ArtLook {
  bool ice_colours = false;  // attribute bit 7: bright background
  std::optional<std::array<uint8_t, ArtPaletteBytes>> palette;  // colours 0-15, 0-63
  std::optional<std::array<uint8_t, FontBytes>> font;           // 256 glyphs of 16 lines
  bool eight_dot = false;                                       // 8-dot character cells
};

// Fitted art with its credit line (code page 437, at most 80 characters).
ArtBlock MakeArtBlock(const FittedPicture& picture, const std::string& credit, const ArtLook& look);

}  // namespace show_art

#endif
