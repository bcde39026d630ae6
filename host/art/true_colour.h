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

// Gives the 24-bit colours of the cells VGA colours: when all colours the
// cells show (24-bit ones and the attribute colours of the others) are at
// most 16, and the backgrounds fit the entries an attribute can reach (8, or
// 16 with iCE colours), they become the canvas's palette, standard colours
// staying in their entries where they can; otherwise each becomes the nearest
// standard colour and the canvas gets a warning. Rewrites the attributes of
// canvas->cells; inks has one entry per cell.
void ResolveTrueColours(const std::vector<Ink>& inks, Canvas* canvas);

// An 8-bit component in the DAC's 6-bit units, rounded.
uint8_t SixBits(uint32_t component);

}  // namespace art

#endif
