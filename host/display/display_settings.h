// What the real-time displays are asked to be.
#ifndef ANSILOADER_HOST_DISPLAY_DISPLAY_SETTINGS_H
#define ANSILOADER_HOST_DISPLAY_DISPLAY_SETTINGS_H

namespace display {

// auto: the window when a graphical display is reachable, else the terminal.
enum class DisplayKind { kAuto, kWindow, kTerminal };

struct WindowSettings {
  int scale = 0;  // window size in multiples of 720x540; 0: the largest that fits
  bool fullscreen = false;
};

// The terminal's colours: from COLORTERM and its terminfo entry, or these.
enum class TerminalColours { kAuto, k16, k256, kTrueColour };

struct TerminalSettings {
  TerminalColours colours = TerminalColours::kAuto;
};

struct DisplaySettings {
  DisplayKind kind = DisplayKind::kAuto;
  WindowSettings window;
  TerminalSettings terminal;
  // The show's key wait is a viewer of art larger than the screen, which
  // the navigation keys move: the mouse wheel then types them too. Without
  // a viewer they would be the show's key press, so the wheel does nothing.
  bool art_viewer = false;
};

}  // namespace display

#endif
