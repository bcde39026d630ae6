// Fitting art of every size to the 80 x 19 cells of the show: which cells
// land where, the blank cells around small art, the line for the user and
// the refused choices.
#include "host/show_art/fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using show_art::CellGrid;
using show_art::FitChoice;
using show_art::FittedPicture;
using show_art::FitToScreen;

// Art whose every cell names its place: character = column, attribute = row.
struct NumberedArt {
  NumberedArt(int width, int height) : bytes(static_cast<size_t>(width) * height * 2) {
    grid = {width, height, bytes.data()};
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column) {
        bytes[(row * width + column) * 2] = static_cast<uint8_t>(column);
        bytes[(row * width + column) * 2 + 1] = static_cast<uint8_t>(row);
      }
  }
  std::vector<uint8_t> bytes;
  CellGrid grid;
};

struct FitCase {
  const char* name;
  int width, height;
  FitChoice choice;
  int first_row, first_column;  // 0-based art cell at the screen's top left
  const char* note;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitCases, CellsAndNote) {
  const FitCase& c = GetParam();
  NumberedArt art(c.width, c.height);
  FittedPicture fitted;
  std::string error;
  ASSERT_TRUE(FitToScreen(art.grid, c.choice, "art.ans", &fitted, &error)) << error;
  EXPECT_EQ(fitted.note, c.note);
  for (int row = 0; row < 19; ++row) {
    for (int column = 0; column < 80; ++column) {
      const uint8_t* cell = &fitted.cells[(row * 80 + column) * 2];
      const int art_row = c.first_row + row;
      const int art_column = c.first_column + column;
      if (art_row < c.height && art_column < c.width) {
        ASSERT_EQ(cell[0], art_column) << row << "," << column;
        ASSERT_EQ(cell[1], art_row) << row << "," << column;
      } else {
        ASSERT_EQ(cell[0], 0x20) << row << "," << column;
        ASSERT_EQ(cell[1], 0x07) << row << "," << column;
      }
    }
  }
}

// The note names a choice the user made as made, and offers the option only
// where the program chose.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FitCases,
    ::testing::Values(
        FitCase{"Exact", 80, 19, {}, 0, 0, ""},
        FitCase{"Taller",
                80,
                59,
                {},
                0,
                0,
                "art.ans: 80 \u00d7 59 cells; showing rows 1\u201319 (--rows=N to choose)"},
        FitCase{"TallerFirstRowGiven",
                80,
                59,
                {1, {}},
                0,
                0,
                "art.ans: 80 \u00d7 59 cells; showing rows 1\u201319 (chosen by --rows=1)"},
        FitCase{"TallerFromRow30",
                80,
                59,
                {30, {}},
                29,
                0,
                "art.ans: 80 \u00d7 59 cells; showing rows 30\u201348 (chosen by --rows=30)"},
        FitCase{"TallerLastRows",
                80,
                59,
                {41, {}},
                40,
                0,
                "art.ans: 80 \u00d7 59 cells; showing rows 41\u201359 (chosen by --rows=41)"},
        FitCase{"Wider",
                160,
                19,
                {},
                0,
                0,
                "art.ans: 160 \u00d7 19 cells; showing columns 1\u201380 (--columns=N to "
                "choose)"},
        FitCase{"WiderLastColumns",
                160,
                19,
                {{}, 81},
                0,
                80,
                "art.ans: 160 \u00d7 19 cells; showing columns 81\u2013160 (chosen by "
                "--columns=81)"},
        FitCase{"LargerBothWaysBothGiven",
                100,
                25,
                {3, 5},
                2,
                4,
                "art.ans: 100 \u00d7 25 cells; showing rows 3\u201321 (chosen by --rows=3) and "
                "columns 5\u201384 (chosen by --columns=5)"},
        FitCase{"LargerBothWaysRowsGiven",
                100,
                25,
                {3, {}},
                2,
                0,
                "art.ans: 100 \u00d7 25 cells; showing rows 3\u201321 (chosen by --rows=3) and "
                "columns 1\u201380 (--columns=N to choose)"},
        FitCase{"LargerBothWaysColumnsGiven",
                100,
                25,
                {{}, 21},
                0,
                20,
                "art.ans: 100 \u00d7 25 cells; showing rows 1\u201319 (--rows=N to choose) and "
                "columns 21\u2013100 (chosen by --columns=21)"},
        FitCase{"Smaller",
                40,
                10,
                {},
                0,
                0,
                "art.ans: 40 \u00d7 10 cells; shown at the top left, the rest blank"},
        FitCase{"SmallerFirstRowAndColumnGiven",
                40,
                10,
                {1, 1},
                0,
                0,
                "art.ans: 40 \u00d7 10 cells; shown at the top left, the rest blank"},
        FitCase{"TallAndNarrow",
                40,
                30,
                {},
                0,
                0,
                "art.ans: 40 \u00d7 30 cells; showing rows 1\u201319 (--rows=N to choose) at "
                "the top left, the rest blank"},
        FitCase{"TallAndNarrowRowGiven",
                40,
                30,
                {2, {}},
                1,
                0,
                "art.ans: 40 \u00d7 30 cells; showing rows 2\u201320 (chosen by --rows=2) at "
                "the top left, the rest blank"},
        FitCase{"ExactRowsChosenAsOne", 80, 19, {1, 1}, 0, 0, ""}),
    [](const ::testing::TestParamInfo<FitCase>& param) { return std::string(param.param.name); });

struct RefusedCase {
  const char* name;
  int width, height;
  FitChoice choice;
  const char* error;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedChoices : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedChoices, NameTheRange) {
  const RefusedCase& c = GetParam();
  NumberedArt art(c.width, c.height);
  FittedPicture fitted;
  std::string error;
  EXPECT_FALSE(FitToScreen(art.grid, c.choice, "art.ans", &fitted, &error));
  EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, RefusedChoices,
    ::testing::Values(
        RefusedCase{"RowPastTheLastWindow",
                    80,
                    59,
                    {42, {}},
                    "--rows=42: art.ans has 59 rows; the first shown can be 1 to 41"},
        RefusedCase{"RowZero",
                    80,
                    59,
                    {0, {}},
                    "--rows=0: art.ans has 59 rows; the first shown can be 1 to 41"},
        RefusedCase{"RowOfArtThatFits",
                    80,
                    10,
                    {2, {}},
                    "--rows=2: art.ans has 10 rows; all are shown, so the first is 1"},
        RefusedCase{"ColumnPastTheLastWindow",
                    160,
                    19,
                    {{}, 82},
                    "--columns=82: art.ans has 160 columns; the first shown can be 1 to 81"}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
