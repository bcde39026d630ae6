// The view of art larger than the screen in a program --make-exe writes,
// run in DOSBox against the emulated PC running the same art: a piece
// taller than the view's text memory (its cells past 64 KiB too), one
// wider than the screen (an XBin with its own palette, font and iCE
// colours, 9-dot cells) and one wider than a text memory row (8-dot cells,
// generated). In one DOSBox session each, KEYSTATE takes the state at the
// program's first request for a key (the view's start), at a request
// part-way through the automatic scroll, and at its first request that
// waits (the scroll's end), then types the key; DUMPSTAT takes it before
// and after the program. The emulated PC takes its states at the same
// requests. Both machines must agree in every field at each moment; and
// what the screen shows, read from the start address, offset, preset row
// scan, pel panning and text window of the state, must be a window of the
// art: its top left at the start, its end of the path when the scroll has
// ended, anywhere part-way but between rows or columns there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/dump/machine_dump.h"
#include "host/show_art/art_show.h"
#include "machine/emulated/emulated_pc.h"
#include "presentation/art_show.h"
#include "presentation/data/art_block.h"
#include "tests/dos/dosbox_session.h"
#include "tests/dos/key_moments.h"
#include "tests/dos/screen_state_fields.h"
#include "tests/dos/state_compare.h"
#include "tests/show_art/art_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using namespace dos_test;

const uint8_t kEightDotClock = 0x01;  // sequencer clocking mode bit 0

// The generated piece: 300 x 30 cells in 8-dot cells, each cell naming its
// place: the character its column mod 95 (from the space on), the
// attribute its row and which 95 columns.
const int kWideColumns = 300;
const int kWideRows = 30;

std::vector<uint8_t> WideCells() {
  std::vector<uint8_t> cells;
  for (int row = 0; row < kWideRows; ++row) {
    for (int column = 0; column < kWideColumns; ++column) {
      cells.push_back(static_cast<uint8_t>(0x20 + column % 95));
      cells.push_back(static_cast<uint8_t>(row * 4 + column / 95));
    }
  }
  return cells;
}

struct ViewCase {
  const char* name;
  const char* file;  // under tests/data/text0wnz/; empty: the generated piece
  int columns;       // the art's size
  int rows;
  const char* scroll_speed;  // rows a second
  int mid_request;           // a request part-way through the automatic scroll
  bool mid_between_rows;     // there the view stands between rows, else between columns
  // Where the path ends: down the left 80 columns, right at the bottom, up
  // the next 80 and so on to the last column: the page row at the view's
  // top (0 the empty row above the art) and the art column at its left.
  int last_top;
  int last_left;
};

void PrintTo(const ViewCase& view, std::ostream* out) { *out << view.name; }

// Cell (page row, column) of the art as the view pages it: page row 0 is
// the empty row above art row 1; rows and columns outside the art are zero.
uint16_t PageCell(const std::vector<uint8_t>& cells, int columns, int rows, int row, int column) {
  if (row < 1 || row > rows || column < 0 || column >= columns) return 0;
  const size_t at = (static_cast<size_t>(row - 1) * columns + column) * 2;
  return static_cast<uint16_t>(cells[at] | cells[at + 1] << 8);
}

// What the screen of a state shows: rows of text memory twice the offset
// register's cells long from the start address; a 26th row when the preset
// row scan stands between rows, an 81st column when the pel panning stands
// between cells (9-dot cells: 8 is no shift, 0-7 shift 1-8 dots).
struct Screen {
  int rows = 25;
  int columns = 80;
  std::vector<uint16_t> cells;  // rows x columns, character | attribute << 8
  bool inside = true;           // every cell inside the text window
};

Screen ScreenOf(const std::vector<uint8_t>& state) {
  Screen screen;
  const size_t start = state[kStartAddressAt] << 8 | state[kStartAddressAt + 1];
  const size_t stride = state[kOffsetAt] * 2;
  const bool eight_dots = (state[kClockingModeAt] & kEightDotClock) != 0;
  const uint8_t panning = state[kPelPanningAt] & 15;
  int dots = panning & 7;
  if (!eight_dots) dots = panning >= 8 ? 0 : dots + 1;
  if ((state[kPresetRowScanAt] & 0x1F) != 0) screen.rows = 26;
  if (dots != 0) screen.columns = 81;
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      const size_t at = (start + row * stride + column) * 2;
      if (at + 1 >= kWindowSize) {
        screen.inside = false;
        screen.cells.push_back(0);
        continue;
      }
      screen.cells.push_back(
          static_cast<uint16_t>(state[kWindowAt + at] | state[kWindowAt + at + 1] << 8));
    }
  }
  return screen;
}

// True when the screen shows the art with page row `top` and column `left`
// at its top left.
bool ShowsArtAt(const Screen& screen, const std::vector<uint8_t>& cells, int columns, int rows,
                int top, int left) {
  for (int row = 0; row < screen.rows; ++row)
    for (int column = 0; column < screen.columns; ++column)
      if (screen.cells[row * screen.columns + column] !=
          PageCell(cells, columns, rows, top + row, left + column))
        return false;
  return true;
}

// The place the screen shows the art from, if it shows a window of it.
std::optional<std::pair<int, int>> ArtPlaceOf(const Screen& screen,
                                              const std::vector<uint8_t>& cells, int columns,
                                              int rows) {
  for (int top = 0; top + 24 <= rows; ++top)
    for (int left = 0; left + 80 <= columns; ++left)
      if (ShowsArtAt(screen, cells, columns, rows, top, left)) return std::make_pair(top, left);
  return std::nullopt;
}

std::string Place(const std::optional<std::pair<int, int>>& place) {
  if (!place) return "no window of the art";
  return "page row " + std::to_string(place->first) + ", column " + std::to_string(place->second);
}

struct EmulatedRun {
  std::vector<uint8_t> start;
  std::vector<std::vector<uint8_t>> moments;
  std::vector<uint8_t> end;
};

// The show on the emulated PC with the states at the moments, the key
// typed after the last, standard output on /dev/null (a device, as
// DOSBox's console).
EmulatedRun RunEmulated(const show_art::PreparedArt& prepared,
                        const std::vector<KeyMoment>& moments) {
  emu::EmulatedPc pc;
  pc.SetArtCells(prepared.cells.data(), prepared.cells.size());
  const int fd = open("/dev/null", O_WRONLY);
  pc.SetOutputDescriptor(fd);
  KeyMomentStates states(moments, true);
  pc.AddObserver(&states);
  EmulatedRun run;
  run.start = host::EncodeState3(pc);
  const ArtBlock& block = prepared.block;
  EXPECT_EQ(pc.RunProgram([&] { ShowArt(block); }), 0) << pc.HostFault();
  close(fd);
  run.moments = states.states();
  run.end = host::EncodeState3(pc);
  return run;
}

// `exe` in one DOSBox session: DUMPSTAT takes START.DAT, KEYSTATE the
// states at `moments`, then the program runs; its exit code is checked and
// DUMPSTAT takes END.DAT.
void RunInDosBox(const std::string& exe, const std::vector<KeyMoment>& moments,
                 DosBoxSession* dosbox) {
  dosbox->Put(exe, "ART.EXE");
  dosbox->Put(DUMPSTAT_EXE, "DUMPSTAT.EXE");
  dosbox->Put(KEYSTATE_EXE, "KEYSTATE.EXE");
  std::vector<std::string> batch = {"DUMPSTAT /3 START.DAT", KeyStateLine(moments, true), "ART"};
  for (const std::string& line : DosBoxSession::RecordExitCode("CODE.TXT")) batch.push_back(line);
  batch.push_back("DUMPSTAT /3 END.DAT");
  std::string error;
  ASSERT_TRUE(dosbox->Run(batch, &error)) << error;
  EXPECT_EQ(dosbox->ExitCode("CODE.TXT"), 0);
}

// The states of one art program's run in DOSBox and of the same art's on the
// emulated PC.
struct ViewRuns {
  std::vector<KeyMoment> moments;
  std::vector<uint8_t> start;  // DOSBox's, before the program
  EmulatedRun emulated;
};

// `exe` in DOSBox and `prepared` on the emulated PC, with states at the
// view's start, part-way (the `mid_request`th request for a key) and the
// automatic scroll's end; each DOSBox state held to the emulated PC's, and
// given to `check` with its name.
void RunBothAndCompareTheMoments(
    const std::string& exe, const show_art::PreparedArt& prepared, int mid_request, bool art_font,
    DosBoxSession* dosbox, ViewRuns* runs,
    const std::function<void(const std::vector<uint8_t>&, const char*)>& check = nullptr) {
  runs->moments = {{false, 1, "FIRST.DAT"}, {false, mid_request, "MID.DAT"}, {true, 1, "LAST.DAT"}};
  RunInDosBox(exe, runs->moments, dosbox);
  if (testing::Test::HasFatalFailure()) return;
  runs->start = dosbox->Read("START.DAT");
  ASSERT_EQ(runs->start.size(), kState3Size);

  runs->emulated = RunEmulated(prepared, runs->moments);
  const char* names[] = {"the view's start", "part-way", "the automatic scroll's end"};
  for (size_t i = 0; i < runs->moments.size(); ++i) {
    const std::vector<uint8_t> state = dosbox->Read(runs->moments[i].file);
    ASSERT_EQ(state.size(), kState3Size) << names[i] << ": KEYSTATE took no state";
    if (check) check(state, names[i]);
    ExpectSameState(state, runs->emulated.moments[i], runs->start, runs->emulated.start, art_font,
                    false, names[i]);
  }
}

class ArtViewInDosBox : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ArtViewInDosBox, ScrollsAsOnTheEmulatedPcShowingTheArt) {
  const ViewCase& view = GetParam();
  const testing_support::TempDir dir;
  std::string path;
  if (view.file[0] != 0) {
    path = std::string(VIEW_ART_DIR) + "/" + view.file;
  } else {
    std::vector<uint8_t> bytes = WideCells();
    const std::vector<uint8_t> sauce =
        art_fixture::Sauce(5, kWideColumns / 2, 0, 0, art_fixture::kEightDots);
    bytes.insert(bytes.end(), sauce.begin(), sauce.end());
    path = dir.File("wide.bin");
    testing_support::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  }
  const testing_support::ProgramRun made =
      testing_support::RunProgram({ANSILOADER_BINARY, "--make-exe=" + dir.File("ART.EXE"),
                                   std::string("--scroll-speed=") + view.scroll_speed, path});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  show_art::ArtRequest request;
  request.file = path;
  request.scroll_speed = std::stod(view.scroll_speed);
  show_art::PreparedArt prepared;
  std::string error;
  ASSERT_TRUE(show_art::PrepareArt(request, &prepared, &error)) << error;
  const ArtBlock& block = prepared.block;
  ASSERT_EQ(block.Columns, view.columns);
  ASSERT_EQ(block.Rows, view.rows);
  if (view.file[0] == 0) {
    ASSERT_EQ(prepared.cells, WideCells()) << "the generated piece as read";
  }
  const bool art_font = (block.Flags & ArtFont) != 0;

  DosBoxSession dosbox;
  ViewRuns runs;
  RunBothAndCompareTheMoments(dir.File("ART.EXE"), prepared, view.mid_request, art_font, &dosbox,
                              &runs);
  if (HasFatalFailure()) return;
  const std::vector<KeyMoment>& moments = runs.moments;
  ExpectSameState(dosbox.Read("END.DAT"), runs.emulated.end, runs.start, runs.emulated.start,
                  art_font, true, "the end");

  // What DOSBox's screen shows at each moment, against the art.
  const auto screen_at = [&](size_t moment) { return ScreenOf(dosbox.Read(moments[moment].file)); };
  const Screen first = screen_at(0);
  EXPECT_TRUE(first.inside);
  EXPECT_TRUE(first.rows == 25 && first.columns == 80) << "the start stands on whole cells";
  EXPECT_TRUE(ShowsArtAt(first, prepared.cells, view.columns, view.rows, 0, 0))
      << "the start shows " << Place(ArtPlaceOf(first, prepared.cells, view.columns, view.rows));

  const Screen mid = screen_at(1);
  EXPECT_TRUE(mid.inside);
  if (view.mid_between_rows) {
    EXPECT_EQ(mid.rows, 26) << "part-way the view stands between rows";
  } else {
    EXPECT_EQ(mid.columns, 81) << "part-way the view stands between columns";
  }
  const auto mid_place = ArtPlaceOf(mid, prepared.cells, view.columns, view.rows);
  EXPECT_TRUE(mid_place.has_value()) << "part-way the screen shows no window of the art";
  if (mid_place) {
    EXPECT_NE(*mid_place, std::make_pair(0, 0)) << "part-way the view has moved";
    EXPECT_NE(*mid_place, std::make_pair(view.last_top, view.last_left))
        << "part-way the view is not at its end";
  }

  const Screen last = screen_at(2);
  EXPECT_TRUE(last.inside);
  EXPECT_TRUE(last.rows == 25 && last.columns == 80) << "the end of the path stands on whole cells";
  EXPECT_TRUE(
      ShowsArtAt(last, prepared.cells, view.columns, view.rows, view.last_top, view.last_left))
      << "the scroll's end shows "
      << Place(ArtPlaceOf(last, prepared.cells, view.columns, view.rows));

  // At the end the registers as found and the view's memory cleared.
  const std::vector<uint8_t> end = dosbox.Read("END.DAT");
  ASSERT_EQ(end.size(), kState3Size);
  EXPECT_EQ(Difference(end, runs.start, kStartAddressAt, kWindowAt - kStartAddressAt), "")
      << "start address, preset row scan and offset as found";
  EXPECT_EQ(end[kPelPanningAt], runs.start[kPelPanningAt]) << "pel panning as found";
  EXPECT_EQ(Difference(end, std::vector<uint8_t>(kState3Size, 0), kWindowAt + kPageSize,
                       32000 - kPageSize),
            "")
      << "the view's text memory cleared";
}

INSTANTIATE_TEST_SUITE_P(LargerThanTheScreen, ArtViewInDosBox,
                         ::testing::Values(ViewCase{"TallerThanTheViewsMemory", "zv-fonthow2.ans",
                                                    80, 483, "400", 200, true, 459, 0},
                                           ViewCase{"WiderThanTheScreen", "xz-neuromancer.xb", 170,
                                                    57, "100", 180, false, 33, 90},
                                           ViewCase{"WiderThanATextMemoryRow", "", kWideColumns,
                                                    kWideRows, "200", 170, false, 0, 220}),
                         [](const ::testing::TestParamInfo<ViewCase>& param) {
                           return std::string(param.param.name);
                         });

// ALSTATE3 as the emulated PC writes it: ALSTATE2's fields, then the CRTC's
// start address high and low, preset row scan and offset, then the whole
// text window, each where DUMPSTAT /3 puts it.
TEST(State3Layout, PutsTheViewsRegistersAndTheTextWindowAfterAlstate2) {
  emu::EmulatedPc pc;
  pc.SetCrtcRegister(0x0C, 0x12);
  pc.SetCrtcRegister(0x0D, 0x34);
  pc.SetCrtcRegister(0x08, 0x05);
  pc.SetCrtcRegister(0x13, 0x56);
  pc.SetColourTextByte(4000, 0xA1);
  pc.SetColourTextByte(0x7FFF, 0xB2);
  const std::vector<uint8_t> state2 = host::EncodeState2(pc);
  const std::vector<uint8_t> state3 = host::EncodeState3(pc);
  ASSERT_EQ(state3.size(), kState3Size);
  ASSERT_EQ(host::kState3Size, kState3Size);
  EXPECT_EQ(std::string(state3.begin(), state3.begin() + 8), "ALSTATE3");
  EXPECT_TRUE(std::equal(state2.begin() + 8, state2.end(), state3.begin() + 8));
  EXPECT_EQ(std::vector<uint8_t>(state3.begin() + kStartAddressAt, state3.begin() + kWindowAt),
            (std::vector<uint8_t>{0x12, 0x34, 0x05, 0x56}));
  EXPECT_EQ(state3[kWindowAt], state3[kPageAt]);
  EXPECT_EQ(state3[kWindowAt + 4000], 0xA1);
  EXPECT_EQ(state3[kWindowAt + 0x7FFF], 0xB2);
}

// An XBin of 100 x 70 cells with a font of 512 glyphs of 8 lines: in
// DOSBox the rows are 8 lines high at the view's start, part-way and at the
// scroll's end, every field as on the emulated PC, and 16 lines at the end.
std::vector<uint8_t> EightLineXBin(int columns, int rows) {
  std::vector<uint8_t> out = {'X', 'B', 'I', 'N', 0x1A};
  for (int v : {columns, rows}) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  out.push_back(8);
  out.push_back(0x12);  // a font of 512 characters
  for (int glyph = 0; glyph < 512; ++glyph)
    for (int line = 0; line < 8; ++line)
      out.push_back(static_cast<uint8_t>(glyph * 7 + line * 29 + 1 + (glyph >> 8) * 0x55));
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      out.push_back(static_cast<uint8_t>(row * 13 + column));
      out.push_back(column % 2 ? 0x1F : 0x17);
    }
  return out;
}

TEST(ArtFontInDosBox, RowsOfTheFontsHeightAsOnTheEmulatedPc) {
  const testing_support::TempDir dir;
  const std::string path = dir.File("eight.xb");
  const std::vector<uint8_t> bytes = EightLineXBin(100, 70);
  testing_support::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  const testing_support::ProgramRun made = testing_support::RunProgram(
      {ANSILOADER_BINARY, "--make-exe=" + dir.File("ART.EXE"), "--scroll-speed=200", path});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  show_art::ArtRequest request;
  request.file = path;
  request.scroll_speed = 200;
  show_art::PreparedArt prepared;
  std::string error;
  ASSERT_TRUE(show_art::PrepareArt(request, &prepared, &error)) << error;

  DosBoxSession dosbox;
  ViewRuns runs;
  RunBothAndCompareTheMoments(dir.File("ART.EXE"), prepared, 60, true, &dosbox, &runs,
                              [](const std::vector<uint8_t>& state, const char* name) {
                                EXPECT_EQ(state[kRegister9At] & 0x1F, 7)
                                    << name << ": rows of 8 lines";
                              });
  if (HasFatalFailure()) return;
  const std::vector<uint8_t> end = dosbox.Read("END.DAT");
  ASSERT_EQ(end.size(), kState3Size);
  EXPECT_EQ(end[kRegister9At] & 0x1F, 15) << "16-line rows at the end";
  ExpectSameState(end, runs.emulated.end, runs.start, runs.emulated.start, true, true, "the end");
}

}  // namespace
