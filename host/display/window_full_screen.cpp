#include "host/display/window_full_screen.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

namespace display {

namespace {

// On X the window is moved and resized by the X server at once (SDL's own
// calls leave a shown window where it was when no window manager acts on
// them); SDL learns the new size from the server's notification.
void MoveAndResize(SDL_Window* window, int x, int y, int width, int height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    XMoveResizeWindow(info.info.x11.display, info.info.x11.window, x, y,
                      static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(info.info.x11.display);
    return;
  }
#endif
  SDL_SetWindowSize(window, width, height);
  SDL_SetWindowPosition(window, x, y);
}

}  // namespace

bool WindowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return true;
  Display* x = info.info.x11.display;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x, info.info.x11.window, &attributes) == 0) return true;
  const std::string selection = "WM_S" + std::to_string(XScreenNumberOfScreen(attributes.screen));
  return XGetSelectionOwner(x, XInternAtom(x, selection.c_str(), False)) != None;
#else
  (void)window;
  return true;
#endif
}

bool WindowFullScreen::IsOn() const {
  return covering_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void WindowFullScreen::Set(bool on) {
  if (on == IsOn()) return;
  if (covering_) {
    MoveAndResize(window_, windowed_x_, windowed_y_, windowed_width_, windowed_height_);
    covering_ = false;
    return;
  }
  if (!on || WindowManagerRuns(window_)) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  SDL_Rect screen;
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) != 0) return;
  SDL_GetWindowPosition(window_, &windowed_x_, &windowed_y_);
  SDL_GetWindowSize(window_, &windowed_width_, &windowed_height_);
  MoveAndResize(window_, screen.x, screen.y, screen.w, screen.h);
  covering_ = true;
}

}  // namespace display
