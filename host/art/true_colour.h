// 24-bit colours in art (TundraDraw files, PabloDraw's ESC[...t): a cell's
// foreground or background may be any RGB colour, while the VGA shows 16.
#ifndef ANSILOADER_HOST_ART_TRUE_COLOUR_H
#define ANSILOADER_HOST_ART_TRUE_COLOUR_H

#include <cstdint>
#include <vector>

#include "host/art/canvas.h"

namespace art {

// The 24-bit colours of one cell, each 0xRRGGBB or kNoColour when the
// attribute's colour stands.
inline constexpr uint32_t kNoColour = 0xFFFFFFFF;
struct Ink {
  uint32_t foreground = kNoColour;
  uint32_t background = kNoColour;

  bool operator==(const Ink&) const = default;
};

// Gives the cells' 24-bit colours entries of a palette of the piece's own.
// The colours that can be seen count (a blank shows no foreground, a full
// block no background). At most 16 of them, with the backgrounds fitting
// the entries an attribute can reach, are the palette exactly, standard
// colours staying in their entries where they can; more become the 16 that
// best represent them (palette_fit.h) and the canvas gets a warning saying
// how far off the worst cell is. Backgrounds reach 8 entries, or 16 with
// iCE colours, which are turned on when more are needed and no cell blinks.
// Rewrites the attributes of canvas->cells; inks has one entry per cell.
void ResolveTrueColours(const std::vector<Ink>& inks, Canvas* canvas);

// An 8-bit component in the DAC's 6-bit units, rounded.
uint8_t SixBits(uint32_t component);

}  // namespace art

#endif
