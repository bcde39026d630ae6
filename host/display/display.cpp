#include "host/display/display.h"

#include <cstdlib>

#include "host/display/terminal_display.h"
#include "host/display/window_display.h"

namespace display {
namespace {

bool GraphicalDisplayNamed() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

std::unique_ptr<emu::MachineObserver> OpenDisplay(const host::Options& options,
                                                  std::string* error) {
  switch (options.display) {
    case host::DisplayChoice::kWindow:
      return WindowDisplay::Open(options, error);
    case host::DisplayChoice::kTerminal:
      return TerminalDisplay::Open(error);
    case host::DisplayChoice::kNone:
      *error = "no display was asked for";
      return nullptr;
    case host::DisplayChoice::kAuto:
      break;
  }
  std::string window_error;
  if (GraphicalDisplayNamed()) {
    if (auto window = WindowDisplay::Open(options, &window_error)) return window;
  }
  std::string terminal_error;
  if (auto terminal = TerminalDisplay::Open(&terminal_error)) return terminal;
  *error = "nowhere to show the show: ";
  if (!window_error.empty()) *error += window_error + "; ";
  else *error += "no graphical display (DISPLAY and WAYLAND_DISPLAY are unset); ";
  *error += terminal_error +
            ". Use --display=none to run without a display, or --record=FILE to record the show";
  return nullptr;
}

}  // namespace display
