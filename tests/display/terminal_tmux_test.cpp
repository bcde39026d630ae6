// The real program on a real terminal: ansiloader --display=terminal in a
// tmux pane, read back with capture-pane (characters and colours), the
// cursor, and the terminal's settings (stty -g) before and after.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "host/cp437/cp437.h"
#include "host/display/terminal_frames.h"
#include "host/display/terminal_picture.h"
#include "tests/display/key_wait_moment.h"
#include "tests/display/pane_run.h"
#include "tests/display/process_support.h"
#include "tests/display/tmux_terminal.h"

namespace display_test {
namespace {

using display::ColourDepth;

constexpr char kCredit[] = "Code by ZäHäBäW of fRIZt '96! - ansi loader for plover teapot's dRUSk!";

// The SGR form of a colour, as ShownCell holds it.
// A colour as the pane's capture shows it: "5;N" or "2;R;G;B" (either
// role), or the 16 colours' own forms "3N"/"9N" and "4N"/"10N".
std::string Sgr(display::TerminalColour colour, ColourDepth depth, bool background = false) {
  std::string s;
  display::AppendColourParameters(&s, colour, depth, background);
  return depth == ColourDepth::k16 ? s : s.substr(3);  // drop "38;" or "48;"
}

// Cells where the pane differs from the picture (a space shows no
// foreground).
int Mismatches(const std::vector<ShownCell>& shown, const display::TerminalPicture& picture,
               ColourDepth depth) {
  int bad = 0;
  for (size_t i = 0; i < picture.size(); ++i) {
    const display::TerminalCell& want = picture[i];
    const ShownCell& got = shown[i];
    if (got.character != want.character || got.background != Sgr(want.background, depth, true) ||
        (want.character != U' ' && got.foreground != Sgr(want.foreground, depth)))
      ++bad;
  }
  return bad;
}

// The picture the pane should show, from text memory and the palette by the
// VGA's own rules (not the display's code): each cell's character, its
// colours through the attribute palette and the 6-bit DAC, and a blinking
// character hidden in the hidden phase while blink is on.
display::TerminalPicture ExpectedPicture(const emu::EmulatedPc& pc, uint64_t frame,
                                         ColourDepth depth) {
  const auto colour = [&](int attribute_colour) {
    const emu::DacEntry& e =
        pc.vga().dac.Entry(pc.vga().attribute.palette[attribute_colour] & 0x3F);
    const auto eight = [](uint8_t v) { return static_cast<uint8_t>(v * 4 + v / 16); };
    return display::ToTerminalColour({eight(e.red), eight(e.green), eight(e.blue)}, depth);
  };
  const bool blink = pc.vga().attribute.BlinkEnabled();
  const bool hidden_phase = (frame / 16) % 2 == 1;
  const int start = pc.vga().crtc.StartAddress();
  display::TerminalPicture picture;
  for (int i = 0; i < 80 * 25; ++i) {
    const size_t at = static_cast<size_t>((start + i) % 16384) * 2;
    const uint8_t ch = pc.ColourTextByte(at);
    const uint8_t attribute = pc.ColourTextByte(at + 1);
    const int background = blink ? (attribute >> 4) & 7 : attribute >> 4;
    const bool shown = !(blink && (attribute & 0x80) && hidden_phase);
    picture[i].character = cp437::Cp437ToUnicode(ch);
    picture[i].background = colour(background);
    picture[i].foreground = colour(shown ? attribute & 0x0F : background);
  }
  return picture;
}

class TerminalShow : public testing::TestWithParam<ColourDepth> {};

TEST_P(TerminalShow, ShowsThePictureAtTheKeyWaitAndHandsBackTheTerminalBelowTheCredit) {
  const ColourDepth depth = GetParam();
  emu::EmulatedPc at_wait;
  const uint64_t frame = RunToKeyWait(&at_wait);
  const display::TerminalPicture expected = ExpectedPicture(at_wait, frame, depth);

  PaneRun::Setup setup;
  setup.arguments = {"--display=terminal"};
  // 16 colours are asked for; the other depths come from COLORTERM and the
  // pane's terminfo entry (tmux-256color).
  if (depth == ColourDepth::k16) setup.arguments.push_back("--colors=16");
  setup.environment = depth == ColourDepth::kTrueColour ? "COLORTERM=truecolor" : "COLORTERM=";
  PaneRun run(setup);
  ASSERT_TRUE(run.terminal().started());

  int mismatches = -1;
  std::vector<ShownCell> at_key_wait;
  const bool shown = WaitUntil(
      [&] {
        at_key_wait = run.terminal().Capture();
        mismatches = Mismatches(at_key_wait, expected, depth);
        return mismatches == 0;
      },
      15);
  EXPECT_TRUE(shown) << mismatches << " cells differ from the picture at the key wait";
  if (depth == ColourDepth::k16) {
    // Only the terminal's own 16 colours, never a palette index or RGB.
    const auto sixteen = [](const std::string& sgr, bool background) {
      if (sgr.empty()) return true;
      const int n = std::atoi(sgr.c_str());
      const int base = background ? 40 : 30;
      return sgr.find(';') == std::string::npos &&
             ((n >= base && n <= base + 7) || (n >= base + 60 && n <= base + 67));
    };
    for (const ShownCell& cell : at_key_wait)
      ASSERT_TRUE(sixteen(cell.foreground, false) && sixteen(cell.background, true))
          << cell.foreground << " / " << cell.background;
  }
  EXPECT_FALSE(run.terminal().CursorVisible());

  run.terminal().SendKeys("x", true);
  ASSERT_TRUE(run.WaitDone(20));
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(run.File("err"), "");
  EXPECT_EQ(run.File("stty_after"), run.File("stty_before"));

  // The credit line in light green on black, the rest blank, the cursor
  // visible at the start of row 2, where the shell's prompt goes.
  const std::vector<ShownCell> end = run.terminal().Capture();
  EXPECT_EQ(run.terminal().RowText(0), std::string(kCredit) + std::string(10, ' '));
  const display::TerminalColour green = display::ToTerminalColour({85, 255, 85}, depth);
  const display::TerminalColour black = display::ToTerminalColour({0, 0, 0}, depth);
  for (int column = 0; column < 70; ++column) {
    EXPECT_EQ(end[column].foreground, Sgr(green, depth)) << column;
    EXPECT_EQ(end[column].background, Sgr(black, depth, true)) << column;
  }
  for (size_t i = 80; i < end.size(); ++i) ASSERT_EQ(end[i].character, U' ') << i;
  EXPECT_EQ(run.terminal().CursorRow(), 1);
  EXPECT_EQ(run.terminal().CursorColumn(), 0);
  EXPECT_TRUE(run.terminal().CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(Depths, TerminalShow,
                         testing::Values(ColourDepth::k256, ColourDepth::kTrueColour,
                                         ColourDepth::k16),
                         [](const testing::TestParamInfo<ColourDepth>& param) {
                           return param.param == ColourDepth::kTrueColour ? "TrueColour"
                                  : param.param == ColourDepth::k256      ? "Palette256"
                                                                          : "Sixteen";
                         });

// The terminal shrinks below 80 x 25 mid-show: the show pauses with a
// one-line note, its clock stopped, and when the terminal is large enough
// again the picture is drawn whole, without leftovers, and the show goes on
// from where it stopped. The key is due 2.5 s into the show; the pause lasts
// longer than that, so a clock that ran on would have taken the show past
// the key wait.
TEST(TerminalResized, PausesWhileTooSmallAndRedrawsWhenLargeEnough) {
  emu::EmulatedPc at_wait;
  const uint64_t frame = RunToKeyWait(&at_wait, 2.4);
  const display::TerminalPicture expected = ExpectedPicture(at_wait, frame, ColourDepth::k256);

  PaneRun::Setup setup;
  setup.arguments = {"--display=terminal", "--key-at=2.5"};
  setup.environment = "COLORTERM=";
  setup.stdout_to_file = true;
  PaneRun run(setup);
  ASSERT_TRUE(run.WaitForDrawing(15));
  ASSERT_TRUE(run.terminal().Resize(60, 20));
  ASSERT_TRUE(WaitUntil(
      [&] {
        return run.terminal().RowText(0).rfind("ansiloader: paused: the terminal is 60x20", 0) == 0;
      },
      10))
      << run.terminal().RowText(0);
  for (int row = 1; row < 20; ++row) EXPECT_EQ(run.terminal().RowText(row), std::string(60, ' '));
  // Paused for longer than the show would take to reach its key.
  EXPECT_FALSE(WaitUntil([&] { return run.terminal().RowText(0).rfind("ansiloader", 0) != 0; }, 3));

  ASSERT_TRUE(run.terminal().Resize(80, 25));
  int mismatches = -1;
  EXPECT_TRUE(WaitUntil(
      [&] {
        mismatches = Mismatches(run.terminal().Capture(), expected, ColourDepth::k256);
        return mismatches == 0;
      },
      10))
      << mismatches << " cells differ from the picture just before the key";
  ASSERT_TRUE(run.WaitDone(20));
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(run.File("err"), "");
  EXPECT_EQ(run.terminal().RowText(0).substr(0, 8), "Code by ");
}

TEST(TerminalShowRedirected, StdoutToAFileGetsTheLineEndAndTheCursorStaysOnTheCredit) {
  PaneRun::Setup setup;
  setup.arguments = {"--display=terminal", "--key-at=0.3"};  // hands-free
  setup.stdout_to_file = true;
  PaneRun run(setup);
  ASSERT_TRUE(run.WaitDone(20));
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(run.File("out"), "\r\n");
  EXPECT_EQ(run.File("stty_after"), run.File("stty_before"));
  EXPECT_EQ(run.terminal().RowText(0).substr(0, 8), "Code by ");
  EXPECT_EQ(run.terminal().CursorRow(), 0);
  EXPECT_EQ(run.terminal().CursorColumn(), 0);
}

struct BreakCase {
  const char* name;
  const char* key;  // sent to the pane, or null
  int signal_number;
  int exit_code;
};

void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class TerminalBreak : public testing::TestWithParam<BreakCase> {};

TEST_P(TerminalBreak, EndsWithoutALineAndRestoresTheTerminal) {
  const BreakCase& c = GetParam();
  PaneRun::Setup setup;
  setup.arguments = {"--display=terminal"};
  setup.stdout_to_file = true;
  // The program hands a fatal signal on to the handler that was there
  // before its own; under AddressSanitizer that would report it and exit 1.
  setup.environment = "ASAN_OPTIONS=handle_segv=0:handle_abort=0";
  PaneRun run(setup);
  ASSERT_TRUE(run.WaitForDrawing(15));  // raw mode is on once it draws
  if (c.key != nullptr)
    run.terminal().SendKeys(c.key, false);
  else
    kill(run.Pid(), c.signal_number);
  ASSERT_TRUE(run.WaitDone(10));
  EXPECT_EQ(run.ExitCode(), c.exit_code);
  EXPECT_EQ(run.File("out"), "");
  EXPECT_EQ(run.File("stty_after"), run.File("stty_before"));
  EXPECT_TRUE(run.terminal().CursorVisible());
  // The cursor on a new line below the picture's 25 rows (the pane, 25
  // rows high, scrolled by one), where the shell's prompt goes.
  EXPECT_EQ(run.terminal().CursorRow(), 24);
  EXPECT_EQ(run.terminal().CursorColumn(), 0);
  EXPECT_EQ(run.terminal().RowText(24), std::string(80, ' '));
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalBreak,
                         testing::Values(BreakCase{"CtrlC", "C-c", 0, 255},
                                         BreakCase{"Sigint", nullptr, SIGINT, 255},
                                         BreakCase{"Sigterm", nullptr, SIGTERM, 255},
                                         BreakCase{"Sighup", nullptr, SIGHUP, 255},
                                         BreakCase{"Segfault", nullptr, SIGSEGV, 128 + SIGSEGV},
                                         BreakCase{"Abort", nullptr, SIGABRT, 128 + SIGABRT}),
                         [](const testing::TestParamInfo<BreakCase>& param) {
                           return std::string(param.param.name);
                         });

// Job control in an interactive shell: Ctrl-Z stops the show with the
// terminal given back, the shell's `fg` brings it back drawn anew, and the
// show then goes on to its end; a SIGTERM sent while it is stopped ends it
// at `fg`. (Reads of a terminal left in the shell's mode once blocked for
// ever here.)
struct JobControlCase {
  const char* name;
  bool terminate_while_stopped;
  int exit_code;
};

void PrintTo(const JobControlCase& c, std::ostream* os) { *os << c.name; }

class TerminalJobControl : public testing::TestWithParam<JobControlCase> {};

TEST_P(TerminalJobControl, StopsWithTheTerminalGivenBackAndGoesOnAfterFg) {
  const JobControlCase& c = GetParam();
  ShellJob job({"--display=terminal"});
  ASSERT_TRUE(job.Start()) << "no prompt";
  TmuxTerminal& terminal = job.terminal();
  // The key wait: the picture stands still; its rows are the reference.
  std::vector<std::string> picture;
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::vector<std::string> rows;
        for (int row = 1; row < 20; ++row) rows.push_back(terminal.RowText(row));
        const bool same = rows == picture && rows[5] != std::string(80, ' ');
        picture = rows;
        return same;
      },
      30))
      << "the picture never stood still";

  terminal.SendKeys("C-z", false);
  ASSERT_TRUE(WaitUntil([&] { return job.Shows("Stopped"); }, 30)) << "the shell never saw a stop";
  job.Type("stty -g > " + job.Path("stty_stopped"));
  ASSERT_TRUE(WaitUntil([&] { return !job.File("stty_stopped").empty(); }, 30));
  EXPECT_EQ(job.File("stty_stopped"), job.File("stty_before"))
      << "the terminal as the shell gave it";
  if (c.terminate_while_stopped) kill(job.Pid(), SIGTERM);

  job.Type("fg");
  if (!c.terminate_while_stopped) {
    // Drawn anew over the shell's lines, still waiting for its key.
    const bool redrawn = WaitUntil(
        [&] {
          for (int row = 1; row < 20; ++row)
            if (terminal.RowText(row) != picture[row - 1]) return false;
          return true;
        },
        30);
    EXPECT_TRUE(redrawn) << "the picture was not drawn again";
    EXPECT_FALSE(job.Done());
    terminal.SendKeys(" ", true);
  }
  ASSERT_TRUE(WaitUntil([&] { return job.Done(); }, 30)) << job.File("err") << "\nthe pane:\n"
                                                         << job.Pane();
  EXPECT_EQ(std::atoi(job.File("rc").c_str()), c.exit_code) << job.File("err");
  EXPECT_EQ(job.File("stty_after"), job.File("stty_before"));
  EXPECT_TRUE(terminal.CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalJobControl,
                         testing::Values(JobControlCase{"CtrlZThenFg", false, 0},
                                         JobControlCase{"SigtermWhileStopped", true, 255}),
                         [](const testing::TestParamInfo<JobControlCase>& param) {
                           return std::string(param.param.name);
                         });

// True while the process is stopped (state T in /proc/PID/stat).
bool ProcessStopped(int pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t name_end = stat.rfind(')');
  return name_end != std::string::npos && stat.size() > name_end + 2 && stat[name_end + 2] == 'T';
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The show's clock stands still while the program is stopped. Stopped with
// Ctrl-Z early in its opening fade and kept stopped for a few seconds, the
// show still needs the rest of its length after `fg`: at least its length
// less the wall time from starting it to seeing it stopped (the most it can
// have played). A clock that ran on while stopped would have spent the stop
// on the show and finished that much sooner.
TEST(TerminalJobControlClock, TheShowDoesNotGoOnWhileStopped) {
  constexpr double kKeyAt = 3.0;
  constexpr double kStoppedSeconds = 4.0;
  // The show's length up to its last retrace (what pacing waits for),
  // headless, with the key where --key-at puts it.
  struct LastRetrace : emu::MachineObserver {
    uint64_t time_ns = 0;
    void OnRetrace(const emu::EmulatedPc&, const emu::RetraceEvent& event,
                   emu::FrontPanel&) override {
      time_ns = event.time_ns;
    }
    bool ProvidesKeys() const override { return true; }
  } last;
  emu::EmulatedPc headless;
  headless.ScheduleKey(static_cast<uint64_t>(kKeyAt * 1e9), emu::EmulatedPc::kDefaultKey);
  headless.AddObserver(&last);
  ASSERT_EQ(headless.RunProgram(LoaderMain), 0);
  const double length = static_cast<double>(last.time_ns) / 1e9;

  ShellJob job({"--display=terminal", "--key-at=3"});
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(job.Start()) << "no prompt";
  // A sign of life: the show has cleared the screen and is drawing.
  ASSERT_TRUE(WaitUntil([&] { return job.terminal().RowText(0).rfind("C:\\>LOADER", 0) == 0; }, 30))
      << job.Pane();
  job.terminal().SendKeys("C-z", false);
  ASSERT_TRUE(WaitUntil([&] { return job.Shows("Stopped"); }, 30)) << "the shell never saw a stop";
  const double played_at_most = SecondsSince(started);
  ASSERT_LT(played_at_most + 0.5, length) << "stopped too late to tell; the machine is too slow";

  // Stopped the whole time, measured on the wall clock.
  const int pid = job.Pid();
  const auto stopped = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitUntil([&] { return !ProcessStopped(pid); }, kStoppedSeconds))
      << "the program went on while stopped";
  ASSERT_GE(SecondsSince(stopped), kStoppedSeconds);

  const auto resumed = std::chrono::steady_clock::now();
  job.Type("fg");
  ASSERT_TRUE(WaitUntil([&] { return job.Done(); }, length + 30)) << job.File("err") << "\n"
                                                                  << job.Pane();
  const double after_fg = SecondsSince(resumed);
  EXPECT_EQ(std::atoi(job.File("rc").c_str()), 0) << job.File("err");
  EXPECT_GE(after_fg, length - played_at_most)
      << "the show of " << length << " s had played at most " << played_at_most
      << " s when it was seen stopped, yet ended " << after_fg << " s after fg";
}

TEST(TerminalFault, AFailedAllocationEndsWithItsErrorLineAndRestoresTheTerminal) {
  PaneRun::Setup setup;
  setup.arguments = {"--display=terminal", "--key-at=0", "--heap-limit=4000"};  // one buffer fits
  setup.stdout_to_file = true;
  PaneRun run(setup);
  ASSERT_TRUE(run.WaitDone(15));
  EXPECT_EQ(run.ExitCode(), 203);
  EXPECT_EQ(run.File("out").rfind("Runtime error 203 at ", 0), 0u) << run.File("out");
  EXPECT_EQ(run.File("stty_after"), run.File("stty_before"));
  EXPECT_TRUE(run.terminal().CursorVisible());
}

struct RefusalCase {
  const char* name;
  int columns, rows;
  std::string environment;
  std::vector<std::string> in_message;
  std::vector<std::string> not_in_message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class TerminalRefused : public testing::TestWithParam<RefusalCase> {};

// Too small, or of a type that cannot move its cursor: refused before
// anything is drawn, with one sentence of advice naming only what can work
// here (no window without a graphical display).
TEST_P(TerminalRefused, BeforeAnythingIsDrawn) {
  const RefusalCase& c = GetParam();
  PaneRun::Setup setup;
  setup.arguments = {"--display=terminal"};
  setup.stdout_to_file = true;
  setup.columns = c.columns;
  setup.rows = c.rows;
  setup.environment = c.environment;
  PaneRun run(setup);
  ASSERT_TRUE(run.WaitDone(10));
  EXPECT_EQ(run.ExitCode(), 2);
  const std::string err = run.File("err");
  for (const std::string& part : c.in_message)
    EXPECT_NE(err.find(part), std::string::npos) << part << " in: " << err;
  for (const std::string& part : c.not_in_message)
    EXPECT_EQ(err.find(part), std::string::npos) << part << " in: " << err;
  EXPECT_EQ(err.find("use "), err.rfind("use ")) << "advice given twice: " << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(run.File("out"), "");
  EXPECT_EQ(run.File("stty_after"), run.File("stty_before"));
  for (const ShownCell& cell : run.terminal().Capture()) ASSERT_EQ(cell.character, U' ');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalRefused,
    testing::Values(
        RefusalCase{"Columns79",
                    79,
                    25,
                    "-u DISPLAY -u WAYLAND_DISPLAY",
                    {"needs 80x25", "enlarge the terminal", "--display=none", "--record"},
                    {"--display=window"}},
        RefusalCase{"Rows24", 80, 24, "DISPLAY=:0", {"needs 80x25", "--display=window"}, {}},
        RefusalCase{"Dumb",
                    80,
                    25,
                    "-u DISPLAY -u WAYLAND_DISPLAY TERM=dumb",
                    {"TERM=dumb cannot move its cursor", "--display=none"},
                    {"enlarge", "--display=window"}},
        RefusalCase{"Unknown",
                    80,
                    25,
                    "-u DISPLAY -u WAYLAND_DISPLAY TERM=no-such-terminal",
                    {"TERM=no-such-terminal has no terminfo entry"},
                    {"enlarge"}}),
    [](const testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

TEST(TerminalAuto, WithoutAGraphicalDisplayTheShowPlaysInTheTerminal) {
  PaneRun::Setup setup;  // no --display: auto
  setup.environment = "-u DISPLAY -u WAYLAND_DISPLAY";
  setup.stdout_to_file = true;
  PaneRun run(setup);
  ASSERT_TRUE(run.WaitForDrawing(15));
  run.terminal().SendKeys("C-c", false);
  ASSERT_TRUE(run.WaitDone(10));
  EXPECT_EQ(run.ExitCode(), 255);
}

TEST(TerminalKeys, TypedAheadKeysWaitInTheBiosBufferAndLaterOnesStayUnread) {
  // Where the loader reads its key when one is already waiting.
  emu::EmulatedPc headless;
  std::vector<emu::MachineEvent> events;
  headless.SetEventLog(&events);
  headless.ScheduleKey(0, emu::EmulatedPc::kDefaultKey);
  ASSERT_EQ(headless.RunProgram(LoaderMain), 0);
  uint64_t read_at = 0;
  for (const emu::MachineEvent& e : events)
    if (e.kind == emu::MachineEvent::kReadKey) read_at = e.time_ns;

  PaneRun::Setup setup;
  setup.program = TERMINAL_PROBE;
  setup.arguments = {"report"};
  PaneRun run(setup);
  // Keys typed while the program is stopped wait in the terminal and arrive
  // together at its next look, however slowly tmux passes them on: the
  // moment they come is the program's, not the machine's load. (A stop
  // holds the virtual clock.)
  const auto type_while_stopped = [&run](const char* keys) {
    kill(run.Pid(), SIGSTOP);
    run.terminal().SendKeys(keys, true);
    kill(run.Pid(), SIGCONT);
  };
  ASSERT_TRUE(run.WaitForDrawing(15));
  // During the opening fade: twenty keys, of which the BIOS buffer holds
  // fifteen; the loader takes the first without waiting.
  type_while_stopped("abcdefghijklmnopqrst");
  // After the key wait, while the credit line fades in: one key fits in the
  // buffer, the next is dropped.
  ASSERT_TRUE(WaitUntil([&] { return run.terminal().RowText(0).rfind("Code by", 0) == 0; }, 15));
  type_while_stopped("ZY");
  ASSERT_TRUE(run.WaitDone(20));
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(run.File("report"), "exit 0\nread 1e61 at " + std::to_string(read_at) +
                                    "\nwaiting 3062 2e63 2064 1265 2166 2267 2368 1769 246a 256b "
                                    "266c 326d 316e 186f 2c5a\n");
}

}  // namespace
}  // namespace display_test

namespace display_test {
namespace {

// The display's bytes from the start of the show up to a moment of the row
// wave, replayed into tmux panes 80 and 120 columns wide: the pane shows
// that moment's picture, rows shifted sideways in place included, and
// nothing right of the picture.
struct Moment {
  std::string bytes;  // everything written up to and including the frame
  display::TerminalPicture picture;
};

std::vector<Moment> MomentsOfTheWave(const std::vector<double>& seconds) {
  struct Recorder : emu::MachineObserver {
    display::TerminalFrames frames{ColourDepth::k256};
    std::string stream;
    std::vector<double> at;
    std::vector<Moment> moments;
    void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                   emu::FrontPanel&) override {
      frames.Frame(pc, event.frame, &stream);
      if (moments.size() < at.size() &&
          static_cast<double>(event.time_ns) >= at[moments.size()] * 1e9)
        moments.push_back({stream, frames.picture()});
    }
  } recorder;
  recorder.at = seconds;
  emu::EmulatedPc pc;
  pc.ScheduleKey(1'500'000'000, emu::EmulatedPc::kDefaultKey);
  pc.AddObserver(&recorder);
  pc.RunProgram(LoaderMain);
  return recorder.moments;
}

class TerminalReplay : public testing::TestWithParam<int> {};

TEST_P(TerminalReplay, WaveFramesShowTheirPictureOnARealTerminal) {
  const int columns = GetParam();
  // The wave at its largest ripple, and the slide-out.
  const std::vector<Moment> moments = MomentsOfTheWave({2.55, 3.2});
  ASSERT_EQ(moments.size(), 2u);
  for (const Moment& moment : moments) {
    TempDir dir;
    WriteFile(dir.File("stream"), moment.bytes);
    TmuxTerminal terminal(columns, 25,
                          "cat " + ShellQuote(dir.File("stream")) + "; exec sleep 100");
    ASSERT_TRUE(terminal.started());
    int mismatches = -1;
    std::vector<ShownCell> shown;
    const bool same = WaitUntil(
        [&] {
          shown = terminal.Capture();
          std::vector<ShownCell> picture_part;
          for (int row = 0; row < 25; ++row)
            for (int column = 0; column < 80; ++column)
              picture_part.push_back(shown[static_cast<size_t>(row * columns + column)]);
          mismatches = Mismatches(picture_part, moment.picture, ColourDepth::k256);
          return mismatches == 0;
        },
        10);
    EXPECT_TRUE(same) << mismatches << " cells differ";
    for (int row = 0; row < 25; ++row)
      for (int column = 80; column < columns; ++column) {
        const ShownCell& cell = shown[static_cast<size_t>(row * columns + column)];
        ASSERT_EQ(cell.character, U' ') << row << "," << column;
        ASSERT_EQ(cell.background, "") << row << "," << column;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, TerminalReplay, testing::Values(80, 120),
                         [](const testing::TestParamInfo<int>& param) {
                           return "Columns" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace display_test
