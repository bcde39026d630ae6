// The real program's window on a virtual X server: what it shows at the key
// wait against the renderer's frame, scaling, full screen with letterbox
// bars, keys typed into it, the mouse wheel moving the view of art larger
// than the screen (and nothing else), closing it, and choosing it or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "host/display/window_layout.h"
#include "host/render/vga_renderer.h"
#include "tests/display/key_wait_moment.h"
#include "tests/display/process_support.h"
#include "tests/display/view_art.h"
#include "tests/display/x11_support.h"
#include "tests/support/sharp_reference.h"

namespace display_test {
namespace {

// Added to the environment of every program these tests start. When it is
// the sanitized program, leak checking is off for it: SDL unloads the X
// libraries it loaded at exit, and what those keep until exit then shows as
// leaks with no frame to tell where they came from. Other programs ignore it.
const std::vector<std::string> kChildEnvironment = {"LSAN_OPTIONS=detect_leaks=0"};

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::string> WithChildEnvironment(const std::vector<std::string>& environment) {
  return With(environment, kChildEnvironment);
}

// The renderer's 720x400 frame while the show waits for its key.
const render::Image& FrameAtKeyWait() {
  static const render::Image frame = [] {
    emu::EmulatedPc pc;
    const uint64_t number = RunToKeyWait(&pc);
    render::VgaRenderer renderer;
    return renderer.Render(pc, number);
  }();
  return frame;
}

// The renderer's 720x400 frame of the screen the show leaves (its key typed
// ahead), as a retrace after the end shows it.
const render::Image& FinalFrame() {
  static const render::Image frame = [] {
    emu::EmulatedPc pc;
    pc.ScheduleKey(0, emu::EmulatedPc::kDefaultKey);
    pc.RunProgram(LoaderMain);
    render::VgaRenderer renderer;
    return renderer.Render(pc, pc.RetracesStarted());
  }();
  return frame;
}

// Pixels of `rect` in `shown` that lie outside the range of the source
// pixels around the point they show, by more than `slack`. Any filter
// whose output mixes only neighbouring source pixels (nearest, linear in
// any colour space, area averaging) stays inside that range, so this holds
// whatever filter the window's renderer uses, while a wrong picture, colour,
// position or aspect does not.
int OutOfRange(const render::Image& shown, const display::PictureRect& rect,
               const render::Image& source, int slack) {
  int bad = 0;
  for (int y = 0; y < rect.height; ++y) {
    const double sy = (y + 0.5) * source.height / rect.height - 0.5;
    const int y0 = std::max(0, static_cast<int>(std::floor(sy)) - 1);
    const int y1 = std::min(source.height - 1, static_cast<int>(std::floor(sy)) + 2);
    for (int x = 0; x < rect.width; ++x) {
      const double sx = (x + 0.5) * source.width / rect.width - 0.5;
      const int x0 = std::max(0, static_cast<int>(std::floor(sx)) - 1);
      const int x1 = std::min(source.width - 1, static_cast<int>(std::floor(sx)) + 2);
      const uint8_t* p =
          &shown.rgb[(static_cast<size_t>(rect.y + y) * shown.width + rect.x + x) * 3];
      for (int ch = 0; ch < 3; ++ch) {
        int lo = 255, hi = 0;
        for (int yy = y0; yy <= y1; ++yy)
          for (int xx = x0; xx <= x1; ++xx) {
            const int v = source.rgb[(static_cast<size_t>(yy) * source.width + xx) * 3 + ch];
            lo = std::min(lo, v);
            hi = std::max(hi, v);
          }
        if (p[ch] + slack < lo || p[ch] > hi + slack) {
          ++bad;
          break;
        }
      }
    }
  }
  return bad;
}

// The mean of all channels of all pixels: what scaling by any filter keeps.
double MeanLevel(const render::Image& image) {
  double sum = 0;
  for (const uint8_t v : image.rgb) sum += v;
  return image.rgb.empty() ? 0 : sum / static_cast<double>(image.rgb.size());
}

// The whole window shows `source` at 4:3: nothing outside the range of the
// source pixels around each point (which a black or dimmer screen would
// pass for a picture on black) and as bright overall, within 5 %.
bool ShowsWhole(const render::Image& shot, const WindowOnScreen& window,
                const render::Image& source) {
  if (shot.width != window.width || shot.height != window.height) return false;
  const display::PictureRect whole{0, 0, window.width, window.height};
  return OutOfRange(shot, whole, source, 2) == 0 &&
         std::abs(MeanLevel(shot) - MeanLevel(source)) < 0.05 * MeanLevel(source);
}

// Pixels of the window outside `rect` that are not `colour`.
int NotBorder(const render::Image& shown, const display::PictureRect& rect, render::Rgb colour) {
  int bad = 0;
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x) {
      if (x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height)
        continue;
      const uint8_t* p = &shown.rgb[(static_cast<size_t>(y) * shown.width + x) * 3];
      if (p[0] != colour.red || p[1] != colour.green || p[2] != colour.blue) ++bad;
    }
  return bad;
}

// ansiloader on an X server of its own.
class WindowRun {
 public:
  WindowRun(int screen_width, int screen_height, std::vector<std::string> arguments,
            bool window_manager = false, std::vector<std::string> environment = {})
      : server_(screen_width, screen_height, window_manager) {
    if (!server_.started()) return;
    arguments.insert(arguments.begin(), ANSILOADER_BINARY);
    process_ = std::make_unique<ChildProcess>(
        arguments,
        WithChildEnvironment(With(environment, {"DISPLAY=" + server_.name(), "WAYLAND_DISPLAY"})),
        dir_.File("out"), dir_.File("err"));
  }
  bool started() const { return process_ != nullptr; }
  const std::string& display() const { return server_.name(); }
  ChildProcess& process() { return *process_; }
  std::string Stdout() const { return ReadFile(dir_.File("out")); }
  std::string Stderr() const { return ReadFile(dir_.File("err")); }
  WindowOnScreen WaitForWindow(double seconds) {
    WindowOnScreen window;
    WaitUntil(
        [&] {
          window = FindWindow(server_.name(), "ansiloader");
          return window.id != 0;
        },
        seconds);
    return window;
  }

 private:
  XvfbServer server_;
  TempDir dir_;
  std::unique_ptr<ChildProcess> process_;
};

struct ScaleCase {
  int scale;
  int screen_width, screen_height;
  // SDL_RENDER_DRIVER, or "" for the display's own choice (on Xvfb, whose
  // OpenGL is drawn by the CPU: SDL's software renderer).
  std::string renderer;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << "scale " << c.scale << (c.renderer.empty() ? "" : " " + c.renderer);
}

class WindowScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(WindowScale, ShowsTheRenderersFrameAtTheKeyWaitAndGoesOnAtAKey) {
  const ScaleCase& c = GetParam();
  std::vector<std::string> environment;
  if (!c.renderer.empty()) environment.push_back("SDL_RENDER_DRIVER=" + c.renderer);
  WindowRun run(c.screen_width, c.screen_height,
                {"--display=window", "--no-hold", "--scale=" + std::to_string(c.scale)}, false,
                environment);
  ASSERT_TRUE(run.started());
  const WindowOnScreen window = run.WaitForWindow(10);
  ASSERT_NE(window.id, 0u) << run.Stderr();
  EXPECT_EQ(window.width, display::kPictureWidth * c.scale);
  EXPECT_EQ(window.height, display::kPictureHeight * c.scale);

  const display::PictureRect whole{0, 0, window.width, window.height};
  int out_of_range = -1;
  render::Image shot;
  const bool matched = WaitUntil(
      [&] {
        shot = CaptureWindow(run.display(), window);
        const bool whole_shot = shot.width == window.width && shot.height == window.height;
        out_of_range = whole_shot ? OutOfRange(shot, whole, FrameAtKeyWait(), 2) : -1;
        return out_of_range == 0;
      },
      15);
  EXPECT_TRUE(matched) << out_of_range << " pixels differ from the frame at the key wait";
  if (c.scale == 2) {
    // Crisp: at twice the width every frame column shows as two equal
    // screen columns (nearest neighbour), where linear filtering would
    // blend each glyph's edges into the columns beside them.
    int blended = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x + 1 < shot.width; x += 2)
        for (int ch = 0; ch < 3; ++ch)
          if (shot.rgb[(static_cast<size_t>(y) * shot.width + x) * 3 + ch] !=
              shot.rgb[(static_cast<size_t>(y) * shot.width + x + 1) * 3 + ch]) {
            ++blended;
            break;
          }
    EXPECT_EQ(blended, 0) << "pairs of columns that differ";
  }
  // The picture a 4:3 recording holds, at the window's size: each pixel a
  // frame pixel or the even mix of two neighbours, and nothing else.
  const render::Image want =
      testing_support::ReferenceSharp(FrameAtKeyWait(), window.width, window.height);
  int differing = 0;
  for (size_t i = 0; i < shot.rgb.size() && shot.rgb.size() == want.rgb.size(); i += 3)
    if (shot.rgb[i] != want.rgb[i] || shot.rgb[i + 1] != want.rgb[i + 1] ||
        shot.rgb[i + 2] != want.rgb[i + 2])
      ++differing;
  EXPECT_EQ(shot.rgb.size(), want.rgb.size());
  EXPECT_EQ(differing, 0) << "pixels unlike the sharply scaled frame";

  EXPECT_TRUE(SendKeys(run.display(), window, {"space"}));
  EXPECT_EQ(run.process().Wait(15), 0) << run.Stderr();
  EXPECT_EQ(run.Stdout(), "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowScale,
                         testing::Values(ScaleCase{1, 1024, 768, ""}, ScaleCase{2, 1600, 1200, ""},
                                         ScaleCase{1, 1024, 768, "opengl"}),
                         [](const testing::TestParamInfo<ScaleCase>& param) {
                           return "Scale" + std::to_string(param.param.scale) +
                                  (param.param.renderer.empty() ? "" : "_" + param.param.renderer);
                         });

// Waits until the window has this size and shows `frame` (by default the
// frame at the key wait) letterboxed in black (the border colour: the DAC
// entry the overscan register selects, black in this show). Returns the
// pixels wrong.
int WaitForLetterbox(WindowRun* run, int width, int height, WindowOnScreen* window,
                     const render::Image& frame = FrameAtKeyWait()) {
  const display::PictureRect rect = display::FitPicture(width, height);
  int wrong = -1;
  WaitUntil(
      [&] {
        *window = FindWindow(run->display(), "ansiloader");
        if (window->width != width || window->height != height) return false;
        const render::Image shot = CaptureWindow(run->display(), *window);
        if (shot.width != width || shot.height != height) return false;
        wrong = NotBorder(shot, rect, {0, 0, 0}) + OutOfRange(shot, rect, frame, 2);
        return wrong == 0;
      },
      15);
  return wrong;
}

TEST(WindowResized, LetterboxesThePictureAndClosingIsABreak) {
  WindowRun run(1280, 1024, {"--display=window", "--scale=1"});
  ASSERT_TRUE(run.started());
  WindowOnScreen window;
  ASSERT_EQ(WaitForLetterbox(&run, 720, 540, &window), 0) << run.Stderr();
  ASSERT_TRUE(ResizeWindow(run.display(), window, 1000, 900));  // bars above and below
  EXPECT_EQ(WaitForLetterbox(&run, 1000, 900, &window), 0);
  ASSERT_TRUE(ResizeWindow(run.display(), window, 1200, 600));  // bars left and right
  EXPECT_EQ(WaitForLetterbox(&run, 1200, 600, &window), 0);

  EXPECT_TRUE(CloseWindow(run.display(), window));
  EXPECT_EQ(run.process().Wait(10), 255);
  EXPECT_EQ(run.Stdout(), "");  // a break writes no line
}

// With a window manager full screen is asked of it; on a bare X server the
// window itself covers the screen. Either way the picture follows the
// window's real size (without a window manager SDL once drew for the whole
// screen into a window that stayed 720x540, showing its top left corner).
class WindowFullScreen : public testing::TestWithParam<bool> {};

TEST_P(WindowFullScreen, FillsTheScreenAndAltEnterTogglesItWithoutTypingAKey) {
  const bool window_manager = GetParam();
  ASSERT_TRUE(FileExists("/usr/bin/openbox")) << "openbox is missing; scripts/setup.sh installs it";
  WindowRun run(1280, 720, {"--display=window", "--fullscreen", "--no-hold"}, window_manager);
  ASSERT_TRUE(run.started());
  WindowOnScreen window;
  EXPECT_EQ(WaitForLetterbox(&run, 1280, 720, &window), 0);

  // Alt+Enter: a window again (the default scale on this screen is 1)...
  ASSERT_TRUE(SendKeys(run.display(), window, {"Alt_L", "Return"}));
  EXPECT_EQ(WaitForLetterbox(&run, 720, 540, &window), 0);
  // ...and full screen again; the show still waits for its key.
  ASSERT_TRUE(SendKeys(run.display(), window, {"Alt_L", "Return"}));
  EXPECT_EQ(WaitForLetterbox(&run, 1280, 720, &window), 0);
  EXPECT_TRUE(run.process().running());

  EXPECT_TRUE(SendKeys(run.display(), window, {"Return"}));
  EXPECT_EQ(run.process().Wait(15), 0) << run.Stderr();
  EXPECT_EQ(run.Stdout(), "\r\n");
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowFullScreen, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "Openbox" : "NoWindowManager");
                         });

// After the show the window stays on its final screen until a key (the
// show's exit code kept); with --no-hold it closes by itself.
TEST(WindowHold, KeepsTheFinalScreenUntilAKeyUnlessToldNotTo) {
  {
    WindowRun run(1024, 768, {"--display=window", "--scale=1", "--key-at=0"});
    ASSERT_TRUE(run.started());
    const WindowOnScreen window = run.WaitForWindow(10);
    ASSERT_NE(window.id, 0u) << run.Stderr();
    ASSERT_TRUE(WaitUntil(
        [&] { return ShowsWhole(CaptureWindow(run.display(), window), window, FinalFrame()); }, 30))
        << "the final screen was not shown";
    // The show closed 0.17 s after its last frame before it was held.
    EXPECT_EQ(run.process().Wait(1.5), -1) << "the window closed without a key";
    EXPECT_TRUE(ShowsWhole(CaptureWindow(run.display(), window), window, FinalFrame()));
    EXPECT_TRUE(SendKeys(run.display(), window, {"x"}));
    EXPECT_EQ(run.process().Wait(10), 0) << run.Stderr();
    EXPECT_EQ(run.Stdout(), "\r\n");
  }
  WindowRun run(1024, 768, {"--display=window", "--scale=1", "--key-at=0", "--no-hold"});
  ASSERT_TRUE(run.started());
  EXPECT_EQ(run.process().Wait(30), 0) << run.Stderr();
  EXPECT_EQ(run.Stdout(), "\r\n");
}

// The window fits the screen: by default the largest whole scale that
// does; an asked-for scale that does not is shown at that one, with a note.
TEST(WindowFit, TheWindowIsTheLargestWholeScaleThatFitsTheScreen) {
  struct Case {
    int screen_width, screen_height;
    std::vector<std::string> arguments;
    int expected_scale;
    bool note;
  };
  const Case cases[] = {
      {1600, 1200, {}, 2, false},
      {1280, 1024, {"--scale=2"}, 1, true},
      {1600, 1200, {"--scale=2"}, 2, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--display=window"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    WindowRun run(c.screen_width, c.screen_height, arguments);
    ASSERT_TRUE(run.started());
    WindowOnScreen window;
    const bool sized = WaitUntil(
        [&] {
          window = FindWindow(run.display(), "ansiloader");
          return window.width == display::kPictureWidth * c.expected_scale &&
                 window.height == display::kPictureHeight * c.expected_scale;
        },
        10);
    EXPECT_TRUE(sized) << c.screen_width << "x" << c.screen_height << ": " << window.width << "x"
                       << window.height;
    EXPECT_TRUE(CloseWindow(run.display(), window));
    EXPECT_EQ(run.process().Wait(10), 255);
    const std::string err = run.Stderr();
    EXPECT_EQ(err.find("does not fit") != std::string::npos, c.note) << err;
    if (c.note) {
      EXPECT_NE(err.find("--scale=2 does not fit the screen; shown at --scale=1"),
                std::string::npos)
          << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
  }
}

// Under a window manager the frame counts: on 1920 x 1080 scale 2 would
// fill the screen's height with the picture alone, so the window is at
// scale 1, and it stays at scale 2 where that fits with the frame.
TEST(WindowFit, TheWindowWithItsFrameFitsTheScreenUnderAWindowManager) {
  const struct {
    int screen_width, screen_height, expected_scale;
  } cases[] = {{1920, 1080, 1}, {1600, 1200, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen_width) + "x" + std::to_string(c.screen_height));
    WindowRun run(c.screen_width, c.screen_height, {"--display=window"}, true);
    ASSERT_TRUE(run.started());
    WindowOnScreen window;
    const bool placed = WaitUntil(
        [&] {
          window = FindWindow(run.display(), "ansiloader");
          return window.frame_top > 0 &&
                 window.width == display::kPictureWidth * c.expected_scale &&
                 window.height == display::kPictureHeight * c.expected_scale &&
                 window.y - window.frame_top >= 0 &&
                 window.y + window.height + window.frame_bottom <= c.screen_height;
        },
        10);
    EXPECT_TRUE(placed) << window.width << "x" << window.height << " at " << window.x << ","
                        << window.y << ", frame " << window.frame_top << " above, "
                        << window.frame_bottom << " below";
    EXPECT_GE(window.x - window.frame_left, 0);
    EXPECT_LE(window.x + window.width + window.frame_right, c.screen_width);
    EXPECT_TRUE(CloseWindow(run.display(), window));
    EXPECT_EQ(run.process().Wait(10), 255);
    EXPECT_EQ(run.Stderr(), "");
  }
}

TEST(WindowChoice, AutoOpensTheWindowWhenADisplayIsNamed) {
  WindowRun run(1024, 768, {});  // no options at all
  ASSERT_TRUE(run.started());
  const WindowOnScreen window = run.WaitForWindow(10);
  ASSERT_NE(window.id, 0u) << run.Stderr();
  CloseWindow(run.display(), window);
  EXPECT_EQ(run.process().Wait(10), 255);
}

TEST(WindowChoice, WithNowhereToShowTheProgramChangesNothingAndExitsTwo) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    const char* message;
  };
  const Case cases[] = {
      {"no display, no terminal", {}, {"DISPLAY", "WAYLAND_DISPLAY"}, "--display=none"},
      {"unreachable X display",
       {"--display=window"},
       {"DISPLAY=:987", "WAYLAND_DISPLAY"},
       "cannot open a window on display :987"},
      {"no terminal", {"--display=terminal"}, {}, "/dev/tty"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> argv = c.arguments;
    argv.insert(argv.begin(), ANSILOADER_BINARY);
    ChildProcess child(argv, WithChildEnvironment(c.environment), dir.File("out"), dir.File("err"));
    EXPECT_EQ(child.Wait(10), 2) << c.name;
    EXPECT_EQ(ReadFile(dir.File("out")), "") << c.name;
    const std::string err = ReadFile(dir.File("err"));
    EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
  }
  TempDir dir;
  ChildProcess child({ANSILOADER_BINARY}, WithChildEnvironment({"DISPLAY", "WAYLAND_DISPLAY"}),
                     dir.File("out"), dir.File("err"));
  child.Wait(10);
  EXPECT_NE(ReadFile(dir.File("err")).find("--record"), std::string::npos);
}

// Art larger than the screen in the window, with no automatic scroll, so
// that where the view stands follows from the input alone: after each step
// (keys typed, the wheel turned, a click) the window shows the frame that
// the emulated PC shows, run in-process with the BIOS keys the step stands
// for: the navigation keys as themselves, a notch three rows up or down or
// one step sideways (Shift turns it sideways), a click nothing.
TEST(WindowView, TheKeysAndTheWheelMoveTheViewAsTheirBiosKeysDo) {
  constexpr uint16_t kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00;
  constexpr uint16_t kPageUp = 0x4900, kPageDown = 0x5100, kHome = 0x4700, kEnd = 0x4F00;
  struct Step {
    const char* name;
    MouseButton button;
    int times;  // presses of the button; 0: none
    bool shift;
    std::vector<std::string> keys;  // then typed
    std::vector<uint16_t> bios;
  };
  const MouseButton kNone = MouseButton::kLeft;
  const Step steps[] = {
      {"wheel down", MouseButton::kWheelDown, 1, false, {}, {kDown, kDown, kDown}},
      {"Down", kNone, 0, false, {"Down"}, {kDown}},
      {"Page Down", kNone, 0, false, {"Next"}, {kPageDown}},
      {"wheel up twice", MouseButton::kWheelUp, 2, false, {}, {kUp, kUp, kUp, kUp, kUp, kUp}},
      {"Up", kNone, 0, false, {"Up"}, {kUp}},
      {"Page Up", kNone, 0, false, {"Prior"}, {kPageUp}},
      {"End", kNone, 0, false, {"End"}, {kEnd}},
      {"Home", kNone, 0, false, {"Home"}, {kHome}},
      {"wheel right", MouseButton::kWheelRight, 1, false, {}, {kRight}},
      {"Right", kNone, 0, false, {"Right"}, {kRight}},
      {"shift and wheel down", MouseButton::kWheelDown, 1, true, {}, {kRight}},
      {"wheel left", MouseButton::kWheelLeft, 1, false, {}, {kLeft}},
      {"Left", kNone, 0, false, {"Left"}, {kLeft}},
      {"a click, then Down", MouseButton::kLeft, 1, false, {"Down"}, {kDown}},
  };
  TempDir dir;
  const std::string art = dir.File("view.bin");
  WriteFile(art, ViewArt{160, 60}.FileBytes());
  std::vector<std::vector<uint16_t>> keys;
  for (const Step& step : steps) keys.push_back(step.bios);
  const std::vector<render::Image> frames = FramesAfterKeys(art, keys);
  ASSERT_EQ(frames.size(), std::size(steps) + 1);
  // Every step moves the view, so that seeing its frame shows it arrived.
  for (size_t i = 1; i < frames.size(); ++i)
    ASSERT_NE(frames[i].rgb, frames[i - 1].rgb) << steps[i - 1].name << " moves nothing";

  WindowRun run(1024, 768, {"--display=window", "--scale=1", "--no-hold", "--scroll-speed=0", art});
  ASSERT_TRUE(run.started());
  const WindowOnScreen window = run.WaitForWindow(10);
  ASSERT_NE(window.id, 0u) << run.Stderr();
  const display::PictureRect whole{0, 0, window.width, window.height};
  const auto shows = [&](const render::Image& frame, double seconds) {
    return WaitUntil(
        [&] {
          const render::Image shot = CaptureWindow(run.display(), window);
          return shot.width == window.width && OutOfRange(shot, whole, frame, 2) == 0;
        },
        seconds);
  };
  ASSERT_TRUE(shows(frames[0], 20)) << "the view never stood at its start";
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    if (step.times > 0) {
      ASSERT_TRUE(PressMouse(run.display(), window, step.button, step.times, step.shift));
    }
    if (!step.keys.empty()) {
      ASSERT_TRUE(SendKeys(run.display(), window, step.keys));
    }
    ASSERT_TRUE(shows(frames[i + 1], 10)) << step.name;
  }
  EXPECT_TRUE(SendKeys(run.display(), window, {"space"}));
  EXPECT_EQ(run.process().Wait(15), 0) << run.Stderr();
  EXPECT_EQ(run.Stdout(), "\r\n");
}

// Where there is no view (the built-in show), a turn of the wheel is no key
// press: the show still waits; and the held final screen is no more ended
// by one than by nothing. Each time Alt+Enter, sent after the wheel, shows
// that the window had handled the turns: the screen changes only after them.
TEST(WindowView, TheWheelIsNoKeyPressWithoutAViewAndDoesNotEndTheHold) {
  WindowRun run(1024, 768, {"--display=window", "--scale=1"});
  ASSERT_TRUE(run.started());
  const auto turn_wheel_then_toggle = [&](const WindowOnScreen& window) {
    return PressMouse(run.display(), window, MouseButton::kWheelDown, 3) &&
           PressMouse(run.display(), window, MouseButton::kWheelUp, 1) &&
           PressMouse(run.display(), window, MouseButton::kWheelRight, 1) &&
           PressMouse(run.display(), window, MouseButton::kWheelLeft, 1) &&
           PressMouse(run.display(), window, MouseButton::kWheelDown, 1, true) &&
           SendKeys(run.display(), window, {"Alt_L", "Return"});
  };
  WindowOnScreen window;
  ASSERT_EQ(WaitForLetterbox(&run, 720, 540, &window), 0) << run.Stderr();
  ASSERT_TRUE(turn_wheel_then_toggle(window));
  EXPECT_EQ(WaitForLetterbox(&run, 1024, 768, &window), 0) << "not the waiting picture";
  EXPECT_TRUE(run.process().running());

  EXPECT_TRUE(SendKeys(run.display(), window, {"space"}));
  ASSERT_EQ(WaitForLetterbox(&run, 1024, 768, &window, FinalFrame()), 0) << "no final screen";
  ASSERT_TRUE(turn_wheel_then_toggle(window));
  EXPECT_EQ(WaitForLetterbox(&run, 720, 540, &window, FinalFrame()), 0);
  EXPECT_TRUE(run.process().running()) << "the hold ended";
  EXPECT_TRUE(SendKeys(run.display(), window, {"x"}));
  EXPECT_EQ(run.process().Wait(10), 0) << run.Stderr();
  EXPECT_EQ(run.Stdout(), "\r\n");
}

}  // namespace
}  // namespace display_test
