// Where the show's window goes on the desktop and how large it is: the
// largest whole scale of the 4:3 picture at which the window, its frame
// (title bar and borders) included, fits the usable area (the screen less
// panels and docks), centred there. All sizes in the desktop's window
// coordinates (pixels on X11, points where the desktop scales them).
#ifndef ANSILOADER_HOST_DISPLAY_WINDOW_PLACEMENT_H
#define ANSILOADER_HOST_DISPLAY_WINDOW_PLACEMENT_H

namespace display {

struct DesktopArea {
  int x = 0, y = 0, width = 0, height = 0;
};

// The window manager's frame around the window's picture; all 0 where
// there is none.
struct WindowFrame {
  int top = 0, left = 0, bottom = 0, right = 0;
};

struct WindowPlacement {
  int scale = 1;
  int x = 0, y = 0;  // the picture's top left, inside the frame
  int width = 0, height = 0;
  bool operator==(const WindowPlacement&) const = default;
};

// `asked`: the scale asked for (--scale), 0 for the largest that fits.
// A scale larger than fits is brought down to the largest that does; at
// least 1, which on a screen too small for even that keeps the frame's top
// left in the usable area.
WindowPlacement PlaceWindow(const DesktopArea& usable, const WindowFrame& frame, int asked);

}  // namespace display

#endif
