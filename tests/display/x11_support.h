// Test support: a virtual X server (Xvfb) of the test's own, and what a
// user does with a window on it: look at it, type into it, turn the mouse
// wheel over it, close it.
#ifndef ANSILOADER_TESTS_DISPLAY_X11_SUPPORT_H
#define ANSILOADER_TESTS_DISPLAY_X11_SUPPORT_H

#include <memory>
#include <string>
#include <vector>

#include "host/render/vga_renderer.h"
#include "tests/display/process_support.h"

namespace display_test {

class XvfbServer {
 public:
  // Starts Xvfb on a free display number with one screen of this size,
  // and with `window_manager` a window manager (openbox) on it.
  XvfbServer(int width, int height, bool window_manager = false);
  ~XvfbServer();
  bool started() const { return !name_.empty(); }
  // ":N", for DISPLAY.
  const std::string& name() const { return name_; }

 private:
  std::unique_ptr<ChildProcess> process_;
  std::unique_ptr<ChildProcess> window_manager_;
  std::string name_;
};

struct WindowOnScreen {
  unsigned long id = 0;  // 0: none
  int x = 0, y = 0, width = 0, height = 0;
  // The window manager's frame around it (_NET_FRAME_EXTENTS); all 0
  // without one.
  int frame_left = 0, frame_right = 0, frame_top = 0, frame_bottom = 0;
};

// The mapped top-level window with this title.
WindowOnScreen FindWindow(const std::string& display, const std::string& title);
// What the screen shows in the window's area (which must be on screen);
// an empty image when it cannot be read.
render::Image CaptureWindow(const std::string& display, const WindowOnScreen& window);
// Key presses (X keysym names, e.g. "Alt_L", "Return") sent to the window
// in order, then released in reverse order: a key with its modifiers.
bool SendKeys(const std::string& display, const WindowOnScreen& window,
              const std::vector<std::string>& keys);
// Mouse buttons as X numbers them: the wheel's notches are presses of 4
// (up), 5 (down), 6 (left) and 7 (right).
enum class MouseButton { kLeft = 1, kWheelUp = 4, kWheelDown = 5, kWheelLeft = 6, kWheelRight = 7 };
// Presses and releases a mouse button `times` times over the middle of the
// window, with Shift held when `shift`, as a user's mouse does: the pointer
// moved there and the events made by the server itself (XTest), not sent.
bool PressMouse(const std::string& display, const WindowOnScreen& window, MouseButton button,
                int times = 1, bool shift = false);
// Resizes the window, as a user dragging its frame does, and moves it to
// the screen's top left corner.
bool ResizeWindow(const std::string& display, const WindowOnScreen& window, int width, int height);
// Asks the window to close, as a window manager's close button does.
bool CloseWindow(const std::string& display, const WindowOnScreen& window);

}  // namespace display_test

#endif
