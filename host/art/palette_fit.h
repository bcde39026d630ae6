// The 16 DAC colours that best represent a piece's colours when it uses
// more than 16: a clustering in OKLab, a colour space where distances follow
// what the eye sees. Each cluster is represented by one of its own colours
// (the one closest to all the others, weighted by use), so the colours most
// used are shown exactly.
#ifndef ANSILOADER_HOST_ART_PALETTE_FIT_H
#define ANSILOADER_HOST_ART_PALETTE_FIT_H

#include <array>
#include <cstdint>
#include <vector>

#include "host/art/canvas.h"

namespace art {

// A colour as the piece uses it: how often, and whether as a background
// (which reaches only entries below background_entries).
struct UsedColour {
  Rgb colour;
  uint32_t weight = 0;
  bool background = false;
};

// The palette: entries 0-15. Background colours are represented by entries
// below background_entries (8 without iCE colours, 16 with).
Palette FitPalette(const std::vector<UsedColour>& colours, int background_entries);

// How far apart two DAC colours look: OKLab's distance × 100 (black to
// white is 100; below about 2 is hard to see).
double ColourDistance(const Rgb& a, const Rgb& b);

// The entries of a palette, for finding the one nearest to a colour.
class PaletteLook {
 public:
  explicit PaletteLook(const Palette& palette);
  // The entry below `entries` nearest to `colour` in OKLab, and how far
  // off it is (as ColourDistance).
  int Nearest(const Rgb& colour, int entries, double* off) const;

 private:
  std::array<std::array<double, 3>, 16> lab_;
};

}  // namespace art

#endif
