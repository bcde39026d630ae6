// The built-in picture: its layout, the characters and colours it may use,
// and that the program embeds exactly the .bin that art editors open.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "presentation/data/data.h"
#include "tests/support/files.h"

namespace {

constexpr int Columns = 80;

struct TextArea {
  int row;          // 1-based picture row
  int firstColumn;  // 1-based, inclusive
  int lastColumn;
};

// The signature and the two credit lines: the only cells that hold letters.
constexpr TextArea TextAreas[] = {{12, 63, 65}, {18, 25, 57}, {19, 27, 55}};

uint8_t CharacterAt(int row, int column) {
  return Picture[((row - 1) * Columns + (column - 1)) * 2];
}

uint8_t AttributeAt(int row, int column) {
  return Picture[((row - 1) * Columns + (column - 1)) * 2 + 1];
}

bool InTextArea(int row, int column) {
  for (const TextArea& area : TextAreas) {
    if (row == area.row && column >= area.firstColumn && column <= area.lastColumn) {
      return true;
    }
  }
  return false;
}

bool IsBlockCharacter(uint8_t ch) {
  switch (ch) {
    case 0x20:  // space
    case 0xB0:
    case 0xB1:
    case 0xB2:  // light, medium, dark shade
    case 0xDB:  // full block
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:  // half blocks
    case 0xFE:  // small square
      return true;
    default: return false;
  }
}

TEST(PictureLayout, HoldsNineteenRowsOfEightyCellPairs) {
  EXPECT_EQ(PictureRows, 19);
  EXPECT_EQ(PictureBytes, 19 * Columns * 2);
  EXPECT_EQ(sizeof(Picture), 3040u);
}

TEST(PictureLayout, EmbedsThePictureFileByteForByte) {
  const std::vector<uint8_t> bytes = testing_support::ReadBytes(PICTURE_BIN_PATH);
  ASSERT_EQ(bytes.size(), sizeof(Picture));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_EQ(bytes[i], Picture[i]) << "byte " << i;
  }
}

TEST(PictureCharacters, OutsideTheTextAreasOnlyBlockGraphics) {
  for (int row = 1; row <= PictureRows; ++row) {
    for (int column = 1; column <= Columns; ++column) {
      if (InTextArea(row, column)) continue;
      EXPECT_TRUE(IsBlockCharacter(CharacterAt(row, column)))
          << "row " << row << " column " << column << " holds 0x" << std::hex
          << int{CharacterAt(row, column)};
    }
  }
}

TEST(PictureCharacters, TextAreasArePrintableAsciiFilledEdgeToEdge) {
  for (const TextArea& area : TextAreas) {
    SCOPED_TRACE(testing::Message() << "text area at row " << area.row);
    bool hasLetter = false;
    for (int column = area.firstColumn; column <= area.lastColumn; ++column) {
      const uint8_t ch = CharacterAt(area.row, column);
      EXPECT_GE(ch, 0x20) << "column " << column;
      EXPECT_LE(ch, 0x7E) << "column " << column;
      hasLetter = hasLetter || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    }
    EXPECT_TRUE(hasLetter);
    // The text starts and ends exactly at the area's edges.
    EXPECT_NE(CharacterAt(area.row, area.firstColumn), 0x20);
    EXPECT_NE(CharacterAt(area.row, area.lastColumn), 0x20);
  }
}

TEST(PictureAttributes, UsesExactlyTheEighteenColoursAndNeverBlinks) {
  const std::set<uint8_t> expected = {0x02, 0x03, 0x06, 0x07, 0x08, 0x0A, 0x0B, 0x0E, 0x0F,
                                      0x20, 0x26, 0x2A, 0x38, 0x3B, 0x68, 0x6E, 0x7A, 0x7B};
  std::set<uint8_t> used;
  for (int row = 1; row <= PictureRows; ++row) {
    for (int column = 1; column <= Columns; ++column) {
      const uint8_t attribute = AttributeAt(row, column);
      EXPECT_EQ(attribute & 0x80, 0) << "row " << row << " column " << column;
      used.insert(attribute);
    }
  }
  EXPECT_EQ(used, expected);
}

TEST(PictureAttributes, MostEmptyCellsAreSpacesInBrightWhite) {
  int empty = 0;
  int plain = 0;
  for (int row = 1; row <= PictureRows; ++row) {
    for (int column = 1; column <= Columns; ++column) {
      if (InTextArea(row, column) || CharacterAt(row, column) != 0x20) continue;
      ++empty;
      if (AttributeAt(row, column) == 0x0F) ++plain;
    }
  }
  ASSERT_GT(empty, 0);
  EXPECT_GT(plain * 2, empty) << plain << " of " << empty << " empty cells";
}

}  // namespace
