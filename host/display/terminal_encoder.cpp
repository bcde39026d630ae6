#include "host/display/terminal_encoder.h"

#include "host/cp437/cp437.h"
#include "host/display/terminal_colour.h"

namespace display {
namespace {

constexpr char kBeginSync[] = "\x1b[?2026h";
constexpr char kEndSync[] = "\x1b[?2026l";

size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// A cell whose content on the terminal is not known; it matches nothing.
constexpr TerminalCell kUnknownCell{0xFFFFFFFF, 0, 0};

// A shift pays when it saves more cells than its four short sequences cost.
constexpr int kShiftCostInCells = 8;

// A key that is equal for cells that look the same (and rarely for others;
// it only steers the choice of a shift).
uint64_t LookKey(const TerminalCell& cell) {
  const uint64_t foreground = cell.character == U' ' ? 0 : cell.foreground;
  return (static_cast<uint64_t>(cell.character) << 42) ^
         (static_cast<uint64_t>(cell.background) << 21) ^ foreground ^ (foreground << 45);
}

}  // namespace

void TerminalEncoder::Update(const TerminalPicture& picture, TerminalCursor cursor,
                             std::string* out) {
  const bool draw_all = !known_ || full_redraw_;
  if (!draw_all && picture == shown_ && cursor_known_ && cursor == cursor_) return;

  const size_t begin = out->size();
  out->append(kBeginSync);
  // Other writers (the loader's own output on the same terminal) may have
  // moved the cursor since the last frame.
  row_ = column_ = -1;
  if (!known_ && clear_first_) {
    out->append("\x1b[0m\x1b[H\x1b[2J");
    colours_known_ = false;
    row_ = column_ = 0;
  }
  if (!cursor_known_ || cursor.visible != cursor_.visible || draw_all)
    out->append(cursor.visible ? "\x1b[?25h" : "\x1b[?25l");

  for (int row = 0; row < kPictureRows; ++row) {
    if (!draw_all) {
      const int shift = BestShift(picture, row);
      if (shift != 0) ShiftRow(row, shift, out);
    }
    for (int column = 0; column < kPictureColumns; ++column) {
      const int i = row * kPictureColumns + column;
      if (!draw_all && LookSame(picture[i], shown_[i])) continue;
      MoveTo(row, column, picture, out);
      WriteCell(picture[i], out);
    }
  }
  shown_ = picture;
  known_ = true;
  clear_first_ = false;

  MoveCursor(cursor.row, cursor.column, out);
  cursor_ = cursor;
  cursor_known_ = true;
  out->append(kEndSync);
  if (out->size() == begin + sizeof kBeginSync - 1 + sizeof kEndSync - 1) out->resize(begin);
}

int TerminalEncoder::BestShift(const TerminalPicture& picture, int row) const {
  const TerminalCell* want = &picture[row * kPictureColumns];
  const TerminalCell* have = &shown_[row * kPictureColumns];
  uint64_t want_keys[kPictureColumns], have_keys[kPictureColumns];
  int unchanged_misses = 0;
  for (int c = 0; c < kPictureColumns; ++c) {
    want_keys[c] = LookKey(want[c]);
    have_keys[c] = LookKey(have[c]);
    if (!LookSame(want[c], have[c])) ++unchanged_misses;
  }
  if (unchanged_misses <= kShiftCostInCells) return 0;
  int best_shift = 0, best_misses = unchanged_misses - kShiftCostInCells;
  for (int shift = 1 - kPictureColumns; shift < kPictureColumns; ++shift) {
    if (shift == 0) continue;
    // Cells moved in from outside the row are to be written in any case.
    const int first = shift > 0 ? shift : 0;
    const int last = shift > 0 ? kPictureColumns : kPictureColumns + shift;
    int misses = kPictureColumns - (last - first);
    for (int c = first; c < last && misses < best_misses; ++c)
      misses += want_keys[c] != have_keys[c - shift];
    if (misses < best_misses) {
      best_misses = misses;
      best_shift = shift;
    }
  }
  return best_shift;
}

void TerminalEncoder::MoveCursor(int row, int column, std::string* out) {
  if (row == row_ && column == column_) return;
  // The shortest of: CUP; on the same row CR, CHA or a relative move; from
  // the row above CR LF (never on the last row, where LF would scroll).
  std::string best = "\x1b[";
  if (row > 0 || column > 0) AppendNumber(&best, static_cast<unsigned>(row + 1));
  if (column > 0) {
    best.push_back(';');
    AppendNumber(&best, static_cast<unsigned>(column + 1));
  }
  best.push_back('H');
  const auto consider = [&best](const std::string& candidate) {
    if (candidate.size() < best.size()) best = candidate;
  };
  if (row == row_) {
    if (column == 0) consider("\r");
    consider("\x1b[" + (column > 0 ? std::to_string(column + 1) : std::string()) + "G");
    if (column_ >= 0 && column > column_)
      consider("\x1b[" + (column - column_ > 1 ? std::to_string(column - column_) : "") + "C");
    if (column_ >= 0 && column < column_)
      consider("\x1b[" + (column_ - column > 1 ? std::to_string(column_ - column) : "") + "D");
  } else if (row_ >= 0 && row == row_ + 1 && row_ < kPictureRows - 1) {
    consider(column == 0 ? "\r\n" : "\r\n\x1b[" + (column > 1 ? std::to_string(column) : "") + "C");
  }
  out->append(best);
  row_ = row;
  column_ = column;
}

// Deleting characters pulls in cells from the right, inserting pushes
// cells out at the right edge of the terminal. Each shift pairs the two so
// that what lies right of the picture (on a wider terminal) ends where it
// was, and the picture's own cells move by `shift`.
void TerminalEncoder::ShiftRow(int row, int shift, std::string* out) {
  const int n = shift > 0 ? shift : -shift;
  const std::string count = std::to_string(n);
  TerminalCell* cells = &shown_[row * kPictureColumns];
  if (shift > 0) {
    MoveCursor(row, kPictureColumns - n, out);
    out->append("\x1b[" + count + "P");
    MoveCursor(row, 0, out);
    out->append("\x1b[" + count + "@");
    for (int c = kPictureColumns - 1; c >= n; --c) cells[c] = cells[c - n];
    for (int c = 0; c < n; ++c) cells[c] = kUnknownCell;
  } else {
    MoveCursor(row, 0, out);
    out->append("\x1b[" + count + "P");
    MoveCursor(row, kPictureColumns - n, out);
    out->append("\x1b[" + count + "@");
    for (int c = 0; c < kPictureColumns - n; ++c) cells[c] = cells[c + n];
    for (int c = kPictureColumns - n; c < kPictureColumns; ++c) cells[c] = kUnknownCell;
  }
}

void TerminalEncoder::MoveTo(int row, int column, const TerminalPicture& picture,
                             std::string* out) {
  if (row == row_ && column_ >= 0 && column > column_ && colours_known_) {
    // Writing the skipped cells again is shorter than a cursor move when
    // they are few, unchanged and need no colour change.
    const size_t move_length = column - column_ == 1 ? 3 : 4;
    size_t rewrite_length = 0;
    bool rewrite = true;
    for (int c = column_; c < column && rewrite; ++c) {
      const int i = row * kPictureColumns + c;
      const TerminalCell& cell = picture[i];
      rewrite = LookSame(cell, shown_[i]) && cell.background == background_ &&
                (cell.character == U' ' || cell.foreground == foreground_);
      rewrite_length += Utf8Length(cell.character);
      if (rewrite_length >= move_length) rewrite = false;
    }
    if (rewrite) {
      for (int c = column_; c < column; ++c) WriteCell(picture[row * kPictureColumns + c], out);
      return;
    }
  }
  MoveCursor(row, column, out);
}

void TerminalEncoder::SetColours(const TerminalCell& cell, std::string* out) {
  const bool set_background = !colours_known_ || cell.background != background_;
  const bool set_foreground =
      (!colours_known_ || cell.foreground != foreground_) && cell.character != U' ';
  if (!set_background && !set_foreground) return;
  out->append("\x1b[");
  if (set_foreground) {
    AppendColourParameters(out, cell.foreground, depth_, false);
    foreground_ = cell.foreground;
  }
  if (set_background) {
    if (set_foreground) out->push_back(';');
    AppendColourParameters(out, cell.background, depth_, true);
    background_ = cell.background;
  }
  out->push_back('m');
  // Until a foreground is set, the one in force is the terminal's own.
  if (!colours_known_ && !set_foreground) foreground_ = ~TerminalColour{0};
  colours_known_ = true;
}

void TerminalEncoder::WriteCell(const TerminalCell& cell, std::string* out) {
  SetColours(cell, out);
  cp437::AppendUtf8(out, cell.character);
  // Past the last column the terminal's column is not reliable (it may
  // wait to wrap, or the terminal may be wider); the row still is.
  if (++column_ >= kPictureColumns) column_ = -1;
}

}  // namespace display
