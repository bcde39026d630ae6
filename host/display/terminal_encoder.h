// The bytes that bring a terminal from the picture it shows to the next one:
// only the cells that changed, cursor moves and colour changes kept short,
// rows that moved sideways shifted in place by the terminal (delete and
// insert character), the whole frame inside synchronized-output markers (DEC
// mode 2026) so the terminal shows it at once.
#ifndef ANSILOADER_HOST_DISPLAY_TERMINAL_ENCODER_H
#define ANSILOADER_HOST_DISPLAY_TERMINAL_ENCODER_H

#include <string>

#include "host/display/terminal_picture.h"

namespace display {

// Where the terminal's cursor goes after a frame: 0-based, inside the
// picture.
struct TerminalCursor {
  int row = 0;
  int column = 0;
  bool visible = false;
  bool operator==(const TerminalCursor&) const = default;
};

class TerminalEncoder {
 public:
  explicit TerminalEncoder(ColourDepth depth) : depth_(depth) {}

  // Appends the bytes for `picture` with the cursor at `cursor`; nothing
  // when the terminal already shows exactly that. The first frame (and the
  // first after Invalidate) draws every cell, on a terminal that shows
  // blanks in its default colours.
  void Update(const TerminalPicture& picture, TerminalCursor cursor, std::string* out);

  // The terminal's content is unknown (it was resized): the next frame
  // clears it and draws every cell.
  void Invalidate() {
    known_ = false;
    clear_first_ = true;
  }
  // Draw every cell of every frame (a measure of what diffing saves).
  void SetFullRedraw(bool full) { full_redraw_ = full; }

 private:
  void MoveTo(int row, int column, const TerminalPicture& picture, std::string* out);
  void SetColours(const TerminalCell& cell, std::string* out);
  void WriteCell(const TerminalCell& cell, std::string* out);
  // The sideways shift (cells to the right, negative: left) that leaves
  // the fewest cells of `row` to write, or 0.
  int BestShift(const TerminalPicture& picture, int row) const;
  void ShiftRow(int row, int shift, std::string* out);
  // Moves the cursor, without writing cells.
  void MoveCursor(int row, int column, std::string* out);

  ColourDepth depth_;
  bool full_redraw_ = false;
  bool known_ = false;        // shown_ holds what the terminal shows
  bool clear_first_ = false;  // erase the screen before the next full draw
  TerminalPicture shown_{};
  TerminalCursor cursor_{};
  bool cursor_known_ = false;
  // The terminal's cursor and colours while a frame is written; -1: not
  // known.
  int row_ = -1, column_ = -1;
  bool colours_known_ = false;
  TerminalColour foreground_ = 0, background_ = 0;
};

}  // namespace display

#endif
