// Real-time displays of the show: a window and the terminal.
#ifndef ANSILOADER_HOST_DISPLAY_DISPLAY_H
#define ANSILOADER_HOST_DISPLAY_DISPLAY_H

#include <memory>
#include <string>

#include "host/display/display_settings.h"
#include "machine/emulated/emulated_pc.h"

namespace display {

// Where the show plays in real time, as the machine's retraces come.
class Display : public emu::MachineObserver {
 public:
  // After the program has ended: goes on showing the final screen, the
  // cursor blinking, until the user dismisses it or a break is requested.
  // A display that hands its screen back (the terminal) returns at once.
  virtual void HoldFinalScreen(const emu::EmulatedPc& /*pc*/) {}
};

// Opens the display that settings.kind names (auto: the window when a
// graphical display is reachable, else the terminal). Null with an error
// message when none can be opened.
std::unique_ptr<Display> OpenDisplay(const DisplaySettings& settings, std::string* error);

}  // namespace display

#endif
