// What the terminal shows for one frame of the emulated screen: 80 x 25
// terminal cells, each a character with a foreground and background colour.
#ifndef ANSILOADER_HOST_DISPLAY_TERMINAL_PICTURE_H
#define ANSILOADER_HOST_DISPLAY_TERMINAL_PICTURE_H

#include <array>
#include <cstdint>

#include "host/display/terminal_colour.h"
#include "host/render/vga_renderer.h"
#include "machine/emulated/emulated_pc.h"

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

// True when the CRTC shows 25 rows of 16 scan lines, so each text cell can
// be one terminal cell.
bool ShowsWholeCells(const emu::EmulatedPc& pc);

// One terminal cell per text cell of the 25 rows on screen: the CP437
// character as Unicode, colours through the attribute palette and the DAC.
// Blinking characters hide in the hidden phase of refresh `frame`, as on
// the VGA.
void ComposeTextCells(const emu::EmulatedPc& pc, uint64_t frame, ColourDepth depth,
                      TerminalPicture* picture);

// Two pixels per terminal cell, the upper half block in the top colour on
// the bottom colour (a space when they are alike); each is the mean of the
// 9 x 8 pixels of the 720 x 400 frame it covers.
void ComposeHalfBlocks(const render::Image& frame, ColourDepth depth, TerminalPicture* picture);

}  // namespace display

#endif
