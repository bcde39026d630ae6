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
// largest size. The screens a file draws (each clear starts one) may grow
// as many cells in all.
inline constexpr size_t kEraseBudget = 4 * kMaxCells;
inline constexpr size_t kGrowthBudget = 4 * kMaxCells;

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
  // Nothing written at all, on this screen or an earlier one.
  bool empty() const { return rows_ == 0 && earlier_screens_ == 0; }

  // Each writing call returns false when the picture would outgrow
  // kMaxCells; error() then says so.
  bool Print(uint8_t character);
  bool Tab();  // spaces up to the next multiple of 8 columns
  // A byte of plain text: CR, LF, TAB and BS move the cursor, any other
  // byte is printed as its code page 437 character (docs/art-formats.md).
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
  // cleared screen starts the picture again. The last screen that held
  // anything is kept, for a file that ends by clearing it.
  void Restart();
  // Screens that held anything (cells not blank on black), the current one
  // included; more than one: the file is an animation.
  int screens() const;
  // True when the current screen holds nothing and the picture is the last
  // one that did (MoveCellsTo gives that one).
  bool ShowsEarlierScreen() const;
  const std::string& error() const { return error_; }

  // The written rows as a canvas, and their 24-bit colours (one for each
  // cell, or none when no 24-bit colour was written), which the caller
  // resolves with ResolveTrueColours.
  void MoveCellsTo(Canvas* canvas, std::vector<Ink>* inks);

 private:
  bool Reach(int64_t y);  // makes rows up to y exist
  void Set(size_t at);
  bool HoldsAnything() const;

  int width_;
  int64_t max_rows_;
  int x_ = 0;
  int64_t y_ = 0;
  int64_t rows_ = 0;
  size_t erase_budget_;
  size_t growth_budget_;
  std::vector<Cell> cells_;
  std::vector<Ink> inks_;  // empty until a 24-bit colour is written
  std::string error_;
  // The last screen before a clear that held anything.
  int earlier_screens_ = 0;
  int64_t kept_rows_ = 0;
  std::vector<Cell> kept_cells_;
  std::vector<Ink> kept_inks_;
};

// After reading: one warning on the canvas when the file cleared its screen
// (with `clear`, "ESC[2J" or "@CLS@") and drew again, as an animation does,
// or ended by clearing it.
void NoteScreens(const ScreenWriter& screen, const char* clear, Canvas* canvas);

}  // namespace art

#endif
