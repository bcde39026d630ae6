// Pieces larger than the screen, shown by ansiloader and rendered whole by
// ansilove (one picture of the entire piece): screenshots at moments of the
// show against the part of ansilove's picture the screen must show then,
// dot for dot. The moments: the entrance at 2, 3 and 11 scan lines a row
// (each text row shows its glyphs' top lines), the start of the key wait
// (rows 2-25 are art rows 1-24), the view caught between rows and between
// columns while it scrolls and pans, the end of its path, and the frames
// after a key (the view at the nearest whole cell, then page 0).
//
// Where the view stands is worked out here from the show's rules, not
// asked of the program: after the entrance the view stands still, then is
// floor(n * step / 256) scan lines or dots along its path in the n-th frame
// of the scroll (step = round(speed * 16 * 256 / 70.0863)): down the first
// 80 columns, right by 80 at the bottom, up the next 80 and so on. From the
// machine come only the frames' times and the entrance's frames (a dump of
// a short run) and the frame the scroll starts in: the one start, about 2 s
// after the entrance, that explains every screenshot of the moving view.
//
// The two programs' fonts draw some characters differently (the VGA's font
// is console-data's default8x16, ansilove has its own). Where ansilove's
// picture shows one of those, the cell is expected as the VGA's font draws
// the character in the same two colours; every other dot must be identical.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/render/image.h"
#include "machine/emulated/rom_fonts.h"
#include "tests/show_art/art_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/png_file.h"
#include "tests/support/program_run.h"

namespace {

constexpr char kAnsilove[] = "/usr/bin/ansilove";
// The font the emulated BIOS loads (the set-up installs console-data).
constexpr char kVgaFontFile[] = "/usr/share/consolefonts/default8x16.psf.gz";
constexpr char kData[] = WHOLE_PIECE_DATA;

constexpr int kLines = 16;         // scan lines of a text row
constexpr int kScreenLines = 400;  // mode 3
constexpr int kViewColumns = 80;
constexpr double kRefreshHz = 70.0863;
constexpr int kPauseFrames = 140;  // the view stands 2 s before it moves
constexpr double kDefaultSpeed = 8;

// ---------------------------------------------------------------------------
// Fonts

// A glyph as a cell shows it: 16 lines of `width` dots, the leftmost dot
// in bit width - 1.
using Glyph = std::array<uint16_t, kLines>;
using Font = std::array<Glyph, 256>;

bool IsLineGraphic(int code) { return code >= 0xC0 && code <= 0xDF; }

// The VGA's font in cells of `width` dots: the 9th column repeats the 8th
// for the line graphics 0xC0-0xDF and is background for the rest. Art in
// 8-dot cells is shown in the ROM's plain 8 x 16 table instead (the show
// gives it to such art; tests/show_art/rom_font_test.cpp checks the table).
std::optional<Font> VgaFont(int width) {
  if (width == 8) {
    Font font{};
    for (int code = 0; code < 256; ++code)
      for (int line = 0; line < kLines; ++line) font[code][line] = emu::RomFont8x16[code][line];
    return font;
  }
  gzFile file = gzopen(kVgaFontFile, "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<uint8_t> bytes(4 + 256 * kLines);
  const int got = gzread(file, bytes.data(), static_cast<unsigned>(bytes.size()));
  gzclose(file);
  // PSF1: 36h 04h, mode, lines per glyph, then the glyphs.
  if (got != static_cast<int>(bytes.size()) || bytes[0] != 0x36 || bytes[1] != 0x04 ||
      bytes[3] != kLines)
    return std::nullopt;
  Font font{};
  for (int code = 0; code < 256; ++code) {
    for (int line = 0; line < kLines; ++line) {
      const uint16_t dots = bytes[4 + code * kLines + line];
      font[code][line] =
          width == 9 ? static_cast<uint16_t>(dots << 1 | (IsLineGraphic(code) ? dots & 1 : 0))
                     : dots;
    }
  }
  return font;
}

const uint8_t* Dot(const render::Image& image, int x, int y) {
  return &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
}

bool Same(const uint8_t* a, const uint8_t* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// ansilove's font, read back from its picture of every character in white
// on black.
std::optional<Font> AnsiloveFont(int width, const testing_support::TempDir& dir) {
  std::string sheet(4 * 80 * 2, '\0');
  for (int code = 0; code < 256; ++code) {
    sheet[code * 2] = static_cast<char>(code);
    sheet[code * 2 + 1] = 0x0F;
  }
  const std::string bin = dir.File("sheet.bin");
  const std::string png = dir.File("sheet.png");
  testing_support::WriteFile(bin, sheet);
  const testing_support::ProgramRun run = testing_support::RunProgram(
      {kAnsilove, "-q", "-t", "bin", "-c", "80", "-b", std::to_string(width), "-o", png, bin});
  if (run.exit_code != 0) return std::nullopt;
  const render::Image image = testing_support::ReadPng(png);
  if (image.width != 80 * width || image.height != 4 * kLines) return std::nullopt;
  Font font{};
  for (int code = 0; code < 256; ++code) {
    for (int line = 0; line < kLines; ++line) {
      uint16_t dots = 0;
      for (int x = 0; x < width; ++x) {
        const uint8_t* dot = Dot(image, code % 80 * width + x, code / 80 * kLines + line);
        if (dot[0] != 0 || dot[1] != 0 || dot[2] != 0)
          dots |= static_cast<uint16_t>(1 << (width - 1 - x));
      }
      font[code][line] = dots;
    }
  }
  return font;
}

// ---------------------------------------------------------------------------
// ansilove's picture of the whole piece

using CellPicture = std::vector<uint8_t>;  // 16 lines of cell_width RGB dots

struct Reference {
  render::Image image;
  int cell_width = 9;
  int columns = 0;
  int rows = 0;
  // For each cell that may show a character the fonts draw differently, the
  // pictures ours may show there (at most 31); -1 for the others.
  std::vector<int> redrawn_index;
  std::vector<std::vector<CellPicture>> redrawn;
  int characters_redrawn = 0;  // how many characters the fonts draw differently
};

std::string GlyphKey(const Glyph& glyph) {
  return std::string(reinterpret_cast<const char*>(glyph.data()), sizeof(Glyph));
}

// The cells of `reference` that show, in ansilove's font, one of the
// characters the two fonts draw differently, with the VGA's glyph for each
// character (and colours) ansilove's dots may stand for.
void FindRedrawnCells(const Font& theirs, const Font& vga, Reference* reference) {
  const int width = reference->cell_width;
  std::unordered_map<std::string, std::vector<int>> codes_of_glyph;
  std::set<int> differing;
  for (int code = 0; code < 256; ++code) {
    codes_of_glyph[GlyphKey(theirs[code])].push_back(code);
    if (theirs[code] != vga[code]) differing.insert(code);
  }
  reference->characters_redrawn = static_cast<int>(differing.size());
  const render::Image& image = reference->image;
  reference->redrawn_index.assign(static_cast<size_t>(reference->rows) * reference->columns, -1);
  for (int row = 0; row < reference->rows; ++row) {
    for (int column = 0; column < reference->columns; ++column) {
      // The cell's colours: a glyph has two at most.
      std::vector<std::array<uint8_t, 3>> colours;
      bool more = false;
      for (int y = 0; y < kLines && !more; ++y)
        for (int x = 0; x < width && !more; ++x) {
          const uint8_t* dot = Dot(image, column * width + x, row * kLines + y);
          const std::array<uint8_t, 3> colour{dot[0], dot[1], dot[2]};
          if (std::find(colours.begin(), colours.end(), colour) == colours.end()) {
            if (colours.size() == 2) more = true;
            colours.push_back(colour);
          }
        }
      if (more || colours.size() != 2) continue;
      // Each character whose glyph, in one colour on the other, gives the cell.
      std::vector<CellPicture> pictures;
      bool any_differing = false;
      for (int fore = 0; fore < 2; ++fore) {
        Glyph glyph{};
        for (int y = 0; y < kLines; ++y)
          for (int x = 0; x < width; ++x)
            if (Same(Dot(image, column * width + x, row * kLines + y), colours[fore].data()))
              glyph[y] |= static_cast<uint16_t>(1 << (width - 1 - x));
        const auto found = codes_of_glyph.find(GlyphKey(glyph));
        if (found == codes_of_glyph.end()) continue;
        for (int code : found->second) {
          any_differing = any_differing || differing.count(code) > 0;
          CellPicture picture(static_cast<size_t>(kLines) * width * 3);
          for (int y = 0; y < kLines; ++y)
            for (int x = 0; x < width; ++x) {
              const bool lit = (vga[code][y] >> (width - 1 - x)) & 1;
              const std::array<uint8_t, 3>& colour = colours[lit ? fore : 1 - fore];
              std::copy(colour.begin(), colour.end(), &picture[(y * width + x) * 3]);
            }
          if (std::find(pictures.begin(), pictures.end(), picture) == pictures.end())
            pictures.push_back(picture);
        }
      }
      if (!any_differing) continue;
      if (pictures.size() > 31) pictures.resize(31);  // bit 31 marks a cell seen
      reference->redrawn_index[static_cast<size_t>(row) * reference->columns + column] =
          static_cast<int>(reference->redrawn.size());
      reference->redrawn.push_back(std::move(pictures));
    }
  }
}

// ---------------------------------------------------------------------------
// A screenshot against the reference

// Where the screen's dots come from: screen line y shows page line
// line_of[y] (page row 0 is the empty row above art row 1: page line 16 is
// the top of art row 1), screen dot x shows page dot x + dot.
struct Placement {
  std::vector<int> line_of;
  int dot = 0;
};

Placement ViewAt(int line, int dot) {
  Placement placement;
  for (int y = 0; y < kScreenLines; ++y) placement.line_of.push_back(line + y);
  placement.dot = dot;
  return placement;
}

// The entrance at character height `height`: text row k is page row
// first_row + k, showing its top `height` scan lines, from page dot `dot`.
Placement EntranceAt(int height, int first_row, int dot) {
  Placement placement;
  for (int y = 0; y < kScreenLines; ++y)
    placement.line_of.push_back((first_row + y / height) * kLines + y % height);
  placement.dot = dot;
  return placement;
}

struct Differences {
  long dots = 0;       // dots unlike ansilove's (outside redrawn cells)
  int cells = 0;       // redrawn cells like none of their pictures
  int first_row = -1;  // the first cell that differs: art row (0 above the art), 0-based column
  int first_column = -1;
  bool None() const { return dots == 0 && cells == 0; }
};

// Compares `ours` with what the reference shows through `placement`; the
// page rows outside the art are zero cells, black. With `any`, stops at the
// first difference.
Differences Compare(const render::Image& ours, const Reference& reference,
                    const Placement& placement, bool any) {
  static const uint8_t kBlack[3] = {0, 0, 0};
  const int width = reference.cell_width;
  Differences d;
  auto note = [&](int page_row, int column) {
    if (d.first_row < 0) {
      d.first_row = page_row;
      d.first_column = column;
    }
  };
  std::vector<uint32_t> viable(reference.redrawn.size(), ~0u);
  std::vector<std::pair<int, int>> touched;  // redrawn cell, its place in the page
  for (int y = 0; y < ours.height; ++y) {
    const int line = placement.line_of[y];
    const int page_row = line / kLines;
    const bool outside = page_row == 0 || page_row > reference.rows;
    for (int x = 0; x < ours.width; ++x) {
      const uint8_t* a = Dot(ours, x, y);
      const int page_dot = x + placement.dot;
      const int column = page_dot / width;
      if (outside) {
        if (!Same(a, kBlack)) {
          ++d.dots;
          note(page_row, column);
        }
      } else {
        const int art_line = line - kLines;
        const size_t cell = static_cast<size_t>(page_row - 1) * reference.columns + column;
        const int index = reference.redrawn_index[cell];
        if (index < 0) {
          if (!Same(a, Dot(reference.image, page_dot, art_line))) {
            ++d.dots;
            note(page_row, column);
          }
        } else {
          if (viable[index] == ~0u) touched.push_back({index, page_row * 65536 + column});
          const std::vector<CellPicture>& pictures = reference.redrawn[index];
          const size_t at = static_cast<size_t>(art_line % kLines * width + page_dot % width) * 3;
          uint32_t still = 0;
          for (size_t i = 0; i < pictures.size(); ++i)
            if (((viable[index] >> i) & 1) && Same(a, &pictures[i][at])) still |= 1u << i;
          viable[index] = still | (1u << 31);  // bit 31: touched
        }
      }
      if (any && d.dots > 0) return d;
    }
  }
  for (const auto& [index, place] : touched) {
    if ((viable[index] & ~(1u << 31)) == 0) {
      ++d.cells;
      note(place / 65536, place % 65536);
    }
  }
  return d;
}

std::string Explain(const Differences& d) {
  std::ostringstream out;
  out << d.dots << " dots differ and " << d.cells
      << " cells of characters the fonts draw differently show neither glyph; the first in art "
         "row "
      << d.first_row << " (0: the empty row above), column " << d.first_column + 1;
  return out.str();
}

// ---------------------------------------------------------------------------
// The view's automatic path, from its rules

struct Position {
  int line = 0;  // page line at the screen's top
  int dot = 0;   // page dot at the screen's left
  bool operator==(const Position&) const = default;
};

struct Path {
  Position first;     // where the view starts
  int last_line = 0;  // (rows - 24) * 16
  int last_dot = 0;   // (columns - 80) * cell width
  int pan = 0;        // 80 columns' dots

  // The view `distance` lines and dots along the path from its start: down,
  // right by `pan` (less at the art's right), up, right, ... to the art's
  // last column.
  Position At(long distance, long* length = nullptr) const {
    Position p = first;
    bool down = true;
    long walked = 0;
    for (;;) {
      const long sweep = down ? last_line - p.line : p.line;
      const long move = std::min(distance - walked, sweep);
      p.line += static_cast<int>(down ? move : -move);
      walked += move;
      if (move < sweep) break;
      if (p.dot >= last_dot) break;
      const long pan_length = std::min<long>(pan, last_dot - p.dot);
      const long slide = std::min(distance - walked, pan_length);
      p.dot += static_cast<int>(slide);
      walked += slide;
      if (slide < pan_length) break;
      down = !down;
    }
    if (length) *length = walked;
    return p;
  }
  long Length() const {
    long length = 0;
    At(1L << 40, &length);
    return length;
  }
};

std::string Decimal(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

int StepOf(double speed) {
  return static_cast<int>(std::lround(speed * kLines * 256 / kRefreshHz));
}

// Where the view stands in frame `frame` when the scroll's n-th frame is
// start + n.
Position Model(const Path& path, int step, int start, int frame) {
  const long frames = std::max(0, frame - start);
  return path.At(frames * step / 256);
}

bool BetweenCells(const Position& p, int width) {
  return p.line % kLines != 0 || p.dot % width != 0;
}

// The nearest whole cell (halves either way).
std::vector<Position> Snapped(const Position& p, int width) {
  std::vector<Position> out;
  for (int line : {p.line / kLines * kLines, (p.line + kLines - 1) / kLines * kLines})
    for (int dot : {p.dot / width * width, (p.dot + width - 1) / width * width}) {
      if (2 * std::abs(line - p.line) > kLines || 2 * std::abs(dot - p.dot) > width) continue;
      const Position q{line, dot};
      if (std::find(out.begin(), out.end(), q) == out.end()) out.push_back(q);
    }
  return out;
}

std::string Describe(const Position& p, int width) {
  std::ostringstream out;
  out << "page row " << p.line / kLines << " + " << p.line % kLines << " lines, column "
      << p.dot / width + 1 << " + " << p.dot % width << " dots";
  return out.str();
}

// ---------------------------------------------------------------------------
// The program's runs

struct Frame {
  uint32_t time_us = 0;
  uint8_t max_scan_line = 0;
  size_t page_hash = 0;  // text memory bytes 0-3999
};

std::vector<Frame> ReadFrames(const std::string& path) {
  constexpr size_t kRecord = 4 + 1 + 4 + 192 + 4000;
  const std::string bytes = testing_support::ReadFile(path);
  std::vector<Frame> frames;
  if (bytes.compare(0, 8, "ALFRAME1") != 0) return frames;
  for (size_t at = 8; at + kRecord <= bytes.size(); at += kRecord) {
    Frame frame;
    std::memcpy(&frame.time_us, &bytes[at], 4);
    frame.max_scan_line = static_cast<uint8_t>(bytes[at + 4]);
    frame.page_hash = std::hash<std::string_view>{}(std::string_view(&bytes[at + 201], 4000));
    frames.push_back(frame);
  }
  return frames;
}

// The first frame after `from` whose page 0 differs from the frame before:
// the view's rows copied there after the key.
int PageChange(const std::vector<Frame>& frames, int from) {
  for (int k = std::max(from, 1); k < static_cast<int>(frames.size()); ++k)
    if (frames[k].page_hash != frames[k - 1].page_hash) return k;
  return -1;
}

// ---------------------------------------------------------------------------
// The cases

// Art the test writes: cells of every character and attribute in a
// pattern that repeats nowhere, iCE colours.
enum Generated {
  kFile,        // none: the piece is a file
  kBinaryText,  // 9-dot cells, the width in its SAUCE record
  kXBin,        // compressed, no font or palette of its own
};

// The piece and how ansilove draws it.
struct Piece {
  const char* name;
  const char* file;  // under tests/data/text0wnz
  Generated generated;
  int columns, rows;     // of generated art
  const char* ansilove;  // ansilove's options for it, separated by spaces
  int cell_width;
  bool vga_font;  // drawn in the VGA's font (not one of its own)
};

// How the view is shown moving.
struct Moves {
  double speed;  // --scroll-speed, rows a second; 0 for none (8)
  // Shares of the path where the view is caught on its way, up to the
  // first 0.
  double moving[8];
  // --rows and --columns, the first art row and column in view; 0 for
  // neither.
  int first_row, first_column;
  // The third run's key: where it comes, as a share of the path, and
  // whether the view then stands past the middle of its cell.
  double key_share;
  bool key_rounds_up;
};

struct Case {
  Piece piece;
  Moves moves;
};

std::string GeneratedArt(const Case& c) {
  art_fixture::Art art;
  art.width = c.piece.columns;
  art.height = c.piece.rows;
  art.ice = true;
  for (int row = 0; row < c.piece.rows; ++row)
    for (int column = 0; column < c.piece.columns; ++column) {
      uint32_t h =
          static_cast<uint32_t>(row) * 0x9E3779B1u ^ static_cast<uint32_t>(column) * 0x85EBCA77u;
      h ^= h >> 15;
      h *= 0x2C1B3C6Du;
      h ^= h >> 12;
      art.cells.push_back(static_cast<uint8_t>(h));
      art.cells.push_back(static_cast<uint8_t>(h >> 8));
    }
  std::vector<uint8_t> bytes;
  if (c.piece.generated == kXBin) {
    std::array<int, 4> runs{};
    bytes = art_fixture::XBin(art, &runs);
  } else {
    bytes = art_fixture::Bin(art);
    const std::vector<uint8_t> sauce =
        art_fixture::Sauce(5, static_cast<uint8_t>(c.piece.columns / 2), 0, 0,
                           art_fixture::kNonBlink | art_fixture::kNineDots);
    bytes.insert(bytes.end(), sauce.begin(), sauce.end());
  }
  return std::string(bytes.begin(), bytes.end());
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.piece.name; }

class WholePiece : public testing::TestWithParam<Case> {
 protected:
  testing_support::TempDir dir_;
};

const Case kCases[] = {
    // 80 x 404 cells of ANSI in 8-dot cells: taller than text memory holds
    // (the view keeps a window of rows round it), caught moving at rows 20
    // to 300.
    {{"TallAnsi", "LDA-ANSIACADEMY.ANS", kFile, 0, 0, "-b 8", 8, true},
     {30, {0.05, 0.3, 0.55, 0.8}, 0, 0, 0.45, true}},
    // 170 x 57 cells of XBin with its own font and palette, at the default
    // speed: down, right by 80 columns, up, right by the last 10, down.
    {{"WideXBin", "xz-neuromancer.xb", kFile, 0, 0, "", 8, false},
     {0, {0.1, 0.3, 0.45, 0.6, 0.75, 0.95}, 0, 0, 0.6, false}},
    // 400 x 40 cells in 9-dot cells (the pel panning's 9th dot), wider than
    // a row of text memory (268 cells): held as a ring of columns. Faster,
    // from art row 5 and column 100: three pans, the last one short.
    {{"WiderThanTextMemory", nullptr, kBinaryText, 400, 40, "-t bin -c 400 -b 9 -i", 9, true},
     {20, {0.04, 0.15, 0.26, 0.4, 0.65, 0.97}, 5, 100, 0.3, true}},
    // 161 x 30 cells: an odd width (text memory rows of 162 cells), the
    // last pan a single column; slower than the default.
    {{"OddWidthXBin", nullptr, kXBin, 161, 30, "", 8, true},
     {5, {0.15, 0.5, 0.8, 0.892}, 0, 0, 0.35, true}},
};

// The entrance's character heights screenshots are taken at.
constexpr int kEntranceHeights[] = {2, 3, 11};

struct Shot {
  int frame;
  std::string png;
};

// Runs the show on the piece with the screenshots (and the frames' dump
// when `frames`), square pixels.
bool RunWithShots(const std::string& art, const std::vector<std::string>& options,
                  const std::vector<Shot>& shots, const std::function<std::string(int)>& moment,
                  std::vector<Frame>* frames, std::map<int, render::Image>* pictures, int width,
                  std::string* err = nullptr) {
  const std::string dump = shots.front().png + ".frames";
  std::vector<std::string> argv = {ANSILOADER_BINARY, "--display=none", "--square-pixels"};
  argv.insert(argv.end(), options.begin(), options.end());
  if (frames) argv.push_back("--dump-frames=" + dump);
  for (const Shot& shot : shots)
    argv.push_back("--screenshot=" + moment(shot.frame) + ":" + shot.png);
  argv.push_back(art);
  const testing_support::ProgramRun run = testing_support::RunProgram(argv);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  if (run.exit_code != 0) return false;
  if (err) *err = run.err;
  if (frames) *frames = ReadFrames(dump);
  for (const Shot& shot : shots) {
    render::Image& picture = (*pictures)[shot.frame];
    picture = testing_support::ReadPng(shot.png);
    EXPECT_EQ(picture.width, kViewColumns * width) << shot.png;
    EXPECT_EQ(picture.height, kScreenLines) << shot.png;
    if (picture.width != kViewColumns * width || picture.height != kScreenLines) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------

TEST_P(WholePiece, ScreenshotsMatchAnsilove) {
  const Case& c = GetParam();
  ASSERT_EQ(access(kAnsilove, X_OK), 0) << kAnsilove << " is missing; the set-up installs ansilove";
  std::string art;
  if (c.piece.generated == kFile) {
    art = std::string(kData) + c.piece.file;
    ASSERT_TRUE(testing_support::FileExists(art)) << art;
  } else {
    art = dir_.File(c.piece.generated == kXBin ? "generated.xb" : "generated.bin");
    testing_support::WriteFile(art, GeneratedArt(c));
  }
  const int width = c.piece.cell_width;

  // ansilove's picture of the whole piece.
  Reference reference;
  reference.cell_width = width;
  {
    const std::string png = dir_.File("ansilove.png");
    std::vector<std::string> argv = {kAnsilove, "-q"};
    std::istringstream options(c.piece.ansilove);
    for (std::string option; options >> option;) argv.push_back(option);
    argv.insert(argv.end(), {"-o", png, art});
    const testing_support::ProgramRun run = testing_support::RunProgram(argv);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    reference.image = testing_support::ReadPng(png);
    ASSERT_EQ(reference.image.width % width, 0);
    ASSERT_EQ(reference.image.height % kLines, 0);
    reference.columns = reference.image.width / width;
    reference.rows = reference.image.height / kLines;
  }
  if (c.piece.vga_font) {
    const std::optional<Font> vga = VgaFont(width);
    ASSERT_TRUE(vga) << kVgaFontFile
                     << ": no PSF1 font of 16 lines; the set-up installs console-data";
    const std::optional<Font> theirs = AnsiloveFont(width, dir_);
    ASSERT_TRUE(theirs) << "ansilove's picture of its characters";
    FindRedrawnCells(*theirs, *vga, &reference);
  } else {
    reference.redrawn_index.assign(static_cast<size_t>(reference.rows) * reference.columns, -1);
  }
  ASSERT_GT(reference.rows, 24);
  ASSERT_GE(reference.columns, kViewColumns);

  const double rows_per_second = c.moves.speed > 0 ? c.moves.speed : kDefaultSpeed;
  const int step = StepOf(rows_per_second);
  std::vector<std::string> view_options;  // --scroll-speed, --rows, --columns when given
  if (c.moves.speed > 0) view_options.push_back("--scroll-speed=" + Decimal(c.moves.speed, 0));
  if (c.moves.first_row > 0) view_options.push_back("--rows=" + std::to_string(c.moves.first_row));
  if (c.moves.first_column > 0)
    view_options.push_back("--columns=" + std::to_string(c.moves.first_column));
  // Page row FIRST - 1 at the top: art row FIRST on screen row 2.
  const int first_row = std::max(0, c.moves.first_row - 1);
  const int first_column = std::max(0, c.moves.first_column - 1);
  const Path path{{first_row * kLines, first_column * width},
                  (reference.rows - 24) * kLines,
                  (reference.columns - kViewColumns) * width,
                  kViewColumns * width};
  const long length = path.Length();
  const double length_dots = static_cast<double>(length);

  // A short first run: the frames' times and the entrance.
  std::vector<Frame> probe;
  {
    const std::string dump = dir_.File("probe.frames");
    std::vector<std::string> argv = {ANSILOADER_BINARY, "--display=none", "--key-at=3",
                                     "--dump-frames=" + dump};
    argv.insert(argv.end(), view_options.begin(), view_options.end());
    argv.push_back(art);
    const testing_support::ProgramRun run = testing_support::RunProgram(argv);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The program reads the piece as ansilove does: its size on stderr.
    EXPECT_NE(run.err.find(": " + std::to_string(reference.columns) + " \u00d7 " +
                           std::to_string(reference.rows) + " cells"),
              std::string::npos)
        << run.err;
    probe = ReadFrames(dump);
    ASSERT_GT(probe.size(), 200u);
  }
  const double period_us = static_cast<double>(probe.back().time_us - probe.front().time_us) /
                           static_cast<double>(probe.size() - 1);
  auto moment = [&](int frame) -> std::string {  // the middle of the frame, in seconds
    return Decimal((probe.front().time_us + (frame + 0.5) * period_us) / 1e6, 6);
  };
  // The entrance: the frames whose character height is below 16 lines.
  std::map<int, int> entrance;  // frame -> character height
  int grown = -1;               // the first frame at 16 lines after it
  for (int k = 0; k < static_cast<int>(probe.size()); ++k) {
    const int height = (probe[k].max_scan_line & 0x1F) + 1;
    if (height < kLines) {
      entrance[k] = height;
    } else if (!entrance.empty()) {
      grown = k;
      break;
    }
  }
  ASSERT_FALSE(entrance.empty());
  ASSERT_EQ(entrance.begin()->second, 2) << "the entrance starts at two scan lines a row";
  ASSERT_GT(grown, 0);

  // The scroll's start, about 140 frames after the entrance ends; the
  // screenshots fix it.
  const int start_guess = grown + kPauseFrames + 2;
  const int frames_of_path = static_cast<int>((length * 256 + step - 1) / step);

  // The second run: the whole show, screenshots at moments of it.
  std::vector<Shot> shots;
  auto shoot = [&](int frame) {
    shots.push_back({frame, dir_.File("f" + std::to_string(frame) + ".png")});
  };
  std::map<int, int> entrance_shots;  // frame -> character height
  for (const auto& [frame, height] : entrance)
    if (std::count(std::begin(kEntranceHeights), std::end(kEntranceHeights), height) > 0) {
      entrance_shots[frame] = height;
      shoot(frame);
    }
  const int waiting = grown + kPauseFrames / 2;
  shoot(waiting);
  // On its way: each moment where the guessed start puts the view near the
  // middle of a cell, so that a frame's error in the guess still leaves it
  // between cells.
  std::vector<int> moving;
  for (double share : c.moves.moving) {
    if (share == 0) break;
    int frame = start_guess + static_cast<int>(std::ceil(share * length_dots * 256 / step));
    for (int tries = 0; tries < 16; ++tries, ++frame) {
      const Position p = Model(path, step, start_guess, frame);
      const int sub = p.dot % width != 0 ? p.dot % width : p.line % kLines;
      const int cell = p.dot % width != 0 ? width : kLines;
      if (4 * sub >= cell && 4 * sub <= 3 * cell) break;
    }
    moving.push_back(frame);
    shoot(frame);
  }
  const int ended = start_guess + frames_of_path + 20;
  shoot(ended);
  std::map<int, render::Image> pictures;
  std::string note;
  ASSERT_TRUE(RunWithShots(art, view_options, shots, moment, nullptr, &pictures, width, &note));

  auto report = [&](const std::string& what, int frame, const Placement& placement,
                    const std::string& expected) {
    const Differences d = Compare(pictures[frame], reference, placement, false);
    EXPECT_TRUE(d.None()) << what << " (frame " << frame << ", " << moment(frame)
                          << " s) is not ansilove's " << expected << ": " << Explain(d);
  };

  // The entrance: every text row's top scan lines.
  for (const auto& [frame, height] : entrance_shots)
    report("the entrance at " + std::to_string(height) + " lines a row", frame,
           EntranceAt(height, first_row, path.first.dot),
           "rows " + std::to_string(std::max(1, first_row)) + "-" +
               std::to_string(std::min(reference.rows, first_row + (kScreenLines - 1) / height)) +
               ", each row's top " + std::to_string(height) + " lines");
  // The start of the wait: the empty row, then art rows 1-24 (or from the
  // row chosen).
  report("the key wait's start", waiting, ViewAt(path.first.line, path.first.dot),
         "rows " + std::to_string(first_row + 1) + "-" + std::to_string(first_row + 24) +
             " from screen row 2, " + Describe(path.first, width));

  // The moments of the path: the scroll's start is the one that explains
  // them all.
  std::vector<int> path_frames = moving;
  path_frames.push_back(ended);
  auto matches = [&](int frame, const Position& p) {
    return Compare(pictures[frame], reference, ViewAt(p.line, p.dot), true).None();
  };
  std::vector<int> starts;
  int best = start_guess;  // the start that explains the most of them
  size_t best_count = 0;
  for (int start = grown + kPauseFrames - 4; start <= grown + kPauseFrames + 8; ++start) {
    const size_t count = std::count_if(path_frames.begin(), path_frames.end(), [&](int frame) {
      return matches(frame, Model(path, step, start, frame));
    });
    if (count == path_frames.size()) starts.push_back(start);
    if (count > best_count) {
      best = start;
      best_count = count;
    }
  }
  if (starts.empty()) {
    // The screenshots that start leaves unexplained, and where along the
    // path near it each one stands instead.
    for (int frame : path_frames) {
      const long expected = std::max(0L, static_cast<long>(frame - best) * step / 256);
      if (matches(frame, path.At(expected))) continue;
      std::ostringstream found;
      for (long distance = std::max(0L, expected - 300); distance <= expected + 300; ++distance)
        if (matches(frame, path.At(distance)))
          found << " " << Describe(path.At(distance), width) << " (" << distance - expected
                << " from there)";
      const Position p = path.At(expected);
      ADD_FAILURE() << "frame " << frame << " (" << moment(frame) << " s): with the scroll "
                    << "starting in frame " << best << ", the view stands at " << Describe(p, width)
                    << ", where "
                    << Explain(Compare(pictures[frame], reference, ViewAt(p.line, p.dot), false))
                    << "; the places along the path the screenshot shows:"
                    << (found.str().empty() ? " none" : found.str());
    }
    FAIL() << "no start of the scroll at " << rows_per_second
           << " rows/s explains the screenshots of the moving view";
  }
  const int start = starts.front();
  std::cout << c.piece.name << ": the scroll starts in frame " << start << ", " << start - grown
            << " frames after the entrance; " << reference.redrawn.size()
            << " cells hold one of the " << reference.characters_redrawn
            << " characters the fonts draw differently\n";
  // Caught between rows, and between columns where it pans.
  bool between_rows = false, between_columns = false;
  for (int frame : moving) {
    const Position p = Model(path, step, start, frame);
    between_rows = between_rows || p.line % kLines != 0;
    between_columns = between_columns || p.dot % width != 0;
  }
  EXPECT_TRUE(between_rows);
  EXPECT_EQ(between_columns, path.last_dot > 0);
  EXPECT_EQ(Model(path, step, start, ended), path.At(length)) << "the path has ended";
  // The key 1 s after the path's end, as the line on stderr says (to 0.1 s).
  const size_t key_at = note.find("key at ");
  ASSERT_NE(key_at, std::string::npos) << note;
  const double end_seconds = (probe.front().time_us + (start + frames_of_path) * period_us) / 1e6;
  EXPECT_NEAR(std::stod(note.substr(key_at + 7)), end_seconds + 1, 0.1) << note;

  // A third run, the key while the view stands between cells: page 0 shows
  // the rows and columns at the nearest whole cell.
  int key_frame = start + static_cast<int>(std::ceil(c.moves.key_share * length_dots * 256 / step));
  for (;; ++key_frame) {
    // A key in this frame is seen after the next retrace; the frame after
    // that still shows the view where it stood.
    const Position p = Model(path, step, start, key_frame + 2);
    const bool vertical = p.dot % width == 0;
    const int sub = vertical ? p.line % kLines : p.dot % width;
    const int cell = vertical ? kLines : width;
    if (sub != 0 && 2 * sub != cell && (2 * sub > cell) == c.moves.key_rounds_up) break;
    ASSERT_LT(key_frame, start + frames_of_path) << "no moment for the key";
  }
  shots.clear();
  for (int k = key_frame + 1; k <= key_frame + 5; ++k) shoot(k);
  std::vector<Frame> frames;
  pictures.clear();
  std::vector<std::string> keyed = view_options;
  keyed.push_back("--key-at=" + moment(key_frame));
  ASSERT_TRUE(RunWithShots(art, keyed, shots, moment, &frames, &pictures, width));
  const int copied = PageChange(frames, grown + 1);
  ASSERT_TRUE(pictures.count(copied) && pictures.count(copied - 2))
      << "page 0 changed in frame " << copied << ", not soon after the key in frame " << key_frame;
  // The last frame of the moving view: the view stands there until it is
  // at the nearest whole cell, in the frames after it and in page 0.
  int stopped = copied - 1;
  while (stopped > key_frame && !matches(stopped, Model(path, step, start, stopped))) --stopped;
  ASSERT_GE(stopped, copied - 2) << "the view stopped in frame " << stopped
                                 << ", before the key in frame " << key_frame << " came";
  const Position last = Model(path, step, start, stopped);
  ASSERT_TRUE(BetweenCells(last, width))
      << "the key must come while the view stands between cells, not at " << Describe(last, width);
  const std::vector<Position> nearest = Snapped(last, width);
  for (int frame = stopped + 1; frame <= copied; ++frame) {
    if (std::none_of(nearest.begin(), nearest.end(),
                     [&](const Position& p) { return matches(frame, p); }))
      report(frame == copied ? "page 0 after the key" : "the view after the key", frame,
             ViewAt(nearest.front().line, nearest.front().dot),
             "view at the nearest whole cell to " + Describe(last, width) + ", " +
                 Describe(nearest.front(), width));
  }
}

INSTANTIATE_TEST_SUITE_P(Pieces, WholePiece, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) {
                           return param.param.piece.name;
                         });

}  // namespace
