// Test support: art larger than the screen whose cells name their place,
// for the displays' views of it: the file, what each screen row of the view
// must show wherever the view stands, and the frames the emulated PC shows
// when the same keys reach it in-process.
#ifndef ANSILOADER_TESTS_DISPLAY_VIEW_ART_H
#define ANSILOADER_TESTS_DISPLAY_VIEW_ART_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/render/image.h"

namespace display_test {

// `columns` (even) x `rows` cells, grey on black. Row r (1-based) spells
// "RRR.BBB " in each block of eight columns: its number and the block's
// (1-based), three digits each.
struct ViewArt {
  int columns = 160;
  int rows = 60;

  // BinaryText with a SAUCE record that gives its width.
  std::string FileBytes() const;
  // Screen row `screen_row` (0-24) of the view with page row `top` at the
  // top of the screen (page row 0 is the empty row above the art) and
  // column `left` (0-based) at its left: 80 characters, spaces where the
  // art has no cells.
  std::string ScreenRow(int top, int left, int screen_row) const;
};

// The frames of the show of the art file at `path` with no automatic
// scroll (--scroll-speed=0), as the renderer makes them: the view standing
// at its start, then after each step's keys (BIOS codes) have reached the
// BIOS buffer in turn, a few frames apart. Empty when the run fails.
std::vector<render::Image> FramesAfterKeys(const std::string& path,
                                           const std::vector<std::vector<uint16_t>>& steps);

}  // namespace display_test

#endif
