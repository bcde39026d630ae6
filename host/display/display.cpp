#include "host/display/display.h"

#include <cstdlib>

#include "host/display/terminal_display.h"
#include "host/display/window_display.h"

namespace display {
namespace {

bool GraphicalDisplayNamed() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<Display> OpenDisplay(const DisplaySettings& settings, std::string* error) {
  switch (settings.kind) {
    case DisplayKind::kWindow:
      return WindowDisplay::Open(settings.window, error);
    case DisplayKind::kTerminal:
      return TerminalDisplay::Open(error);
    case DisplayKind::kAuto:
      break;
  }
  std::string window_error = "no graphical display (DISPLAY and WAYLAND_DISPLAY are unset)";
  if (GraphicalDisplayNamed()) {
    if (auto window = WindowDisplay::Open(settings.window, &window_error)) return window;
  }
  std::string terminal_error;
  if (auto terminal = TerminalDisplay::Open(&terminal_error)) return terminal;
  *error = "nowhere to play the show: " + window_error + "; " + terminal_error +
           ". Use --display=none to run it without a display, or --record=FILE to record it";
  return nullptr;
}

}  // namespace display
