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

// One sentence of what can be done instead, naming only what can work
// here: a larger terminal when size was the trouble, the window when a
// graphical display is named and was not already tried, and the runs that
// need no display.
std::string Advice(bool enlarge_terminal, bool window_may_work) {
  std::string choices;
  if (window_may_work) choices = "--display=window, ";
  choices += "--display=none or --record=FILE";
  return enlarge_terminal ? "enlarge the terminal, or use " + choices : "use " + choices;
}

}  // namespace

std::unique_ptr<Display> OpenDisplay(const DisplaySettings& settings, std::string* error) {
  bool too_small = false;
  switch (settings.kind) {
    case DisplayKind::kWindow:
      return WindowDisplay::Open(settings.window, settings.art_viewer, error);
    case DisplayKind::kTerminal: {
      auto terminal =
          TerminalDisplay::Open(settings.terminal, settings.art_viewer, error, &too_small);
      if (!terminal) *error += "; " + Advice(too_small, GraphicalDisplayNamed());
      return terminal;
    }
    case DisplayKind::kAuto: break;
  }
  std::string window_error = "no graphical display (DISPLAY and WAYLAND_DISPLAY are unset)";
  if (GraphicalDisplayNamed()) {
    if (auto window = WindowDisplay::Open(settings.window, settings.art_viewer, &window_error))
      return window;
  }
  std::string terminal_error;
  if (auto terminal = TerminalDisplay::Open(settings.terminal, settings.art_viewer, &terminal_error,
                                            &too_small))
    return terminal;
  *error = "nowhere to play the show: " + window_error + ", and " + terminal_error + "; " +
           Advice(too_small, false);
  return nullptr;
}

}  // namespace display
