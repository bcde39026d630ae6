// What the terminal shows for one frame of the emulated screen: 80 x 25
// terminal cells, each a character with a foreground and background colour.
#ifndef ANSILOADER_HOST_DISPLAY_TERMINAL_PICTURE_H
#define ANSILOADER_HOST_DISPLAY_TERMINAL_PICTURE_H

#include <array>
#include <cstdint>

#include "host/display/glyph_lookalikes.h"
#include "host/display/terminal_colour.h"
#include "host/render/vga_renderer.h"
#include "machine/emulated/emulated_pc.h"
#include "machine/emulated/vga_scan_out.h"

namespace display {

inline constexpr int kPictureColumns = 80;
inline constexpr int kPictureRows = 25;
inline constexpr char32_t kUpperHalfBlock = U'\u2580';

struct TerminalCell {
  char32_t character = U' ';
  TerminalColour foreground = 0;
  TerminalColour background = 0;
  bool operator==(const TerminalCell&) const = default;
};

// True when two cells look the same (a space shows no foreground).
inline bool LookSame(const TerminalCell& a, const TerminalCell& b) {
  return a.character == b.character && a.background == b.background &&
         (a.character == U' ' || a.foreground == b.foreground);
}

using TerminalPicture = std::array<TerminalCell, kPictureColumns * kPictureRows>;

// True when the screen is 80 columns by at least 25 rows of 16 scan lines,
// so each text cell can be one terminal cell.
bool ShowsWholeCells(const emu::ScreenSetup& setup);

// One terminal cell per text cell of the 25 rows on screen, as the VGA's
// scan-out shows them in the refresh `setup` describes: the CP437 character
// (or, in a font of the art's, its lookalike) as Unicode, its colours, and a
// blinking character hidden in the hidden phase.
void ComposeTextCells(const emu::EmulatedPc& pc, const emu::ScreenSetup& setup, ColourDepth depth,
                      const GlyphLookalikes& lookalikes, TerminalPicture* picture);

// Two pixels per terminal cell, the upper half block in the top colour on
// the bottom colour (a space when they are alike); each is the mean of the
// 9 x 8 pixels of the 720 x 400 frame it covers (8 x 8 with 8-dot cells).
// Only the terminal rows whose frame lines are in `changed` are made again
// (all of them when `changed` is null).
void ComposeHalfBlocks(const render::Image& frame, const render::DirtyLines* changed,
                       ColourDepth depth, TerminalPicture* picture);

}  // namespace display

#endif
