#include "host/display/window_display.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/display/window_full_screen.h"
#include "host/display/window_keys.h"
#include "host/display/window_layout.h"
#include "host/display/window_placement.h"
#include "machine/emulated/vga_timing.h"

namespace display {
namespace {

constexpr char kTitle[] = "ansiloader";
constexpr int kFrameWidth = render::VgaRenderer::kWidth;
constexpr int kFrameHeight = render::VgaRenderer::kHeight;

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

// The desktop's usable area (without panels and docks) on a display;
// none when SDL cannot tell.
std::optional<DesktopArea> UsableArea(int display_index) {
  SDL_Rect usable;
  if (display_index < 0 || SDL_GetDisplayUsableBounds(display_index, &usable) != 0)
    return std::nullopt;
  return DesktopArea{usable.x, usable.y, usable.w, usable.h};
}

// The window's frame; none where there is none or SDL cannot tell.
WindowFrame FrameOf(SDL_Window* window) {
  WindowFrame frame;
  if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
    return {};
  return frame;
}

// A window manager frames a window once it is shown, and SDL learns the
// frame from its events: they are taken until it is known, for at most
// half a second (a window manager may draw no frame at all).
WindowFrame AwaitFrame(SDL_Window* window) {
  const Uint32 start = SDL_GetTicks();
  WindowFrame frame = FrameOf(window);
  while (frame.top + frame.left + frame.bottom + frame.right == 0 && SDL_GetTicks() - start < 500) {
    SDL_PumpEvents();
    SDL_Delay(5);
    frame = FrameOf(window);
  }
  return frame;
}

// True when the renderer is OpenGL drawn by the CPU (Mesa's llvmpipe and
// the like, as on a virtual X server or over a forwarded connection).
bool IsSoftwareOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (name == nullptr) return false;
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (std::strstr(name, software) != nullptr) return true;
  return false;
}

// The GPU's renderer where there is one. OpenGL rendered by the CPU costs
// several times what SDL's own software renderer does for this picture, so
// that one is taken instead (unless SDL_RENDER_DRIVER chooses).
SDL_Renderer* CreateRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer != nullptr && !Named("SDL_RENDER_DRIVER") && IsSoftwareOpenGl(renderer)) {
    SDL_DestroyRenderer(renderer);
    // Draw into the X server's own window memory, not through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = nullptr;
  }
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return renderer;
}

}  // namespace

std::unique_ptr<WindowDisplay> WindowDisplay::Open(const WindowSettings& settings, bool art_viewer,
                                                   std::string* error) {
  // The host program handles SIGINT and SIGTERM itself; we pace ourselves,
  // so no vsync.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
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
  std::unique_ptr<WindowDisplay> display(new WindowDisplay(art_viewer));
  // Placed before its frame is known as if it had none.
  const std::optional<DesktopArea> usable = UsableArea(0);
  WindowPlacement placed;
  if (usable) placed = PlaceWindow(*usable, {}, settings.scale);
  const int scale = usable ? placed.scale : std::max(settings.scale, 1);
  // Hidden until it is full screen when asked, so it appears only once.
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  display->window_ = SDL_CreateWindow(kTitle, usable ? placed.x : SDL_WINDOWPOS_CENTERED,
                                      usable ? placed.y : SDL_WINDOWPOS_CENTERED,
                                      kPictureWidth * scale, kPictureHeight * scale, flags);
  if (display->window_ != nullptr) display->renderer_ = CreateRenderer(display->window_);
  if (display->renderer_ != nullptr) {
    const PictureRect picture = display->PictureNow();
    display->MakeTexture(kFrameWidth, kFrameHeight, picture.width, picture.height);
  }
  if (display->texture_ == nullptr) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;  // the destructor closes what was opened
  }
  // Only now: making the renderer may make the window anew, and setting the
  // size limit puts the window back where SDL last knew it.
  SDL_SetWindowMinimumSize(display->window_, kPictureWidth / 4, kPictureHeight / 4);
  // Full screen through a window manager is asked before the window shows;
  // a window that covers the screen itself is placed once it shows.
  display->full_screen_.Attach(display->window_);
  if (settings.fullscreen && WindowManagerRuns(display->window_)) display->full_screen_.Set(true);
  SDL_ShowWindow(display->window_);
  if (settings.fullscreen) {
    display->full_screen_.Set(true);
    return display;
  }
  // Once shown, the window manager gives the window its frame: the window
  // is then placed again, frame and all inside the usable area of its
  // display, at the largest whole scale that fits; an asked-for scale that
  // does not fit is said so.
  const WindowFrame frame =
      WindowManagerRuns(display->window_) ? AwaitFrame(display->window_) : WindowFrame{};
  const std::optional<DesktopArea> area = UsableArea(SDL_GetWindowDisplayIndex(display->window_));
  if (!area) return display;
  const WindowPlacement fitted = PlaceWindow(*area, frame, settings.scale);
  if (fitted.scale != scale) SDL_SetWindowSize(display->window_, fitted.width, fitted.height);
  SDL_SetWindowPosition(display->window_, fitted.x, fitted.y);
  if (settings.scale > fitted.scale)
    std::fprintf(stderr, "ansiloader: --scale=%d does not fit the screen; shown at --scale=%d\n",
                 settings.scale, fitted.scale);
  return display;
}

WindowDisplay::~WindowDisplay() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void WindowDisplay::HandleEvents(emu::FrontPanel& panel) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        panel.RequestBreak();  // the window was closed
        break;
      case SDL_WINDOWEVENT:
        needs_present_ = true;  // resized, exposed, restored: draw again
        break;
      case SDL_KEYUP: shift_ = (event.key.keysym.mod & KMOD_SHIFT) != 0; break;
      case SDL_KEYDOWN:
        shift_ = (event.key.keysym.mod & KMOD_SHIFT) != 0;
        if (IsFullScreenToggle(event.key.keysym)) {
          if (event.key.repeat) break;
          full_screen_.Toggle();
          needs_present_ = true;
        } else if (const auto press = KeyPressOf(event.key.keysym)) {
          if (press->is_break)
            panel.RequestBreak();
          else
            panel.PushKey(press->key);  // a full BIOS buffer drops the key
        }
        break;
      case SDL_MOUSEWHEEL: TypeWheel(event.wheel, panel); break;
      default: break;  // clicks are for the final screen only
    }
  }
}

void WindowDisplay::TypeWheel(const SDL_MouseWheelEvent& wheel, emu::FrontPanel& panel) {
  if (!art_viewer_) return;  // the navigation keys would be the show's key press
  // SDL's values already follow the desktop's choice of direction
  // ("natural" scrolling), as the picture should.
  std::vector<WheelTurn> turns;
  wheel_.Add(wheel.preciseX, wheel.preciseY, shift_, &turns);
  for (const WheelTurn turn : turns) TypeWheelTurn(turn, panel);
}

bool WindowDisplay::MakeTexture(int frame_width, int frame_height, int picture_width,
                                int picture_height) {
  // A window too small for a picture still gets a texture.
  picture_width = std::max(picture_width, 1);
  picture_height = std::max(picture_height, 1);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               picture_width, picture_height);
  if (texture_ == nullptr) return false;
  // Drawn at its own size: nothing for SDL to filter.
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  scaler_ = std::make_unique<render::SharpScaler>(
      frame_width, frame_height, picture_width, picture_height, render::SharpScaler::Layout::kXrgb);
  texture_frame_width_ = frame_width;
  texture_frame_height_ = frame_height;
  return true;
}

bool WindowDisplay::TextureFits(int frame_width, int frame_height,
                                const PictureRect& picture) const {
  return scaler_ != nullptr && frame_width == texture_frame_width_ &&
         frame_height == texture_frame_height_ &&
         scaler_->OutWidth() == std::max(picture.width, 1) &&
         scaler_->OutHeight() == std::max(picture.height, 1);
}

PictureRect WindowDisplay::PictureNow() const {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  return FitPicture(width, height);
}

void WindowDisplay::Upload(const render::Image& frame, const render::DirtyLines& changed) {
  shown_ = &frame;
  const PictureRect picture = PictureNow();
  // A new size of frame or of picture makes a new texture, filled whole;
  // otherwise only the picture rows that read a changed frame row are made
  // again.
  int first = 0, last = 0;
  if (!TextureFits(frame.width, frame.height, picture)) {
    if (!MakeTexture(frame.width, frame.height, picture.width, picture.height)) return;
    last = scaler_->OutHeight() - 1;
  } else {
    if (!changed.Any()) return;
    const render::DirtyLines rows = changed.ScaledTo(scaler_->OutHeight());
    first = rows.First();
    last = rows.Last();
  }
  const int width = scaler_->OutWidth();
  const int rows = last - first + 1;
  // Made straight into the texture's memory (the renderer's own, or what
  // it uploads from at the unlock).
  const SDL_Rect target{0, first, width, rows};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, &target, &pixels, &pitch) != 0) return;
  PictureRows(*scaler_, frame, first, last, static_cast<uint32_t*>(pixels),
              static_cast<size_t>(pitch) / sizeof(uint32_t));
  SDL_UnlockTexture(texture_);
}

void WindowDisplay::Present() {
  const PictureRect fit = PictureNow();
  // The window changed size: the picture is made anew at its new size.
  if (shown_ != nullptr && !TextureFits(shown_->width, shown_->height, fit))
    Upload(*shown_, render::DirtyLines());
  const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
  SDL_SetRenderDrawColor(renderer_, border_.red, border_.green, border_.blue, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
  needs_present_ = false;
}

void WindowDisplay::Show(const emu::EmulatedPc& pc, uint64_t frame) {
  const render::Image& image = vga_.Render(pc, frame);
  if (vga_.Changed()) {
    Upload(image, vga_.ChangedLines());
    border_ = vga_.BorderColour();
    have_frame_ = true;
    needs_present_ = true;
  }
  // Also drawn again now and then while the picture stands still, in case
  // the window system lost what it showed without saying so.
  constexpr uint64_t kRefreshFrames = 32;
  if (frame % kRefreshFrames == 0) needs_present_ = true;
  if (needs_present_ && have_frame_) Present();
}

void WindowDisplay::OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                              emu::FrontPanel& panel) {
  HandleEvents(panel);
  if (event.late) return;
  Show(pc, event.frame);
}

bool WindowDisplay::Dismissed() {
  SDL_Event event;
  bool dismissed = false;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
      case SDL_MOUSEBUTTONDOWN: dismissed = true; break;
      case SDL_MOUSEWHEEL: break;  // a turn of the wheel is no click
      case SDL_WINDOWEVENT: needs_present_ = true; break;
      case SDL_KEYDOWN:
        if (IsFullScreenToggle(event.key.keysym)) {
          if (event.key.repeat) break;
          full_screen_.Toggle();
          needs_present_ = true;
        } else if (!event.key.repeat && KeyPressOf(event.key.keysym)) {
          dismissed = true;  // any key the PC would see, Ctrl-C too
        }
        break;
      default: break;
    }
  }
  return dismissed;
}

void WindowDisplay::HoldFinalScreen(const emu::EmulatedPc& pc) {
  // The machine's retraces go on at their own pace with nothing running,
  // so the cursor and blinking characters blink as on the PC.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const uint64_t first = pc.RetracesStarted();
  const uint64_t first_ns = emu::VgaTiming::RetraceStart(first);
  for (uint64_t frame = first; !pc.BreakRequested(); ++frame) {
    std::this_thread::sleep_until(
        start + std::chrono::nanoseconds(emu::VgaTiming::RetraceStart(frame) - first_ns));
    if (Dismissed()) return;
    Show(pc, frame);
  }
}

}  // namespace display
