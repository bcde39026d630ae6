// The five text-art examples Debian's ansilove package installs, shown by
// ansiloader and rendered by ansilove, an independent renderer: the frame at
// the key wait (screen rows 2-20) against the same 19 rows of ansilove's
// picture. Prints the share of identical dots and sorts the differing ones
// into glyph dots (a dot lit in one picture and not in the other, in the
// cell's own two colours: the two programs' fonts draw some characters
// differently) and colour dots (a colour the cell does not have at all:
// a different reading of the file). docs/art.md explains the figures.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include "host/render/vga_renderer.h"
#include "tests/support/files.h"
#include "tests/support/png_file.h"
#include "tests/support/program_run.h"

namespace {

constexpr char kExamples[] = "/usr/share/doc/ansilove/examples/";
constexpr char kAnsilove[] = "/usr/bin/ansilove";

struct Example {
  const char* name;
  const char* path;  // under kExamples
  int cell_width;    // the SAUCE letter spacing; 9 (the VGA's) without a record
  // The least share of identical dots: measured, a little below, so that a
  // change in reading or showing the art is caught.
  double least_share;
};

const Example kExamplesShown[] = {
    {"BurpsAlove", "burps/bs-alove.ans", 8, 0.9995},        // measured: 100 %
    {"BurpsAnsilove", "burps/bs-ansilove.ans", 8, 0.9995},  // 100 %
    {"CleanerAl02", "cleaner/cl!-al02.ans", 9, 0.999},      // 99.94 %
    {"CleanerAl05", "cleaner/cl!-al05.ans", 8, 0.998},      // 99.87 %
    {"NailSilove", "nail/n-silove.ans", 9, 0.9995},         // 99.997 %
};

struct Comparison {
  size_t dots = 0;
  size_t identical = 0;
  size_t glyph_dots = 0;
  size_t colour_dots = 0;
  std::map<std::string, int> colour_pairs;   // ours vs ansilove's, colour dots only
  std::map<std::pair<int, int>, int> cells;  // art row and column, 1-based -> differing dots

  double Share() const {
    return dots ? static_cast<double>(identical) / static_cast<double>(dots) : 0;
  }
};

std::string Hex(const uint8_t* rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
  return text;
}

// Our rows 2-20 (from scan line 16) against ansilove's first 19 rows.
Comparison Compare(const render::Image& ours, const render::Image& theirs, int cell_width) {
  Comparison c;
  for (int cell_row = 0; cell_row < 19; ++cell_row) {
    for (int column = 0; column < 80; ++column) {
      // The colours our picture gives this cell.
      std::set<std::string> cell_colours;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < cell_width; ++x)
          cell_colours.insert(Hex(
              &ours.rgb[((16 + cell_row * 16 + y) * ours.width + column * cell_width + x) * 3]));
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < cell_width; ++x) {
          const int px = column * cell_width + x;
          const uint8_t* a = &ours.rgb[((16 + cell_row * 16 + y) * ours.width + px) * 3];
          const uint8_t* b = &theirs.rgb[((cell_row * 16 + y) * theirs.width + px) * 3];
          ++c.dots;
          if (std::equal(a, a + 3, b)) {
            ++c.identical;
            continue;
          }
          ++c.cells[{cell_row + 1, column + 1}];
          if (cell_colours.count(Hex(b)) > 0 || cell_colours.size() == 1) {
            ++c.glyph_dots;
          } else {
            ++c.colour_dots;
            ++c.colour_pairs[Hex(a) + " vs " + Hex(b)];
          }
        }
      }
    }
  }
  return c;
}

class AnsiloveExamples : public testing::TestWithParam<Example> {
 protected:
  testing_support::TempDir dir_;
};

TEST_P(AnsiloveExamples, KeyWaitFrameAgainstAnsilovesRendering) {
  const Example& e = GetParam();
  const std::string art = std::string(kExamples) + e.path;
  ASSERT_TRUE(testing_support::FileExists(art)) << art << ": the set-up installs ansilove";

  const std::string ours_png = dir_.File("ours.png");
  const testing_support::ProgramRun run =
      testing_support::RunProgram({ANSILOADER_BINARY, "--display=none", "--key-at=3",
                                   "--square-pixels", "--screenshot=2.5:" + ours_png, art});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const render::Image ours = testing_support::ReadPng(ours_png);
  ASSERT_EQ(ours.width, 80 * e.cell_width);
  ASSERT_EQ(ours.height, 400);

  // ansilove with the record's settings (-S: width, iCE colours, letter
  // spacing) and the cell width ours shows.
  const std::string theirs_png = dir_.File("theirs.png");
  const testing_support::ProgramRun rendered = testing_support::RunProgram(
      {kAnsilove, "-q", "-S", "-b", std::to_string(e.cell_width), "-o", theirs_png, art});
  ASSERT_EQ(rendered.exit_code, 0) << rendered.err;
  const render::Image theirs = testing_support::ReadPng(theirs_png);
  ASSERT_EQ(theirs.width, ours.width);
  ASSERT_GE(theirs.height, 19 * 16);

  const Comparison c = Compare(ours, theirs, e.cell_width);
  std::cout << e.path << ": " << c.identical << " of " << c.dots << " dots identical ("
            << 100.0 * c.Share() << " %); glyph dots differing: " << c.glyph_dots
            << ", colour dots differing: " << c.colour_dots << "\n";
  if (!c.cells.empty()) {
    std::cout << "  cells with differing dots (row,column: dots):";
    for (const auto& [cell, count] : c.cells)
      std::cout << " " << cell.first << "," << cell.second << ":" << count;
    std::cout << "\n";
  }
  for (const auto& [pair, count] : c.colour_pairs)
    std::cout << "  colour ours vs ansilove " << pair << ": " << count << " dots\n";
  RecordProperty("identical_dot_share", std::to_string(c.Share()));
  EXPECT_GE(c.Share(), e.least_share);
  // Both read every cell alike: each dot that differs is one of the cell's
  // own colours, drawn by the other font's glyph.
  EXPECT_EQ(c.colour_dots, 0u);
}

INSTANTIATE_TEST_SUITE_P(Examples, AnsiloveExamples, testing::ValuesIn(kExamplesShown),
                         [](const testing::TestParamInfo<Example>& param) {
                           return param.param.name;
                         });

}  // namespace
