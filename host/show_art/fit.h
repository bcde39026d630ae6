// Fitting art of any size to the 80 x 19 cells the show presents: the rows
// and columns chosen from larger art, blank cells around smaller art, and
// the line that tells the user what was done.
#ifndef ANSILOADER_HOST_SHOW_ART_FIT_H
#define ANSILOADER_HOST_SHOW_ART_FIT_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace show_art {

inline constexpr int kShownColumns = 80;
inline constexpr int kShownRows = 19;
inline constexpr size_t kShownBytes = kShownColumns * kShownRows * 2;

// Cells of art: character and attribute pairs, row after row.
struct CellGrid {
  int width = 0;
  int height = 0;
  const uint8_t* cells = nullptr;  // width * height * 2 bytes
};

// The first row and column shown, 1-based (--rows, --columns); unset is 1.
// The notes and errors name the choices as the user makes them: options on
// the command line, URL parameters on the web page.
struct FitChoice {
  std::optional<int> first_row;
  std::optional<int> first_column;
  const char* rows_name = "--rows";
  const char* columns_name = "--columns";
};

struct FittedPicture {
  std::array<uint8_t, kShownBytes> cells{};
  // Empty when the art is exactly 80 x 19, else one line for stderr, naming
  // the art by `name`.
  std::string note;
};

// The cell that fills what smaller art leaves: a space, grey on black, as a
// cleared text screen holds.
inline constexpr uint8_t kBlankCharacter = 0x20;
inline constexpr uint8_t kBlankAttribute = 0x07;

// False with a message when a chosen first row or column leaves the art.
bool FitToScreen(const CellGrid& art, const FitChoice& choice, const std::string& name,
                 FittedPicture* fitted, std::string* error);

}  // namespace show_art

#endif
