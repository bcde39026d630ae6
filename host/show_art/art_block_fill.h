// Filling the show's art block (presentation/data/art_block.h) for a
// piece: its size and where the view starts, the automatic scroll, its
// credit line and what it needs of the VGA.
#ifndef ANSILOADER_HOST_SHOW_ART_ART_BLOCK_FILL_H
#define ANSILOADER_HOST_SHOW_ART_ART_BLOCK_FILL_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/show_art/fit.h"
#include "host/show_art/shown_art.h"
#include "presentation/data/art_block.h"

namespace show_art {

// What the art needs of the VGA beyond its cells.
struct ArtLook {
  bool ice_colours = false;  // attribute bit 7: bright background
  std::optional<std::array<uint8_t, ArtPaletteBytes>> palette;  // colours 0-15, 0-63
  // The font: font_glyphs (256 or 512) glyphs of font_lines (1-32) bytes
  // each; empty: the VGA's own, in rows of 16 lines.
  std::vector<uint8_t> font;
  int font_lines = 16;
  int font_glyphs = 256;
  bool eight_dot = false;  // 8-dot character cells
};

// The automatic scroll's step for a speed in rows a second (0 to 1000) of
// `row_lines` scan lines: the 1/256 scan lines it moves at each of the
// VGA's 70.086 refreshes a second, at least 1 for any speed above 0.
uint16_t ScrollStepOf(double rows_per_second, int row_lines = 16);

// The block for a fitted piece (its cells go to the machine, not the block)
// with its credit line (code page 437, at most 80 characters).
ArtBlock MakeArtBlock(const FittedPiece& piece, const std::string& credit, const ArtLook& look,
                      uint16_t scroll_step);

}  // namespace show_art

#endif
