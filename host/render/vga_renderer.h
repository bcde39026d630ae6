// Turns what the VGA's scan-out says a monitor shows into pixels, scan line
// by scan line: 720x400 in mode 3, 640 dots wide with 8-dot cells.
#ifndef ANSILOADER_HOST_RENDER_VGA_RENDERER_H
#define ANSILOADER_HOST_RENDER_VGA_RENDERER_H

#include <cstdint>
#include <memory>

#include "host/render/dirty_lines.h"
#include "host/render/image.h"
#include "machine/emulated/emulated_pc.h"
#include "machine/emulated/vga_scan_out.h"

namespace render {

// Colours and blink phases as the VGA's scan-out defines them.
using emu::CharacterBlinkShows;
using emu::CursorBlinkShows;
using emu::ExpandDac;
using emu::ExpandDacComponent;
using emu::Rgb;

class VgaRenderer {
 public:
  // The frame of mode 3 as the BIOS sets it up.
  static constexpr int kWidth = 720;
  static constexpr int kHeight = 400;

  VgaRenderer();
  ~VgaRenderer();
  VgaRenderer(const VgaRenderer&) = delete;
  VgaRenderer& operator=(const VgaRenderer&) = delete;

  // The frame shown during refresh number `frame` (which sets the blink
  // phases), as wide and high as the CRTC and sequencer make it. The
  // reference stays valid until the next call.
  const Image& Render(const emu::EmulatedPc& pc, uint64_t frame);
  // True when the last Render gave other pixels than the one before it, or
  // another border colour. The first Render counts as changed.
  bool Changed() const;
  // The scan lines whose pixels the last Render changed (all of them after
  // the first Render or a change of frame size). Displays and writers redo
  // only these lines instead of comparing with a frame of their own.
  const DirtyLines& ChangedLines() const;
  // True when the last Render's picture starts at another place of text
  // memory, glyph line or dot than the one before: it scrolled or panned.
  bool Moved() const;
  // The border (overscan) colour of the last Render: the DAC entry that the
  // overscan register selects (entry 0 in mode 3), so it fades with the
  // palette. The frame holds no border; a display that letterboxes
  // fills its margins with this colour.
  Rgb BorderColour() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace render

#endif
