// A canvas written the way a program writes a text screen: a cursor, a pen,
// rows that come into being as they are written. The stream formats (ANSI,
// PCBoard, TundraDraw, plain text) drive it.
#ifndef ANSILOADER_HOST_ART_SCREEN_WRITER_H
#define ANSILOADER_HOST_ART_SCREEN_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/art/canvas.h"
#include "host/art/true_colour.h"

namespace art {

// Most cells erasing may blank while one file is read: four pictures of the
// largest size.
inline constexpr size_t kEraseBudget = 4 * kMaxCells;

class ScreenWriter {
 public:
  explicit ScreenWriter(int width);

  // What cells are written with.
  uint8_t attribute = 0x07;
  Ink ink;
  // Past the last column the cursor goes to the next line at once (as
  // ANSI.SYS does); without wrap it stays in the last column.
  bool wrap = true;

  int x() const { return x_; }
  int64_t y() const { return y_; }
  int width() const { return width_; }
  // Rows written so far (erasing counts as writing).
  int64_t height() const { return rows_; }

  // Each writing call returns false when the picture would outgrow
  // kMaxCells; error() then says so.
  bool Print(uint8_t character);
  bool Tab();  // spaces up to the next multiple of 8 columns
  // A byte of plain text: CR, LF and TAB move the cursor, any other byte is
  // printed as its code page 437 character.
  bool Write(uint8_t byte);
  void CarriageReturn() { x_ = 0; }
  void LineFeed() {
    x_ = 0;
    ++y_;
  }
  // Columns are kept within the canvas, rows at 0 and below.
  void MoveTo(int64_t x, int64_t y);
  // Blanks cells x0..x1 of row y (inclusive) with the pen. Erasing is
  // limited to kEraseBudget cells in all, so that no file can make reading
  // it slow.
  bool EraseRow(int64_t y, int x0, int x1);
  // Drops every row written so far and puts the cursor at the top left: a
  // cleared screen starts the picture again.
  void Restart();
  const std::string& error() const { return error_; }

  // The written rows as a canvas (24-bit colours resolved afterwards by the
  // caller's ResolveTrueColours with inks()).
  void MoveCellsTo(Canvas* canvas);
  const std::vector<Ink>& inks() const { return inks_; }

 private:
  bool Reach(int64_t y);  // makes rows up to y exist
  void Set(size_t at);

  int width_;
  int64_t max_rows_;
  int x_ = 0;
  int64_t y_ = 0;
  int64_t rows_ = 0;
  size_t erase_budget_;
  std::vector<Cell> cells_;
  std::vector<Ink> inks_;  // empty until a 24-bit colour is written
  std::string error_;
};

}  // namespace art

#endif
