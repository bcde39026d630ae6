// Art larger than the screen on a real terminal (tmux): the keys and the
// mouse wheel's reports move the view, each screen row showing the art's
// cells where the view then stands; mouse reports are on only while such a
// show runs, and off again on every way out.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "host/cp437/cp437.h"
#include "tests/display/pane_run.h"
#include "tests/display/process_support.h"
#include "tests/display/tmux_terminal.h"
#include "tests/display/view_art.h"

namespace display_test {
namespace {

constexpr char kReportsOn[] = "1 1 1";  // any, presses (1000), SGR (1006)
constexpr char kReportsOff[] = "0 0 0";
const ViewArt kArt{160, 60};

// The art file in a folder of the test's own.
class ArtFile {
 public:
  ArtFile() { WriteFile(path(), kArt.FileBytes()); }
  std::string path() const { return dir_.File("view.bin"); }

 private:
  TempDir dir_;
};

// "" when the pane shows the view with page row `top` at its top row and
// column `left` at its left; else the first row that differs.
std::string Aside(const TmuxTerminal& terminal, int top, int left) {
  const std::vector<ShownCell> cells = terminal.Capture();
  for (int row = 0; row < 25; ++row) {
    std::string shown;
    for (int column = 0; column < 80; ++column)
      cp437::AppendUtf8(&shown, cells[static_cast<size_t>(row * 80 + column)].character);
    const std::string wanted = kArt.ScreenRow(top, left, row);
    if (shown != wanted)
      return "row " + std::to_string(row) + " shows\n" + shown + "\nnot\n" + wanted;
  }
  return "";
}

// Waits for the view there; "" when it came, else what the pane showed.
std::string WaitForView(const TmuxTerminal& terminal, int top, int left, double seconds) {
  std::string aside;
  WaitUntil(
      [&] {
        aside = Aside(terminal, top, left);
        return aside.empty();
      },
      seconds);
  return aside;
}

// SGR mouse reports as the terminal sends them: CSI < button ; column ;
// row, M for a press, m for a release.
std::string Report(int button, bool press = true) {
  return "\x1b[<" + std::to_string(button) + ";40;12" + (press ? "M" : "m");
}

struct Step {
  const char* name;
  std::string input;
  bool literal;   // bytes as the terminal sends them, or tmux key names
  int top, left;  // where the view then stands
};

// With no automatic scroll the view stands at page row 0 (the empty row
// above the art) and column 0 until moved: Down and Up a row, Page Down and
// Page Up 24 (one row stays in view), End to the last 24 rows, a notch of
// the wheel three rows or one step of eight columns sideways.
TEST(TerminalView, TheKeysAndTheWheelMoveTheViewOverTheArtsCells) {
  const int last_top = kArt.rows - 24;
  const Step steps[] = {
      {"wheel down", Report(65), true, 3, 0},
      {"Down", "Down", false, 4, 0},
      {"Page Down", "NPage", false, 28, 0},
      {"wheel up", Report(64), true, 25, 0},
      {"Up", "Up", false, 24, 0},
      {"Page Up", "PPage", false, 0, 0},
      {"End", "End", false, last_top, 0},
      {"Home", "Home", false, 0, 0},
      {"wheel right", Report(67), true, 0, 8},
      {"Right", "Right", false, 0, 16},
      {"shift and wheel down: right", Report(65 + 4), true, 0, 24},
      {"wheel left", Report(66), true, 0, 16},
      {"Left", "Left", false, 0, 8},
      {"wheel down, the older report", "\x1b[Ma!!", true, 3, 8},
      {"a click and its release are nothing, then Down", Report(0) + Report(0, false) + "\x1b[B",
       true, 4, 8},
      {"a release of the wheel is nothing, then wheel down", Report(65, false) + Report(65), true,
       7, 8},
  };
  ArtFile art;
  PaneRun::Setup setup;
  setup.arguments = {"--display=terminal", "--scroll-speed=0", art.path()};
  setup.stdout_to_file = true;
  PaneRun run(setup);
  ASSERT_TRUE(run.terminal().started());
  ASSERT_EQ(WaitForView(run.terminal(), 0, 0, 20), "") << run.File("err");
  EXPECT_EQ(run.terminal().MouseReports(), kReportsOn);
  for (const Step& step : steps) {
    run.terminal().SendKeys(step.input, step.literal);
    ASSERT_EQ(WaitForView(run.terminal(), step.top, step.left, 10), "") << step.name;
  }
  run.terminal().SendKeys("x", true);
  ASSERT_TRUE(run.WaitDone(20));
  EXPECT_EQ(run.ExitCode(), 0) << run.File("err");
  EXPECT_EQ(run.File("out"), "\r\n");
  EXPECT_EQ(run.terminal().MouseReports(), kReportsOff);
  EXPECT_EQ(run.File("stty_after"), run.File("stty_before"));
}

// Ways out of a show of art with a view: its key press, Ctrl-C, the
// signals that break it, and those that end it as a crash would.
struct WayOut {
  const char* name;
  const char* key;  // sent to the pane, or null
  int signal_number;
  int exit_code;
};

void PrintTo(const WayOut& c, std::ostream* os) { *os << c.name; }

class TerminalMouseReports : public testing::TestWithParam<WayOut> {};

TEST_P(TerminalMouseReports, AreOnWhileTheViewRunsAndOffAfterwards) {
  const WayOut& c = GetParam();
  ArtFile art;
  PaneRun::Setup setup;
  setup.arguments = {"--display=terminal", "--scroll-speed=0", art.path()};
  setup.stdout_to_file = true;
  // A fatal signal goes on to the handler that was there before the
  // program's own; under AddressSanitizer that would report it and exit 1.
  setup.environment = "ASAN_OPTIONS=handle_segv=0:handle_abort=0";
  PaneRun run(setup);
  ASSERT_EQ(WaitForView(run.terminal(), 0, 0, 20), "") << run.File("err");
  EXPECT_EQ(run.terminal().MouseReports(), kReportsOn);
  if (c.key != nullptr)
    run.terminal().SendKeys(c.key, false);
  else
    kill(run.Pid(), c.signal_number);
  ASSERT_TRUE(run.WaitDone(20));
  EXPECT_EQ(run.ExitCode(), c.exit_code) << run.File("err");
  EXPECT_EQ(run.terminal().MouseReports(), kReportsOff);
  EXPECT_EQ(run.File("stty_after"), run.File("stty_before"));
  EXPECT_TRUE(run.terminal().CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalMouseReports,
                         testing::Values(WayOut{"KeyPress", "Space", 0, 0},
                                         WayOut{"CtrlC", "C-c", 0, 255},
                                         WayOut{"Sigterm", nullptr, SIGTERM, 255},
                                         WayOut{"Sighup", nullptr, SIGHUP, 255},
                                         WayOut{"Segfault", nullptr, SIGSEGV, 128 + SIGSEGV},
                                         WayOut{"Abort", nullptr, SIGABRT, 128 + SIGABRT}),
                         [](const testing::TestParamInfo<WayOut>& param) {
                           return std::string(param.param.name);
                         });

// Ctrl-Z hands the terminal back with reports off; fg takes them up again
// with the view drawn anew where it stood, and the wheel moves it on.
TEST(TerminalMouseReportsJobControl, AreOffWhileStoppedAndOnAgainAfterFg) {
  ArtFile art;
  ShellJob job({"--display=terminal", "--scroll-speed=0", art.path()});
  ASSERT_TRUE(job.Start()) << "no prompt";
  TmuxTerminal& terminal = job.terminal();
  ASSERT_EQ(WaitForView(terminal, 0, 0, 30), "") << job.Pane();
  terminal.SendKeys(Report(65), true);
  ASSERT_EQ(WaitForView(terminal, 3, 0, 10), "");
  EXPECT_EQ(terminal.MouseReports(), kReportsOn);

  terminal.SendKeys("C-z", false);
  ASSERT_TRUE(WaitUntil([&] { return job.Shows("Stopped"); }, 30)) << job.Pane();
  EXPECT_EQ(terminal.MouseReports(), kReportsOff);
  job.Type("fg");
  EXPECT_EQ(WaitForView(terminal, 3, 0, 30), "") << "not drawn anew";
  EXPECT_TRUE(WaitUntil([&] { return terminal.MouseReports() == kReportsOn; }, 10));
  terminal.SendKeys(Report(65), true);
  EXPECT_EQ(WaitForView(terminal, 6, 0, 10), "");

  terminal.SendKeys("x", true);
  ASSERT_TRUE(WaitUntil([&] { return job.Done(); }, 30)) << job.File("err") << job.Pane();
  EXPECT_EQ(std::atoi(job.File("rc").c_str()), 0) << job.File("err");
  EXPECT_EQ(terminal.MouseReports(), kReportsOff);
  EXPECT_EQ(job.File("stty_after"), job.File("stty_before"));
}

// The built-in show has no view: it leaves the mouse to the terminal (its
// selection by mouse keeps working).
TEST(TerminalMouseReportsBuiltIn, StayOffWithoutAView) {
  PaneRun::Setup setup;
  setup.arguments = {"--display=terminal"};
  setup.stdout_to_file = true;
  PaneRun run(setup);
  // Drawing: the display has set the terminal up.
  ASSERT_TRUE(run.WaitForDrawing(15));
  EXPECT_EQ(run.terminal().MouseReports(), kReportsOff);
  run.terminal().SendKeys("C-c", false);
  ASSERT_TRUE(run.WaitDone(10));
  EXPECT_EQ(run.ExitCode(), 255);
}

}  // namespace
}  // namespace display_test
