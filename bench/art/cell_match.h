// One piece as ansiloader reads it against ansilove's picture of it, cell
// by cell: each of our cells drawn in ansilove's own font (or the file's
// font, when it carries one) and our two colours, against the same dots of
// ansilove's picture. Drawing ours in ansilove's font sets the two fonts'
// known differences aside: what is compared is the reading (which
// character, which two colours), not the glyphs.
#ifndef ANSILOADER_BENCH_ART_CELL_MATCH_H
#define ANSILOADER_BENCH_ART_CELL_MATCH_H

#include <array>

#include "bench/art/ansilove_reference.h"
#include "host/art/canvas.h"

namespace conformance {

// Two dots are the same colour when no component differs by more than this:
// a step of the DAC's 6 bits is about 4 of 8 bits, and the programs widen
// 6-bit colours and round 24-bit ones differently.
inline constexpr int kColourTolerance = 4;

struct Tally {
  long cells = 0;
  long equal = 0;
  // The cells that differ, by what would make them equal: the other reading
  // of attribute bit 7 (iCE colours or blink), other colours for the same
  // character, or another character.
  long ice = 0;
  long colours = 0;
  long characters = 0;

  double Share() const {
    return cells ? static_cast<double>(equal) / static_cast<double>(cells) : 1;
  }
};

struct Match {
  Tally view;   // art rows 1-24 and columns 1-80: the show's view at its key wait
  Tally whole;  // every cell of either picture
  // The cells of `whole` that differ, by our character in them.
  std::array<long, 256> differing_by_character{};
  int columns = 0;  // ansilove's picture in cells
  int rows = 0;
  int first_row = -1;  // the first cell that differs, 0-based (-1: none)
  int first_column = -1;
};

// `glyphs`: ansilove's font at `cell_width`, for cells without a font of
// their own. Cells outside a picture are black on both sides.
Match MatchCells(const art::Canvas& canvas, const Glyphs& glyphs, const Picture& theirs,
                 int cell_width);

}  // namespace conformance

#endif
