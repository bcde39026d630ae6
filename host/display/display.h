// Real-time displays of the show: a window and the terminal.
#ifndef ANSILOADER_HOST_DISPLAY_DISPLAY_H
#define ANSILOADER_HOST_DISPLAY_DISPLAY_H

#include <memory>
#include <string>

#include "host/display/display_settings.h"
#include "machine/emulated/emulated_pc.h"

namespace display {

// Opens the display that settings.kind names (auto: the window when a
// graphical display is reachable, else the terminal). Null with an error
// message when none can be opened.
std::unique_ptr<emu::MachineObserver> OpenDisplay(const DisplaySettings& settings,
                                                  std::string* error);

}  // namespace display

#endif
