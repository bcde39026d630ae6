// The bytes a terminal needs at each retrace to show the emulated screen:
// whole text cells at full character height, half-block pixels from the
// rendered frame while the height is squeezed, only what changed.
#ifndef ANSILOADER_HOST_DISPLAY_TERMINAL_FRAMES_H
#define ANSILOADER_HOST_DISPLAY_TERMINAL_FRAMES_H

#include <cstdint>
#include <string>

#include "host/display/terminal_encoder.h"
#include "host/display/terminal_picture.h"
#include "host/render/vga_renderer.h"
#include "machine/emulated/emulated_pc.h"

namespace display {

// The cursor as the VGA's scan-out places it (location and skew relative to
// the start address), visible when enabled and the screen is whole cells.
TerminalCursor EmulatedCursor(const emu::ScreenSetup& setup);

class TerminalFrames {
 public:
  explicit TerminalFrames(ColourDepth depth) : depth_(depth), encoder_(depth) {}

  // Appends the bytes for the screen during refresh `frame`.
  void Frame(const emu::EmulatedPc& pc, uint64_t frame, std::string* out);

  const TerminalPicture& picture() const { return picture_; }
  TerminalEncoder& encoder() { return encoder_; }

 private:
  ColourDepth depth_;
  TerminalEncoder encoder_;
  render::VgaRenderer renderer_;
  GlyphLookalikes lookalikes_;
  TerminalPicture picture_{};
  bool picture_is_half_blocks_ = false;
};

}  // namespace display

#endif
