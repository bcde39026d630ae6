#include "host/show_art/fit.h"

namespace show_art {

namespace {

// The first of `shown` lines of `size` to show, 0-based; false when a chosen
// one leaves no full window (or, for art that fits, is not the first).
bool FirstShown(std::optional<int> chosen, int size, int shown, const char* option,
                const char* what, const std::string& name, int* first, std::string* error) {
  const int last_first = size > shown ? size - shown + 1 : 1;
  const int value = chosen.value_or(1);
  if (value < 1 || value > last_first) {
    *error = std::string(option) + "=" + std::to_string(value) + ": " + name + " has " +
             std::to_string(size) + " " + what + "; " +
             (last_first == 1 ? std::string("all are shown, so the first is 1")
                              : "the first shown can be 1 to " + std::to_string(last_first));
    return false;
  }
  *first = value - 1;
  return true;
}

std::string Range(int first, int count) {
  return std::to_string(first + 1) + "\u2013" + std::to_string(first + count);
}

// "rows 30–48 (chosen by --rows=30)" when the user gave the option, else the
// hint that it exists: "rows 1–19 (--rows=N to choose)".
std::string Shown(const char* what, const char* option, std::optional<int> chosen, int first,
                  int count) {
  return std::string(what) + " " + Range(first, count) + " (" +
         (chosen ? "chosen by " + std::string(option) + "=" + std::to_string(*chosen)
                 : std::string(option) + "=N to choose") +
         ")";
}

}  // namespace

bool FitToScreen(const CellGrid& art, const FitChoice& choice, const std::string& name,
                 FittedPicture* fitted, std::string* error) {
  int first_row = 0;
  int first_column = 0;
  if (!FirstShown(choice.first_row, art.height, kShownRows, choice.rows_name, "rows", name,
                  &first_row, error) ||
      !FirstShown(choice.first_column, art.width, kShownColumns, choice.columns_name, "columns",
                  name, &first_column, error))
    return false;

  for (int row = 0; row < kShownRows; ++row) {
    for (int column = 0; column < kShownColumns; ++column) {
      const int art_row = first_row + row;
      const int art_column = first_column + column;
      uint8_t* cell = &fitted->cells[(row * kShownColumns + column) * 2];
      if (art_row < art.height && art_column < art.width) {
        const uint8_t* source =
            &art.cells[(static_cast<size_t>(art_row) * art.width + art_column) * 2];
        cell[0] = source[0];
        cell[1] = source[1];
      } else {
        cell[0] = kBlankCharacter;
        cell[1] = kBlankAttribute;
      }
    }
  }

  fitted->note.clear();
  if (art.width == kShownColumns && art.height == kShownRows) return true;
  std::string done;
  if (art.height > kShownRows)
    done = Shown("rows", choice.rows_name, choice.first_row, first_row, kShownRows);
  if (art.width > kShownColumns) {
    done += done.empty() ? "" : " and ";
    done += Shown("columns", choice.columns_name, choice.first_column, first_column, kShownColumns);
  }
  std::string note = done.empty() ? "shown" : "showing " + done;
  if (art.height < kShownRows || art.width < kShownColumns)
    note += " at the top left, the rest blank";
  fitted->note = name + ": " + std::to_string(art.width) + " \u00d7 " + std::to_string(art.height) +
                 " cells; " + note;
  return true;
}

}  // namespace show_art
