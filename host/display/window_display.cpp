#include "host/display/window_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "host/display/window_keys.h"
#include "host/display/window_layout.h"

namespace display {
namespace {

constexpr char kTitle[] = "ansiloader";

// The largest whole scale at which the window fits the usable desktop.
int DefaultScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  const int fit = std::min(usable.w / kPictureWidth, usable.h / kPictureHeight);
  return std::max(1, fit);
}

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// The SDL video drivers that show a window on the desktop the environment
// names (SDL's other drivers would draw nowhere, or take over the console);
// SDL_VIDEODRIVER, when set, chooses instead. Empty when there is none.
std::string DesktopDrivers() {
  if (Named("SDL_VIDEODRIVER")) return std::getenv("SDL_VIDEODRIVER");
  std::string drivers;
  if (Named("DISPLAY")) drivers = "x11";
  if (Named("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

}  // namespace

std::unique_ptr<WindowDisplay> WindowDisplay::Open(const host::Options& options,
                                                   std::string* error) {
  // The host program handles SIGINT and SIGTERM itself; we pace ourselves,
  // so no vsync; the picture is scaled smoothly.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  const std::string drivers = DesktopDrivers();
  if (drivers.empty()) {
    *error = "cannot open a window: no graphical display (DISPLAY and WAYLAND_DISPLAY are unset)";
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = "cannot open a window";
    if (Named("DISPLAY")) *error += std::string(" on display ") + std::getenv("DISPLAY");
    *error += std::string(" (") + SDL_GetError() + ")";
    SDL_Quit();  // also ends what SDL started besides video (its D-Bus link)
    return nullptr;
  }
  std::unique_ptr<WindowDisplay> display(new WindowDisplay);
  const int scale = options.scale > 0 ? options.scale : DefaultScale();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  display->window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      kPictureWidth * scale, kPictureHeight * scale, flags);
  if (display->window_ != nullptr) {
    display->renderer_ = SDL_CreateRenderer(display->window_, -1, SDL_RENDERER_ACCELERATED);
    if (display->renderer_ == nullptr)
      display->renderer_ = SDL_CreateRenderer(display->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (display->renderer_ != nullptr)
    display->texture_ = SDL_CreateTexture(display->renderer_, SDL_PIXELFORMAT_RGB24,
                                          SDL_TEXTUREACCESS_STREAMING,
                                          render::VgaRenderer::kWidth, render::VgaRenderer::kHeight);
  if (display->texture_ == nullptr) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;  // the destructor closes what was opened
  }
  SDL_SetWindowMinimumSize(display->window_, kPictureWidth / 4, kPictureHeight / 4);
  return display;
}

WindowDisplay::~WindowDisplay() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void WindowDisplay::HandleEvents(emu::EmulatedPc& pc) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        pc.RequestBreak();  // the window was closed
        break;
      case SDL_WINDOWEVENT:
        needs_present_ = true;  // resized, exposed, restored: draw again
        break;
      case SDL_KEYDOWN:
        if (IsFullScreenToggle(event.key.keysym)) {
          if (event.key.repeat) break;
          const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          needs_present_ = true;
        } else if (const auto press = KeyPressOf(event.key.keysym)) {
          if (press->is_break)
            pc.RequestBreak();
          else
            pc.PushKey(press->key);  // a full BIOS buffer drops the key
        }
        break;
      default:
        break;
    }
  }
}

void WindowDisplay::Present() {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const PictureRect fit = FitPicture(width, height);
  const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
  SDL_SetRenderDrawColor(renderer_, border_.red, border_.green, border_.blue, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
  needs_present_ = false;
}

void WindowDisplay::OnRetrace(emu::EmulatedPc& pc, const emu::RetraceEvent& event) {
  HandleEvents(pc);
  if (event.late) return;
  const render::Image& frame = vga_.Render(pc, event.frame);
  if (vga_.Changed()) {
    SDL_UpdateTexture(texture_, nullptr, frame.rgb.data(), frame.width * 3);
    border_ = vga_.BorderColour();
    have_frame_ = true;
    needs_present_ = true;
  }
  if (needs_present_ && have_frame_) Present();
}

}  // namespace display
