#include "host/show_art/fit.h"

#include <algorithm>

namespace show_art {

namespace {

// The first art row or column in view, 0-based: 1 to the last one at which
// a whole view still shows art (1 when the art fits).
bool FirstShown(std::optional<int> chosen, int size, int shown, const char* option,
                const char* what, const std::string& name, int* first, std::string* error) {
  const int last_first = size > shown ? size - shown + 1 : 1;
  const int value = chosen.value_or(1);
  if (value < 1 || value > last_first) {
    *error = std::string(option) + "=" + std::to_string(value) + ": " + name + " has " +
             std::to_string(size) + " " + what + "; " +
             (last_first == 1 ? std::string("all are shown, so the first is 1")
                              : "the view can start at 1 to " + std::to_string(last_first));
    return false;
  }
  *first = value - 1;
  return true;
}

}  // namespace

bool FitPiece(const CellGrid& art, const FitChoice& choice, const std::string& name,
              FittedPiece* fitted, std::string* error) {
  if (art.width <= 0 || art.height <= 0) {
    *error = name + ": no cells to show (" + std::to_string(art.width) + " \u00d7 " +
             std::to_string(art.height) + ")";
    return false;
  }
  if (art.width > kMaxSide || art.height > kMaxSide) {
    *error = name + ": " + std::to_string(art.width) + " \u00d7 " + std::to_string(art.height) +
             " cells; the show takes at most " + std::to_string(kMaxSide) + " columns and rows";
    return false;
  }
  int first_row = 0;
  int first_column = 0;
  if (!FirstShown(choice.first_row, art.height, kViewRows, choice.rows_name, "rows", name,
                  &first_row, error) ||
      !FirstShown(choice.first_column, art.width, kViewColumns, choice.columns_name, "columns",
                  name, &first_column, error))
    return false;

  FittedPiece piece;
  piece.width = std::max(art.width, kViewColumns);
  piece.height = std::max(art.height, kPictureRows);
  piece.cells.resize(static_cast<size_t>(piece.width) * piece.height * 2);
  for (int row = 0; row < piece.height; ++row) {
    uint8_t* out = &piece.cells[static_cast<size_t>(row) * piece.width * 2];
    int column = 0;
    if (row < art.height) {
      const uint8_t* in = &art.cells[static_cast<size_t>(row) * art.width * 2];
      std::copy(in, in + static_cast<size_t>(art.width) * 2, out);
      column = art.width;
    }
    for (; column < piece.width; ++column) {
      out[column * 2] = kBlankCharacter;
      out[column * 2 + 1] = kBlankAttribute;
    }
  }
  // Art row k is page row k: the view's top row shows the one above the
  // first row chosen, which for row 1 is the empty row over the art.
  piece.first_row = first_row;
  piece.first_column = first_column;
  piece.scroll_rows = std::max(0, piece.height - kViewRows);
  piece.pan_columns = piece.width - kViewColumns;
  if (art.height < kPictureRows || art.width < kViewColumns)
    piece.padding = "shown at the top left, the rest blank";
  *fitted = std::move(piece);
  return true;
}

}  // namespace show_art
