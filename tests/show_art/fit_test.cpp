// Art of every size made ready for the show's view: the whole piece kept,
// the blank cells around small art, where the view starts, and the refused
// choices and sizes.
#include "host/show_art/fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using show_art::CellGrid;
using show_art::FitChoice;
using show_art::FitPiece;
using show_art::FittedPiece;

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
  int first_row, first_column;  // the view's start: page row at the top, art column at the left
  int scroll_rows, pan_columns;
  const char* padding;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitCases : public ::testing::TestWithParam<FitCase> {};

// The whole piece is kept, filled up to 80 x 19 with blank cells; the view
// starts where the choice says.
TEST_P(FitCases, CellsAndView) {
  const FitCase& c = GetParam();
  NumberedArt art(c.width, c.height);
  FittedPiece fitted;
  std::string error;
  ASSERT_TRUE(FitPiece(art.grid, c.choice, "art.ans", &fitted, &error)) << error;
  EXPECT_EQ(fitted.width, std::max(c.width, 80));
  EXPECT_EQ(fitted.height, std::max(c.height, 19));
  EXPECT_EQ(fitted.first_row, c.first_row);
  EXPECT_EQ(fitted.first_column, c.first_column);
  EXPECT_EQ(fitted.scroll_rows, c.scroll_rows);
  EXPECT_EQ(fitted.pan_columns, c.pan_columns);
  EXPECT_EQ(fitted.padding, c.padding);
  ASSERT_EQ(fitted.cells.size(), static_cast<size_t>(fitted.width) * fitted.height * 2);
  for (int row = 0; row < fitted.height; ++row) {
    for (int column = 0; column < fitted.width; ++column) {
      const uint8_t* cell = &fitted.cells[(static_cast<size_t>(row) * fitted.width + column) * 2];
      if (row < c.height && column < c.width) {
        ASSERT_EQ(cell[0], static_cast<uint8_t>(column)) << row << "," << column;
        ASSERT_EQ(cell[1], static_cast<uint8_t>(row)) << row << "," << column;
      } else {
        ASSERT_EQ(cell[0], 0x20) << row << "," << column;
        ASSERT_EQ(cell[1], 0x07) << row << "," << column;
      }
    }
  }
}

constexpr const char* kPadded = "shown at the top left, the rest blank";

INSTANTIATE_TEST_SUITE_P(
    Sizes, FitCases,
    ::testing::Values(FitCase{"Exact", 80, 19, {}, 0, 0, 0, 0, ""},
                      FitCase{"ExactRowsChosenAsOne", 80, 19, {1, 1}, 0, 0, 0, 0, ""},
                      FitCase{"FillsTheScreensRows", 80, 24, {}, 0, 0, 0, 0, ""},
                      FitCase{"Taller", 80, 59, {}, 0, 0, 35, 0, ""},
                      FitCase{"TallerFromRow30", 80, 59, {30, {}}, 29, 0, 35, 0, ""},
                      FitCase{"TallerFromTheLastStart", 80, 59, {36, {}}, 35, 0, 35, 0, ""},
                      FitCase{"Wider", 160, 19, {}, 0, 0, 0, 80, ""},
                      FitCase{"WiderFromColumn81", 160, 30, {{}, 81}, 0, 80, 6, 80, ""},
                      FitCase{"Smaller", 40, 10, {1, 1}, 0, 0, 0, 0, kPadded},
                      FitCase{"TallAndNarrow", 40, 30, {2, {}}, 1, 0, 6, 0, kPadded}),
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
  FittedPiece fitted;
  std::string error;
  EXPECT_FALSE(FitPiece(art.grid, c.choice, "art.ans", &fitted, &error));
  EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, RefusedChoices,
    ::testing::Values(
        RefusedCase{"RowPastTheLastStart",
                    80,
                    59,
                    {37, {}},
                    "--rows=37: art.ans has 59 rows; the view can start at 1 to 36"},
        RefusedCase{"RowZero",
                    80,
                    59,
                    {0, {}},
                    "--rows=0: art.ans has 59 rows; the view can start at 1 to 36"},
        RefusedCase{"RowOfArtThatFits",
                    80,
                    24,
                    {2, {}},
                    "--rows=2: art.ans has 24 rows; all are shown, so the first is 1"},
        RefusedCase{"ColumnPastTheLastStart",
                    160,
                    19,
                    {{}, 82},
                    "--columns=82: art.ans has 160 columns; the view can start at 1 to 81"},
        RefusedCase{"NoCells", 0, 0, {}, "art.ans: no cells to show (0 \u00d7 0)"},
        RefusedCase{"WiderThanTheShowHolds",
                    65536,
                    1,
                    {},
                    "art.ans: 65536 \u00d7 1 cells; the show takes at most 65535 columns and "
                    "rows"}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
