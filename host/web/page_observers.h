// The page's views of the show: played paced on a canvas, one still frame,
// and a recording's progress.
#ifndef ANSILOADER_HOST_WEB_PAGE_OBSERVERS_H
#define ANSILOADER_HOST_WEB_PAGE_OBSERVERS_H

#include <cstdint>
#include <vector>

#include "host/render/vga_renderer.h"
#include "machine/emulated/emulated_pc.h"

namespace web {

// The frame in the canvas's pixel layout (RGBA), kept up to date from the
// renderer's: only the lines it changed are converted again.
class CanvasFrame {
 public:
  // The lines first .. first + count - 1 changed (all of them when the size
  // changed).
  struct Lines {
    int first = 0;
    int count = 0;
  };
  Lines Update(const render::Image& image, const render::DirtyLines& changed);
  const uint8_t* Pixels() const { return rgba_.data(); }

 private:
  void Convert(const render::Image& image, int y);
  std::vector<uint8_t> rgba_;
  int width_ = 0;
  int height_ = 0;
};

// Plays the show at the page's pace: each retrace waits for the page's
// clock (the wait suspends the module, see docs/web.md) and is drawn unless
// it is already late; the page's keys go to the BIOS buffer. The page can
// end the show early (a break request, exit code 255).
class PacedCanvas : public emu::MachineObserver {
 public:
  void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                 emu::FrontPanel& panel) override;
  void OnProgramEnd(const emu::EmulatedPc& pc, int exit_code) override;
  bool ProvidesKeys() const override { return true; }

 private:
  void Present(const emu::EmulatedPc& pc, uint64_t frame);
  render::VgaRenderer renderer_;
  CanvasFrame canvas_;
};

// Draws the frame on screen at one virtual moment, as a screenshot of that
// moment shows it: the frame of retrace k is on screen until retrace k + 1,
// and a moment after the end shows the screen as the program left it.
class StillFrame : public emu::MachineObserver {
 public:
  explicit StillFrame(uint64_t time_ns) : time_ns_(time_ns) {}
  void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                 emu::FrontPanel& panel) override;
  void OnProgramEnd(const emu::EmulatedPc& pc, int exit_code) override;

 private:
  void Present(const emu::EmulatedPc& pc, uint64_t frame);
  uint64_t time_ns_;
  bool done_ = false;
  render::VgaRenderer renderer_;
  CanvasFrame canvas_;
};

// Tells the page how far a recording has come: every half second of the
// show (35 frames).
class RecordingProgress : public emu::MachineObserver {
 public:
  void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                 emu::FrontPanel& panel) override;

 private:
  uint64_t last_ = 0;
};

}  // namespace web

#endif
