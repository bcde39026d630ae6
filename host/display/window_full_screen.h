// Full screen for the show's window. Where a window manager runs, it is
// asked (SDL's desktop full screen). On an X server without one nothing
// would act on that request while SDL took the window for full screen and
// drew for the whole screen into a window that kept its size; there the
// window itself is moved and sized to cover the screen, so that SDL's size
// and the window's real size stay the same.
#ifndef ANSILOADER_HOST_DISPLAY_WINDOW_FULL_SCREEN_H
#define ANSILOADER_HOST_DISPLAY_WINDOW_FULL_SCREEN_H

struct SDL_Window;

namespace display {

class WindowFullScreen {
 public:
  void Attach(SDL_Window* window) { window_ = window; }
  bool IsOn() const;
  void Set(bool on);
  void Toggle() { Set(!IsOn()); }

 private:
  SDL_Window* window_ = nullptr;
  bool covering_ = false;                // sized to the screen, no window manager
  int windowed_x_ = 0, windowed_y_ = 0;  // where it was before covering the screen
  int windowed_width_ = 0, windowed_height_ = 0;
};

// False on an X server that no window manager runs on (its selection for
// the window's screen has no owner); true elsewhere.
bool WindowManagerRuns(SDL_Window* window);

}  // namespace display

#endif
