// The view of art taller and wider than the screen, on the emulated PC. The
// art's cells name their place (the character its row, the attribute its
// column), so every frame can be checked from what the VGA shows alone: one
// window of the piece, whole (every visible cell from the same row and
// column offset), wherever the view's rows and columns sit in text memory.
// The path of the automatic scroll, the keys that move the view by hand,
// and the hand-over to the wave at the key press are checked the same way.
#include "presentation/art_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/show_art/shown_art.h"
#include "machine/emulated/emulated_pc.h"
#include "machine/emulated/vga_scan_out.h"
#include "presentation/art_show.h"
#include "presentation/data/art_block.h"

namespace {

constexpr int kRowCycle = 250;     // characters 1-250 name the row
constexpr int kColumnCycle = 120;  // attributes 1-120 name the column
constexpr uint16_t kKeySpace = 0x3920;

struct Piece {
  ArtBlock block{};
  std::vector<uint8_t> cells;
};

// Art row k (page row k, 1-based) column c: character 1 + k % 250,
// attribute 1 + c % 120.
Piece Numbered(int width, int height, double rows_per_second, uint8_t flags = 0) {
  Piece piece;
  piece.block = show_art::BuiltInArtBlock();
  piece.block.Columns = static_cast<uint16_t>(width);
  piece.block.Rows = static_cast<uint16_t>(height);
  piece.block.Flags = flags;
  piece.block.ScrollStep =
      static_cast<uint16_t>(rows_per_second * 16 * 256 / (28'322'000.0 / (900 * 449)) + 0.5);
  piece.cells.resize(static_cast<size_t>(width) * height * 2);
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      uint8_t* cell = &piece.cells[(static_cast<size_t>(row) * width + column) * 2];
      cell[0] = static_cast<uint8_t>(1 + (row + 1) % kRowCycle);
      cell[1] = static_cast<uint8_t>(1 + column % kColumnCycle);
    }
  return piece;
}

// Where one frame's view stands, as read off the screen: the page row and
// column at the top left, modulo the cycles, and whether it shows the empty
// row above the art or zero cells below it.
struct Seen {
  bool whole = true;  // every visible cell fits one window
  std::string fault;
  int row_key = -1;  // (page row at the top) mod 250
  int column_key = -1;
  bool top_row_empty = false;
  int preset = 0;
  int pan = 0;
  uint16_t start = 0;
  std::vector<emu::TextCell> cells;  // the 25 x 80 whole cells
};

int Mod(int value, int cycle) { return (value % cycle + cycle) % cycle; }

Seen Look(const emu::EmulatedPc& pc, uint64_t frame) {
  const emu::ScreenSetup setup = emu::VgaScanOut::Setup(pc.vga(), frame);
  Seen seen;
  seen.preset = setup.preset_row_scan;
  seen.pan = setup.pan_dots;
  seen.start = setup.start_address;
  const int rows = setup.preset_row_scan > 0 ? 26 : 25;
  const int columns = setup.pan_dots > 0 ? 81 : 80;
  std::vector<emu::TextCell> row_cells(emu::kMaxRowCells);
  bool below_art = false;
  for (int r = 0; r < rows; ++r) {
    emu::VgaScanOut::RowCells(pc.vga(), setup, r, row_cells.data());
    int zero = 0;
    for (int c = 0; c < columns; ++c) {
      const emu::TextCell cell = row_cells[c];
      if (r < 25 && c < 80) seen.cells.push_back(cell);
      if (cell.character == 0 && cell.attribute == 0) {
        ++zero;
        continue;
      }
      const int row_key = Mod(cell.character - 1 - r, kRowCycle);
      const int column_key = Mod(cell.attribute - 1 - c, kColumnCycle);
      if (seen.row_key < 0) {
        seen.row_key = row_key;
        seen.column_key = column_key;
      } else if (row_key != seen.row_key || column_key != seen.column_key) {
        seen.whole = false;
        seen.fault = "screen row " + std::to_string(r) + " column " + std::to_string(c) +
                     " is from another window";
        return seen;
      }
    }
    // Rows of zero cells: the empty row above the art, or rows below it.
    if (zero > 0 && zero < columns) {
      seen.whole = false;
      seen.fault = "screen row " + std::to_string(r) + " is partly zero";
      return seen;
    }
    if (zero == columns) {
      if (r == 0) {
        seen.top_row_empty = true;
      } else {
        below_art = true;
      }
    } else if (below_art || (r > 0 && seen.row_key < 0)) {
      seen.whole = false;
      seen.fault = "art below zero rows at screen row " + std::to_string(r);
      return seen;
    }
  }
  if (seen.top_row_empty && seen.row_key >= 0) seen.row_key = Mod(seen.row_key, kRowCycle);
  return seen;
}

// Runs the art's show with keys at the given times and checks every frame
// while the view is on screen.
class ViewRun : public emu::MachineObserver {
 public:
  void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                 emu::FrontPanel&) override {
    const emu::ScreenSetup setup = emu::VgaScanOut::Setup(pc.vga(), event.frame);
    // The view's memory starts past page 0, where the entrance and the wave
    // are.
    const bool in_view = setup.start_address >= 2048 && setup.char_height == 16;
    if (!in_view) {
      if (!frames.empty() && !after_view) after_view = Look(pc, event.frame);
      return;
    }
    Seen seen = Look(pc, event.frame);
    if (!seen.whole && first_fault.empty())
      first_fault = "frame " + std::to_string(event.frame) + ": " + seen.fault;
    frames.push_back(std::move(seen));
  }
  bool ProvidesKeys() const override { return true; }

  std::vector<Seen> frames;        // every frame of the view
  std::optional<Seen> after_view;  // the first frame after it (page 0)
  std::string first_fault;
};

ViewRun RunView(const Piece& piece, const std::vector<std::pair<double, uint16_t>>& keys) {
  emu::EmulatedPc pc;
  pc.SetArtCells(piece.cells.data(), piece.cells.size());
  for (const auto& [seconds, key] : keys) pc.ScheduleKey(static_cast<uint64_t>(seconds * 1e9), key);
  ViewRun run;
  pc.AddObserver(&run);
  EXPECT_EQ(pc.RunProgram([&] { ShowArt(piece.block); }), 0) << pc.HostFault();
  return run;
}

struct PathCase {
  const char* name;
  int width, height;
  uint8_t flags;
  // The view's end: the page row at its top and the column at its left.
  int last_row, last_column;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class AutomaticPath : public testing::TestWithParam<PathCase> {};

// Fast (200 rows a second) so that the path ends soon: the view stands,
// then moves, every frame whole, to its end, where it stands until the key.
TEST_P(AutomaticPath, EveryFrameShowsOneWindowOfThePieceUpToThePathsEnd) {
  const PathCase& c = GetParam();
  const Piece piece = Numbered(c.width, c.height, 200, c.flags);
  const double end = 1.4 + AutoScrollFrames(piece.block) / 70.086 + 0.5;
  const ViewRun run = RunView(piece, {{end, kKeySpace}});
  ASSERT_EQ(run.first_fault, "");
  ASSERT_GT(run.frames.size(), static_cast<size_t>(PauseFrames));
  // The start: art row 1 at screen row 2, the empty row above it.
  EXPECT_TRUE(run.frames.front().top_row_empty);
  EXPECT_EQ(run.frames.front().row_key, 0);
  EXPECT_EQ(run.frames.front().column_key, 0);
  // The pause: the first 140 frames stand still.
  for (size_t i = 1; i < PauseFrames; ++i)
    ASSERT_EQ(run.frames[i].start, run.frames.front().start) << "frame " << i;
  // Smooth, with no jumps: at 200 rows a second (45 scan lines or dots a
  // frame) no frame is more than 3 rows or 6 columns from the one before,
  // and the view stands between rows or columns on the way.
  bool moved_between_rows = false;
  for (size_t i = 1; i < run.frames.size(); ++i) {
    const Seen& before = run.frames[i - 1];
    const Seen& now = run.frames[i];
    moved_between_rows |= now.preset > 0 || now.pan > 0;
    const int rows = Mod(now.row_key - before.row_key + 125, kRowCycle) - 125;
    const int columns = Mod(now.column_key - before.column_key + 60, kColumnCycle) - 60;
    ASSERT_LE(std::abs(rows), 3) << "frame " << i;
    ASSERT_LE(std::abs(columns), 6) << "frame " << i;
  }
  EXPECT_TRUE(moved_between_rows);
  const Seen& last = run.frames.back();
  EXPECT_EQ(last.preset, 0);
  EXPECT_EQ(last.pan, 0);
  EXPECT_EQ(last.row_key, Mod(c.last_row, kRowCycle));
  EXPECT_EQ(last.column_key, Mod(c.last_column, kColumnCycle));
  EXPECT_EQ(last.top_row_empty, c.last_row == 0);
  // The key: the same cells from page 0, with the registers as found.
  ASSERT_TRUE(run.after_view.has_value());
  EXPECT_EQ(run.after_view->start, 0);
  EXPECT_TRUE(run.after_view->cells == last.cells) << "the wave starts from the view";
}

INSTANTIATE_TEST_SUITE_P(Pieces, AutomaticPath,
                         testing::Values(
                             // Down only: taller than the text memory the view holds.
                             PathCase{"TallerThanTextMemory", 80, 400, 0, 400 - 24, 0},
                             // Down, right, up: two strips of 80.
                             PathCase{"TwoScreensWide", 160, 60, 0, 0, 80},
                             // Down, right, up, right, down, right (to the last 80 columns), up;
                             // columns held round the view, 8-dot cells.
                             PathCase{"WiderThanATextMemoryRow", 300, 50, ArtEightDot, 0, 220},
                             // Only right: as tall as the screen.
                             PathCase{"WideAndShort", 1000, 19, 0, 0, 920}),
                         [](const testing::TestParamInfo<PathCase>& param) {
                           return std::string(param.param.name);
                         });

// Keys move the view by whole rows and columns and stop the automatic
// scroll; any other key ends the wait with the view as it stands.
TEST(ViewByHand, NavigationKeysMoveTheViewAndStopTheScroll) {
  const Piece piece = Numbered(300, 500, 8);
  struct Step {
    double at;
    uint16_t key;
    int row, column;  // the view after it: page row at the top, left column
  };
  const Step steps[] = {
      {1.6, 0x5100, 24, 0},   // PgDn during the pause
      {1.8, 0x5000, 25, 0},   // Down
      {2.0, 0x4F00, 476, 0},  // End: the last 24 art rows at screen rows 2-25
      {2.2, 0x4DE0, 476, 8},  // Right, from the separate cursor keys
      {2.4, 0x4800, 475, 8},  // Up
      {2.6, 0x4B00, 475, 0},  // Left
      {2.8, 0x4700, 0, 0},    // Home
      {3.0, 0x4900, 0, 0},    // PgUp at the top
  };
  std::vector<std::pair<double, uint16_t>> keys;
  for (const Step& step : steps) keys.push_back({step.at, step.key});
  keys.push_back({6.0, kKeySpace});  // 3 s after the last: nothing moves on its own
  const ViewRun run = RunView(piece, keys);
  ASSERT_EQ(run.first_fault, "");
  // The positions, in order: each step's row and column appear as the view
  // goes, and after the last nothing moves.
  size_t next = 0;
  for (const Seen& seen : run.frames) {
    if (next < std::size(steps) && seen.row_key == Mod(steps[next].row, kRowCycle) &&
        seen.column_key == Mod(steps[next].column, kColumnCycle) && seen.preset == 0 &&
        seen.pan == 0)
      ++next;
  }
  EXPECT_EQ(next, std::size(steps)) << "the views after each key, in order";
  EXPECT_EQ(run.frames.back().start, run.frames[run.frames.size() - 60].start)
      << "no automatic scroll after a key";
  ASSERT_TRUE(run.after_view.has_value());
  EXPECT_TRUE(run.after_view->cells == run.frames.back().cells);
}

// A key while the view stands between rows and columns: it moves to the
// nearest whole row and column, and the wave starts from that.
TEST(ViewByHand, TheKeyPressStandsTheViewOnTheNearestWholeCell) {
  const Piece piece = Numbered(200, 300, 8);
  // 4.3 s: a second into the scroll after the pause, between rows.
  const ViewRun run = RunView(piece, {{4.3, kKeySpace}});
  ASSERT_EQ(run.first_fault, "");
  ASSERT_GE(run.frames.size(), 2u);
  const Seen& moving = run.frames[run.frames.size() - 2];
  const Seen& last = run.frames.back();
  EXPECT_GT(moving.preset, 0) << "the key came between two rows";
  EXPECT_EQ(last.preset, 0);
  EXPECT_EQ(last.pan, 0);
  const int nearest = moving.preset >= 8 ? 1 : 0;
  EXPECT_EQ(last.row_key, Mod(moving.row_key + nearest, kRowCycle));
  ASSERT_TRUE(run.after_view.has_value());
  EXPECT_TRUE(run.after_view->cells == last.cells);
}

}  // namespace
