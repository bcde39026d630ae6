// ansiloader FILE as a user runs it, for every format: the screenshot at the
// key wait shows the view of the art where it starts (art row 1 at screen
// row 2 unless --rows says otherwise) with the art's palette, iCE colours,
// font and cell width, and the closing screen is the built-in show's again
// (VGA font, 9-dot cells, the palette found at start), at the width of the
// art's frames.
// What each cell must look like comes from the fixture's own description
// (tests/show_art/art_fixtures.h), never from the readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "host/render/vga_renderer.h"
#include "tests/show_art/art_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/png_file.h"
#include "tests/support/program_run.h"

namespace {

using art_fixture::Art;
using art_fixture::Dac;

constexpr char kBuiltInCredit[] =
    "Code by Z\u00e4H\u00e4B\u00e4W of fRIZt '96! - ansi loader for plover teapot's dRUSk!";

struct Fixture {
  Art art;  // what the file says
  std::vector<uint8_t> bytes;
  std::string file_name;
  std::vector<std::string> args;  // further options
  int first_row = 0;              // the page row at the view's top: art row
                                  // first_row (1-based), or 0 for the empty row
  int first_column = 0;           // the art column at its left, 0-based
  int cell_width = 9;
  std::string note;  // the line on standard error, after the file's path
};

struct Case {
  const char* name;
  std::function<void(Fixture*)> make;
};

std::vector<uint8_t> Joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Case kCases[] = {
    {"AnsiTallWithIceColoursChosenRows",
     [](Fixture* f) {
       f->art = art_fixture::Pattern(80, 30, /*ice=*/true, false, false);
       f->bytes = Joined(
           art_fixture::Ansi(f->art),
           art_fixture::Sauce(1, 1, 80, 30, art_fixture::kNonBlink | art_fixture::kNineDots));
       f->file_name = "tall.ans";
       f->args = {"--rows=6"};
       f->first_row = 5;
       f->note = ": 80 \u00d7 30 cells; scrolling 1 row at 8 rows/s, key at 3 s (--key-at)";
     }},
    {"AnsiBlinkingWithoutSauce",
     [](Fixture* f) {
       f->art = art_fixture::Pattern(80, 19, false, false, false);
       f->bytes = art_fixture::Ansi(f->art);
       f->file_name = "blink.ans";
     }},
    {"BinWideInEightDotCellsChosenColumns",
     [](Fixture* f) {
       f->art = art_fixture::Pattern(160, 19, false, false, false);
       f->bytes = Joined(art_fixture::Bin(f->art),
                         art_fixture::Sauce(5, 80, 0, 0, art_fixture::kEightDots));
       f->file_name = "wide.bin";
       f->args = {"--columns=41"};
       f->first_column = 40;
       f->cell_width = 8;
       f->note = ": 160 \u00d7 19 cells; panning 40 columns at 8 rows/s, key at 3 s (--key-at)";
     }},
    // BinaryText without a record is 160 columns wide; --width says 80.
    {"BinNamedOtherwiseReadAsFormatBin",
     [](Fixture* f) {
       f->art = art_fixture::Pattern(80, 19, false, false, false);
       f->bytes = art_fixture::Bin(f->art);
       f->file_name = "screen.dump";
       f->args = {"--format=bin", "--width=80"};
     }},
    {"XBinCompressedWithPaletteFontAndIceColours",
     [](Fixture* f) {
       f->art = art_fixture::Pattern(80, 19, true, /*letter=*/true, /*runs=*/true);
       f->art.palette = art_fixture::OddPalette();
       f->art.font = art_fixture::OddFont();
       std::array<int, 4> run_types{};
       f->bytes = art_fixture::XBin(f->art, &run_types);
       for (int kind = 0; kind < 4; ++kind) EXPECT_GT(run_types[kind], 0) << "run type " << kind;
       f->file_name = "art.xb";
       f->cell_width = 8;
     }},
    {"ArtWorxWithPaletteAndFont",
     [](Fixture* f) {
       f->art = art_fixture::Pattern(80, 19, true, true, false);
       f->art.palette = art_fixture::OddPalette();
       f->art.font = art_fixture::OddFont();
       f->bytes = art_fixture::Adf(f->art);
       f->file_name = "art.adf";
       f->cell_width = 8;
     }},
    {"IceDrawWithRunsPaletteAndFont",
     [](Fixture* f) {
       f->art = art_fixture::Pattern(80, 19, true, true, true);
       f->art.palette = art_fixture::OddPalette();
       f->art.font = art_fixture::OddFont();
       int runs = 0;
       f->bytes = art_fixture::Idf(f->art, &runs);
       EXPECT_GT(runs, 0);
       f->file_name = "art.idf";
       f->cell_width = 8;
     }},
    {"PcBoardColourCodes",
     [](Fixture* f) {
       f->art = art_fixture::Pattern(79, 19, false, false, false);
       f->bytes = art_fixture::Pcb(f->art);
       f->file_name = "art.pcb";  // a screen of 80 columns, the last blank
     }},
    {"TundraDrawTwentyFourBitColoursAsPalette",
     [](Fixture* f) {
       f->art = art_fixture::Pattern(80, 19, true, false, false);
       f->art.palette = art_fixture::OddPalette();
       f->bytes = art_fixture::Tnd(f->art);
       f->file_name = "art.tnd";
     }},
    {"PlainText",
     [](Fixture* f) {
       f->art = art_fixture::Pattern(79, 19, false, false, false);
       for (size_t i = 1; i < f->art.cells.size(); i += 2) f->art.cells[i] = 0x07;
       f->bytes = art_fixture::Text(f->art);
       f->file_name = "art.txt";  // a screen of 80 columns, the last blank
     }},
};

render::Rgb Shown(const Dac& colour) {
  auto expand = [](uint8_t v) { return static_cast<uint8_t>(v << 2 | v >> 4); };
  return {expand(colour.r), expand(colour.g), expand(colour.b)};
}

// What one screen cell of the picture shows.
struct CellLook {
  bool cleared = false;  // zero bytes: attribute 0, no glyph
  uint8_t character = 0x20;
  render::Rgb foreground, background;
  art_fixture::Glyph glyph{};
};

// Screen row `screen_row` (0-based) shows page row first_row + screen_row:
// art row p at page row p, blank cells to the right of narrow art and below
// art shorter than 19 rows, and zero cells above art row 1 and below the
// last row.
CellLook LookAt(const Fixture& f, int screen_row, int column) {
  const Art& art = f.art;
  const auto& colours = art.palette ? *art.palette : art_fixture::StandardColours();
  const int page_row = f.first_row + screen_row;
  CellLook look;
  if (page_row == 0 || page_row > std::max(art.height, 19)) {
    look.cleared = true;
    look.foreground = look.background = Shown(colours[0]);
    return look;
  }
  const int row = page_row - 1;
  const int art_column = f.first_column + column;
  uint8_t character = 0x20, attribute = 0x07;  // a blank cell beside smaller art
  if (row < art.height && art_column < art.width) {
    character = art.Character(row, art_column);
    attribute = art.Attribute(row, art_column);
  }
  look.character = character;
  look.foreground = Shown(colours[attribute & 15]);
  look.background = Shown(colours[art.ice ? attribute >> 4 : (attribute >> 4) & 7]);
  if (art.font) {
    look.glyph = (*art.font)[character];
  } else if (character == 0xDB) {
    look.glyph.fill(0xFF);
  } else {
    EXPECT_EQ(character, 0x20) << "the VGA font's glyphs known here: space and full block";
  }
  return look;
}

using testing_support::ReadPng;

class ArtScreenshot : public testing::TestWithParam<Case> {
 protected:
  testing_support::ProgramRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), ANSILOADER_BINARY);
    return testing_support::RunProgram(std::move(args));
  }

  testing_support::TempDir dir_;
};

// Where two images of the same size first differ.
std::string FirstDifference(const render::Image& a, const render::Image& b) {
  for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i)
    if (a.rgb[i] != b.rgb[i])
      return "first difference at dot " + std::to_string(i / 3 % a.width) + "," +
             std::to_string(i / 3 / a.width);
  return "";
}

// Compares the picture rows of `image` with the fixture, cell by cell;
// returns the number of wrong dots and describes the first few.
int WrongDots(const render::Image& image, const Fixture& f, std::string* first) {
  int wrong = 0;
  const auto& colours = f.art.palette ? *f.art.palette : art_fixture::StandardColours();
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
    return render::Rgb{p[0], p[1], p[2]};
  };
  auto report = [&](int x, int y, const render::Rgb& want, const char* what) {
    if (++wrong > 5) return;
    const render::Rgb got = pixel(x, y);
    char text[160];
    std::snprintf(text, sizeof text, "dot %d,%d (%s): %02X%02X%02X, expected %02X%02X%02X\n", x, y,
                  what, got.red, got.green, got.blue, want.red, want.green, want.blue);
    *first += text;
  };
  for (int y = 0; y < 400; ++y) {
    const int screen_row = y / 16;
    for (int x = 0; x < image.width; ++x) {
      const CellLook look = LookAt(f, screen_row, x / f.cell_width);
      if (look.cleared) {
        // Cleared text memory: attribute 0, the art's colour 0.
        if (!(pixel(x, y) == Shown(colours[0]))) report(x, y, Shown(colours[0]), "cleared row");
        continue;
      }
      const int dot = x % f.cell_width;
      const uint8_t line = look.glyph[y % 16];
      bool lit = false;
      if (dot < 8) {
        lit = (line >> (7 - dot)) & 1;
      } else {  // the ninth dot repeats the eighth for the line-drawing codes
        lit = look.character >= 0xC0 && look.character <= 0xDF && (line & 1);
      }
      const render::Rgb want = lit ? look.foreground : look.background;
      if (!(pixel(x, y) == want)) report(x, y, want, lit ? "foreground" : "background");
    }
  }
  return wrong;
}

TEST_P(ArtScreenshot, KeyWaitShowsTheArtAndTheEndIsTheBuiltInShowsEnd) {
  Fixture f;
  GetParam().make(&f);
  const std::string path = dir_.File(f.file_name);
  testing_support::WriteFile(path, std::string(f.bytes.begin(), f.bytes.end()));

  // The command of the README, as the user types it: the 4:3 picture.
  std::vector<std::string> args = {"--display=none", "--key-at=3",
                                   "--screenshot=2.5:" + dir_.File("x.png"), path};
  args.insert(args.end(), f.args.begin(), f.args.end());
  const testing_support::ProgramRun plain = Run(args);
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_EQ(plain.out, "\r\n");
  EXPECT_EQ(plain.err, f.note.empty() ? "" : path + f.note + "\n");
  const render::Image four_to_three = ReadPng(dir_.File("x.png"));
  EXPECT_EQ(four_to_three.width, 80 * f.cell_width);
  EXPECT_EQ(four_to_three.height, 80 * f.cell_width * 3 / 4);

  // The VGA's own pixels, and the end of the show with the built-in credit.
  args = {"--display=none",
          "--key-at=3",
          "--square-pixels",
          "--credit",
          kBuiltInCredit,
          "--screenshot=2.5:" + dir_.File("wait.png"),
          "--screenshot=100:" + dir_.File("end.png"),
          path};
  args.insert(args.end(), f.args.begin(), f.args.end());
  const testing_support::ProgramRun square = Run(args);
  ASSERT_EQ(square.exit_code, 0) << square.err;
  const render::Image wait = ReadPng(dir_.File("wait.png"));
  ASSERT_EQ(wait.width, 80 * f.cell_width);
  ASSERT_EQ(wait.height, 400);
  std::string first;
  EXPECT_EQ(WrongDots(wait, f, &first), 0) << first;

  const testing_support::ProgramRun built_in =
      Run({"--display=none", "--key-at=3", "--square-pixels",
           "--screenshot=100:" + dir_.File("built_in.png")});
  ASSERT_EQ(built_in.exit_code, 0) << built_in.err;
  // Every screenshot of a run has the width of its art frames: after art in
  // 8-dot cells the 9-dot closing screen is 640 dots wide, each dot the
  // mean in linear light of the 9/8 dots it covers, as ImageMagick's area
  // scaling makes it (within rounding).
  int tolerance = 0;
  if (f.cell_width == 8) {
    const testing_support::ProgramRun narrowed = testing_support::RunProgram(
        {"convert", dir_.File("built_in.png"), "-colorspace", "RGB", "-scale", "640x400!",
         "-colorspace", "sRGB", dir_.File("built_in.png")});
    ASSERT_EQ(narrowed.exit_code, 0) << narrowed.err;
    tolerance = 1;
  }
  const render::Image end = ReadPng(dir_.File("end.png"));
  const render::Image expected = ReadPng(dir_.File("built_in.png"));
  ASSERT_EQ(end.width, 80 * f.cell_width);
  ASSERT_EQ(end.width, expected.width);
  ASSERT_EQ(end.height, expected.height);
  // The cursor at the top left may be in another blink phase (the art's
  // show ends a few port accesses later): that cell is left out.
  int differing = 0;
  for (int y = 0; y < end.height; ++y)
    for (int x = 0; x < end.width; ++x) {
      if (y < 16 && x < 9) continue;
      const size_t at = (static_cast<size_t>(y) * end.width + x) * 3;
      for (int c = 0; c < 3; ++c)
        if (std::abs(end.rgb[at + c] - expected.rgb[at + c]) > tolerance) {
          ++differing;
          break;
        }
    }
  EXPECT_EQ(differing, 0) << FirstDifference(end, expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, ArtScreenshot, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) {
                           return param.param.name;
                         });

}  // namespace
