// The bytes of the terminal display over the whole show, fed to a terminal
// emulator (libvterm) frame by frame: after every frame the emulator shows
// exactly the picture meant for it, with the cursor where the emulated
// cursor is; the loader's own line end, written to the same terminal,
// leaves the credit line in place and the cursor on row 2.
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <string>

#include "host/cp437/cp437.h"
#include "host/display/terminal_frames.h"
#include "machine/emulated/emulated_pc.h"

namespace display {
namespace {

constexpr uint64_t kKeyAtNs = 1'500'000'000;

class Emulator {
 public:
  Emulator() : vt_(vterm_new(kPictureRows, kPictureColumns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  VTermScreenCell Cell(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return cell;
  }
  VTermPos Cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

bool SameColour(const VTermColor& shown, TerminalColour wanted, ColourDepth depth) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&shown) || VTERM_COLOR_IS_DEFAULT_BG(&shown)) return false;
  if (VTERM_COLOR_IS_INDEXED(&shown))
    return depth == ColourDepth::k256 && shown.indexed.idx == wanted;
  render::Rgb rgb{shown.rgb.red, shown.rgb.green, shown.rgb.blue};
  if (depth == ColourDepth::k256) return rgb == Xterm256Colour(static_cast<uint8_t>(wanted));
  return ToTerminalColour(rgb, depth) == wanted;
}

// Where the emulator differs from the picture, or "".
std::string Difference(const Emulator& term, const TerminalPicture& picture, ColourDepth depth) {
  for (int row = 0; row < kPictureRows; ++row)
    for (int column = 0; column < kPictureColumns; ++column) {
      const TerminalCell& want = picture[row * kPictureColumns + column];
      const VTermScreenCell cell = term.Cell(row, column);
      const char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      const std::string where = "row " + std::to_string(row) + " column " + std::to_string(column);
      if (shown != want.character) return where + ": character";
      if (!SameColour(cell.bg, want.background, depth)) return where + ": background";
      if (want.character != U' ' && !SameColour(cell.fg, want.foreground, depth))
        return where + ": foreground";
    }
  return "";
}

// Runs the show headless; at every retrace the display's bytes go to the
// emulator, which must then show the picture.
class StreamCheck : public emu::MachineObserver {
 public:
  StreamCheck(ColourDepth depth, int output_master)
      : depth_(depth), frames_(depth), output_master_(output_master) {}
  void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                 emu::FrontPanel&) override {
    Step(pc, event.frame);
  }
  void OnProgramEnd(const emu::EmulatedPc& pc, int) override {
    // The loader's stdout is the same terminal: what it wrote arrives first.
    char buffer[64];
    const ssize_t n = read(output_master_, buffer, sizeof buffer);
    if (n > 0) term.Feed(std::string(buffer, static_cast<size_t>(n)));
    Step(pc, pc.RetracesStarted());
  }

  Emulator term;
  size_t total_bytes = 0;
  int frames_checked = 0;
  int half_block_frames = 0;
  std::string first_failure;

 private:
  void Step(const emu::EmulatedPc& pc, uint64_t frame) {
    std::string bytes;
    frames_.Frame(pc, frame, &bytes);
    total_bytes += bytes.size();
    if (!bytes.empty()) {
      EXPECT_EQ(bytes.rfind("\x1b[?2026h", 0), 0u);
      EXPECT_TRUE(bytes.ends_with("\x1b[?2026l"));
    }
    term.Feed(bytes);
    ++frames_checked;
    for (const TerminalCell& cell : frames_.picture())
      if (cell.character == kUpperHalfBlock) {
        ++half_block_frames;
        break;
      }
    if (!first_failure.empty()) return;
    std::string diff = Difference(term, frames_.picture(), depth_);
    const TerminalCursor cursor = EmulatedCursor(emu::VgaScanOut::Setup(pc.vga(), frame));
    const VTermPos pos = term.Cursor();
    if (diff.empty() && (pos.row != cursor.row || pos.col != cursor.column)) diff = "cursor";
    if (!diff.empty()) first_failure = "frame " + std::to_string(frame) + ": " + diff;
  }

  ColourDepth depth_;
  TerminalFrames frames_;
  int output_master_;
};

class TerminalStream : public testing::TestWithParam<ColourDepth> {};

TEST_P(TerminalStream, EveryFrameShowsItsPictureAndTheEndLeavesTheCursorOnRowTwo) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);

  emu::EmulatedPc pc;
  pc.SetOutputDescriptor(slave);  // a character device: the console
  pc.ScheduleKey(kKeyAtNs, emu::EmulatedPc::kDefaultKey);
  StreamCheck check(GetParam(), master);
  pc.AddObserver(&check);
  ASSERT_EQ(pc.RunProgram(LoaderMain), 0);
  close(slave);
  close(master);

  EXPECT_EQ(check.first_failure, "");
  EXPECT_GT(check.frames_checked, 400);    // about 6.2 s at 70 Hz
  EXPECT_GT(check.half_block_frames, 10);  // the squeezed picture was drawn

  // The end: the credit line in light green on black, at the top.
  std::string credit;
  for (int column = 0; column < 70; ++column)
    cp437::AppendUtf8(&credit, static_cast<char32_t>(check.term.Cell(0, column).chars[0]));
  EXPECT_EQ(credit, "Code by ZäHäBäW of fRIZt '96! - ansi loader for plover teapot's dRUSk!");
  const VTermScreenCell first = check.term.Cell(0, 0);
  EXPECT_TRUE(SameColour(first.fg, ToTerminalColour({85, 255, 85}, GetParam()), GetParam()));
  EXPECT_TRUE(SameColour(first.bg, ToTerminalColour({0, 0, 0}, GetParam()), GetParam()));
  EXPECT_EQ(check.term.Cursor().row, 1);
  EXPECT_EQ(check.term.Cursor().col, 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, TerminalStream,
                         testing::Values(ColourDepth::kTrueColour, ColourDepth::k256),
                         [](const testing::TestParamInfo<ColourDepth>& param) {
                           return param.param == ColourDepth::kTrueColour ? "TrueColour"
                                                                          : "Palette256";
                         });

}  // namespace
}  // namespace display
