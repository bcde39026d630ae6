#include "host/display/terminal_encoder.h"

#include "host/display/cp437.h"

namespace display {
namespace {

constexpr char kBeginSync[] = "\x1b[?2026h";
constexpr char kEndSync[] = "\x1b[?2026l";

void AppendNumber(std::string* out, int value) { out->append(std::to_string(value)); }

size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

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

  for (int row = 0; row < kPictureRows; ++row)
    for (int column = 0; column < kPictureColumns; ++column) {
      const int i = row * kPictureColumns + column;
      if (!draw_all && LookSame(picture[i], shown_[i])) continue;
      MoveTo(row, column, picture, out);
      WriteCell(picture[i], out);
    }
  shown_ = picture;
  known_ = true;
  clear_first_ = false;

  if (row_ != cursor.row || column_ != cursor.column) {
    out->append("\x1b[");
    AppendNumber(out, cursor.row + 1);
    out->push_back(';');
    AppendNumber(out, cursor.column + 1);
    out->push_back('H');
  }
  cursor_ = cursor;
  cursor_known_ = true;
  out->append(kEndSync);
  if (out->size() == begin + sizeof kBeginSync - 1 + sizeof kEndSync - 1) out->resize(begin);
}

void TerminalEncoder::MoveTo(int row, int column, const TerminalPicture& picture,
                             std::string* out) {
  if (row == row_ && column == column_) return;
  if (row == row_ && column > column_) {
    // Writing the skipped cells again is shorter than a cursor move when
    // they are few and need no colour change.
    const int gap = column - column_;
    const size_t move_length = gap == 1 ? 3 : 3 + std::to_string(gap).size();
    size_t rewrite_length = 0;
    bool rewrite = colours_known_;
    for (int c = column_; c < column && rewrite; ++c) {
      const TerminalCell& cell = picture[row * kPictureColumns + c];
      rewrite = cell.background == background_ &&
                (cell.character == U' ' || cell.foreground == foreground_);
      rewrite_length += Utf8Length(cell.character);
      if (rewrite_length >= move_length) rewrite = false;
    }
    if (rewrite) {
      for (int c = column_; c < column; ++c) WriteCell(picture[row * kPictureColumns + c], out);
      return;
    }
    out->append("\x1b[");
    if (gap > 1) AppendNumber(out, gap);
    out->push_back('C');
  } else {
    out->append("\x1b[");
    if (row > 0 || column > 0) AppendNumber(out, row + 1);
    if (column > 0) {
      out->push_back(';');
      AppendNumber(out, column + 1);
    }
    out->push_back('H');
  }
  row_ = row;
  column_ = column;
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
  AppendUtf8(out, cell.character);
  // Past the last column the terminal's position is not reliable (it may
  // wait to wrap, or the terminal may be wider).
  if (++column_ >= kPictureColumns) row_ = column_ = -1;
}

}  // namespace display
