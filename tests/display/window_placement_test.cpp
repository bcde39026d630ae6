// The window on screens people have: its size and place, frame included,
// inside the usable area. The frames are those window managers draw (a
// GNOME title bar of 37 pixels, 74 at 200 %; openbox's 20 above, 5 below
// and 1 at the sides); the panels GNOME's top bar (32, 64 at 200 %), a
// bottom panel of 44 and Ubuntu's dock of 70 at the left.
#include "host/display/window_placement.h"

#include <gtest/gtest.h>

namespace display {
namespace {

TEST(WindowPlacement, TheLargestWholeScaleWhoseFrameFitsTheUsableAreaCentredInIt) {
  const WindowFrame gnome{37, 0, 0, 0};
  const WindowFrame gnome_200{74, 0, 0, 0};
  const WindowFrame openbox{20, 1, 5, 1};
  struct Case {
    const char* screen;
    DesktopArea usable;
    WindowFrame frame;
    int asked;
    WindowPlacement placement;
  };
  const Case cases[] = {
      {"1366x768, top bar", {0, 32, 1366, 736}, gnome, 0, {1, 323, 148, 720, 540}},
      {"1366x768, --scale=2", {0, 32, 1366, 736}, gnome, 2, {1, 323, 148, 720, 540}},
      // Scale 2 would be the screen's whole height without its frame.
      {"1920x1080, no panel", {0, 0, 1920, 1080}, openbox, 0, {1, 600, 277, 720, 540}},
      {"1920x1080, bottom panel", {0, 0, 1920, 1036}, openbox, 0, {1, 600, 255, 720, 540}},
      {"1920x1080, top bar and dock", {70, 32, 1850, 1048}, gnome, 0, {1, 635, 304, 720, 540}},
      {"2560x1440, top bar", {0, 32, 2560, 1408}, gnome, 0, {2, 560, 214, 1440, 1080}},
      {"2560x1440, --scale=1", {0, 32, 2560, 1408}, gnome, 1, {1, 920, 484, 720, 540}},
      {"2560x1440, --scale=4", {0, 32, 2560, 1408}, gnome, 4, {2, 560, 214, 1440, 1080}},
      // 200 %: in pixels on X11, in points (half as many) on Wayland.
      {"3840x2160 at 200%, X11", {0, 64, 3840, 2096}, gnome_200, 0, {3, 840, 339, 2160, 1620}},
      {"3840x2160 at 200%, Wayland", {0, 32, 1920, 1048}, gnome, 0, {1, 600, 304, 720, 540}},
      // Too small for scale 1: the title bar stays on screen.
      {"800x600, top bar", {0, 32, 800, 568}, gnome, 0, {1, 40, 69, 720, 540}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    const WindowPlacement placed = PlaceWindow(c.usable, c.frame, c.asked);
    EXPECT_EQ(placed, c.placement) << placed.scale << " " << placed.x << "," << placed.y << " "
                                   << placed.width << "x" << placed.height;
    // Frame and all inside the usable area where scale 1 fits.
    if (c.usable.height >= 540 + c.frame.top + c.frame.bottom) {
      EXPECT_GE(placed.x - c.frame.left, c.usable.x);
      EXPECT_GE(placed.y - c.frame.top, c.usable.y);
      EXPECT_LE(placed.x + placed.width + c.frame.right, c.usable.x + c.usable.width);
      EXPECT_LE(placed.y + placed.height + c.frame.bottom, c.usable.y + c.usable.height);
    }
  }
}

}  // namespace
}  // namespace display
