// Art of any size made ready for the show's view: at least 80 columns and
// 19 rows (smaller art gets blank cells to the right and below, as a cleared
// text screen holds), and where the view starts (--rows, --columns). The
// whole piece is shown: the view scrolls and pans over what does not fit
// the screen.
#ifndef ANSILOADER_HOST_SHOW_ART_FIT_H
#define ANSILOADER_HOST_SHOW_ART_FIT_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace show_art {

// The screen's view of the art: 80 columns, and rows 2-25 (the top row
// shows the empty row above the art until the view moves).
inline constexpr int kViewColumns = 80;
inline constexpr int kViewRows = 24;
// Art smaller than the built-in picture's 80 x 19 cells is filled up to it.
inline constexpr int kPictureRows = 19;
// The most cells a row or column count can be: the show's block holds them
// in 16 bits.
inline constexpr int kMaxSide = 65535;

// Cells of art: character and attribute pairs, row after row.
struct CellGrid {
  int width = 0;
  int height = 0;
  const uint8_t* cells = nullptr;  // width * height * 2 bytes
};

// The art row at the view's second screen row and the column at its left
// when the view starts, 1-based (--rows, --columns); unset is 1. The errors
// name the choices as the user makes them: options on the command line,
// URL parameters on the web page.
struct FitChoice {
  std::optional<int> first_row;
  std::optional<int> first_column;
  const char* rows_name = "--rows";
  const char* columns_name = "--columns";
};

struct FittedPiece {
  int width = 0;               // at least 80
  int height = 0;              // at least 19
  std::vector<uint8_t> cells;  // width * height * 2 bytes
  // Where the view starts: the page row at its top (0 is the empty row
  // above art row 1) and the art column at its left, 0-based.
  int first_row = 0;
  int first_column = 0;
  // The rows and columns the view can move by: 0 when the art fits.
  int scroll_rows = 0;
  int pan_columns = 0;
  // Empty, or what was added: "shown at the top left, the rest blank".
  std::string padding;
};

// The cell that fills what smaller art leaves: a space, grey on black.
inline constexpr uint8_t kBlankCharacter = 0x20;
inline constexpr uint8_t kBlankAttribute = 0x07;

// False with a message when the art has no cells or more than kMaxSide in a
// row or column, or a chosen first row or column would start the view past
// the art.
bool FitPiece(const CellGrid& art, const FitChoice& choice, const std::string& name,
              FittedPiece* fitted, std::string* error);

}  // namespace show_art

#endif
