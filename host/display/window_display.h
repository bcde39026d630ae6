// The show in a window (SDL2): the renderer's frame shown at 4:3, as large
// as the window allows (scaled sharply into a texture of the picture's
// size: host/display/window_scaling.h) and letterboxed in the border
// colour, keys (and, where the key wait views art, the mouse wheel) read at
// every retrace.
#ifndef ANSILOADER_HOST_DISPLAY_WINDOW_DISPLAY_H
#define ANSILOADER_HOST_DISPLAY_WINDOW_DISPLAY_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/display/display.h"
#include "host/display/display_settings.h"
#include "host/display/wheel_keys.h"
#include "host/display/window_full_screen.h"
#include "host/display/window_layout.h"
#include "host/display/window_scaling.h"
#include "host/render/vga_renderer.h"
#include "machine/emulated/emulated_pc.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_MouseWheelEvent;

namespace display {

class WindowDisplay : public Display {
 public:
  // Opens the window; null with an error message when no graphical display
  // can be reached. With `art_viewer` a notch of the mouse wheel types the
  // keys that move the view (host/display/wheel_keys.h).
  static std::unique_ptr<WindowDisplay> Open(const WindowSettings& settings, bool art_viewer,
                                             std::string* error);
  ~WindowDisplay() override;

  void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                 emu::FrontPanel& panel) override;
  bool ProvidesKeys() const override { return true; }
  // The final screen until a key, a click, closing the window or a break
  // (not a turn of the wheel).
  void HoldFinalScreen(const emu::EmulatedPc& pc) override;

 private:
  explicit WindowDisplay(bool art_viewer) : art_viewer_(art_viewer) {}
  void HandleEvents(emu::FrontPanel& panel);
  void TypeWheel(const SDL_MouseWheelEvent& wheel, emu::FrontPanel& panel);
  // Handles the window's events while the final screen is held; true when
  // one of them dismisses it.
  bool Dismissed();
  // Shows frame `frame` of the machine's state if it changed, or when the
  // window needs drawing again.
  void Show(const emu::EmulatedPc& pc, uint64_t frame);
  // Makes the texture for frames of this size shown as a picture of that
  // size.
  bool MakeTexture(int frame_width, int frame_height, int picture_width, int picture_height);
  // True when the texture is made for these sizes.
  bool TextureFits(int frame_width, int frame_height, const PictureRect& picture) const;
  // Where the picture goes in the window now.
  PictureRect PictureNow() const;
  void Upload(const render::Image& frame, const render::DirtyLines& changed);
  void Present();

  bool art_viewer_;
  WheelNotches wheel_;
  // Shift as the key events handled so far left it (SDL's own state is
  // that after every event waiting, a Shift released after the wheel too).
  bool shift_ = false;
  SDL_Window* window_ = nullptr;
  WindowFullScreen full_screen_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  render::VgaRenderer vga_;
  render::Rgb border_{};
  // The texture's frame size and the scaling to its picture size.
  int texture_frame_width_ = 0;
  int texture_frame_height_ = 0;
  std::unique_ptr<render::SharpScaler> scaler_;
  const render::Image* shown_ = nullptr;  // the renderer's frame in the texture
  bool have_frame_ = false;
  bool needs_present_ = false;
};

}  // namespace display

#endif
