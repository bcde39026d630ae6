// The show on the controlling terminal: each frame drawn as text cells (or
// half-block pixels while the character height is squeezed), keys read from
// the terminal at every retrace; where the key wait is a viewer of art, the
// mouse wheel too.
#ifndef ANSILOADER_HOST_DISPLAY_TERMINAL_DISPLAY_H
#define ANSILOADER_HOST_DISPLAY_TERMINAL_DISPLAY_H

#include <memory>
#include <string>

#include "host/display/display.h"
#include "host/display/display_settings.h"
#include "host/display/terminal_frames.h"
#include "host/display/terminal_keys.h"
#include "host/display/terminal_session.h"
#include "machine/emulated/emulated_pc.h"

namespace display {

class TerminalDisplay : public Display {
 public:
  // Opens /dev/tty and checks its size and its type (TERM, through
  // terminfo: it must move its cursor); null with an error message, and
  // too_small set when the size was what failed. Nothing is drawn and no
  // setting changed until the first retrace. With `art_viewer` the
  // terminal reports the mouse while the show runs, and a notch of the
  // wheel types the keys that move the view.
  static std::unique_ptr<TerminalDisplay> Open(const TerminalSettings& settings, bool art_viewer,
                                               std::string* error, bool* too_small);

  void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                 emu::FrontPanel& panel) override;
  // Draws the final screen, puts the terminal's cursor where the emulated
  // cursor is and gives the terminal back.
  void OnProgramEnd(const emu::EmulatedPc& pc, int exit_code) override;
  bool ProvidesKeys() const override { return true; }

 private:
  TerminalDisplay(ColourDepth depth, bool art_viewer) : frames_(depth), art_viewer_(art_viewer) {}
  void Start();
  // Scrolls what the terminal shows away and starts on a blank screen.
  void ClearScreen();
  // False while the program is a job in the background; after a stop,
  // raw mode and a whole new screen first.
  bool ReadyToDraw(emu::FrontPanel& panel);
  void ReadKeys(emu::FrontPanel& panel);
  void Draw(const emu::EmulatedPc& pc, uint64_t frame);
  // While the terminal is smaller than the picture: the show stands still
  // (its clock stopped) with a one-line note, until the terminal is large
  // enough again or a break is asked for; then the picture is drawn whole.
  void PauseWhileTooSmall(emu::FrontPanel& panel);

  TerminalSession session_;
  TerminalFrames frames_;
  TerminalKeyDecoder keys_;
  bool art_viewer_;
  TerminalSize size_{};
  std::string bytes_;
  bool ended_ = false;
  bool resuming_ = false;  // continued after a stop, not yet redrawn
};

}  // namespace display

#endif
