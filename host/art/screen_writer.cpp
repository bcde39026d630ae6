#include "host/art/screen_writer.h"

#include <algorithm>

namespace art {

ScreenWriter::ScreenWriter(int width)
    : width_(width),
      max_rows_(static_cast<int64_t>(kMaxCells / static_cast<size_t>(width))),
      erase_budget_(kEraseBudget) {}

bool ScreenWriter::Reach(int64_t y) {
  if (y < rows_) return true;
  if (y >= max_rows_) {
    error_ = "the picture grows past " + std::to_string(max_rows_) + " rows of " +
             std::to_string(width_) + " columns (at most " + std::to_string(kMaxCells) + " cells)";
    return false;
  }
  rows_ = y + 1;
  cells_.resize(static_cast<size_t>(rows_) * width_);
  if (!inks_.empty()) inks_.resize(cells_.size());
  return true;
}

void ScreenWriter::Set(size_t at) {
  if (ink != Ink{} && inks_.empty()) inks_.resize(cells_.size());
  if (!inks_.empty()) inks_[at] = ink;
}

bool ScreenWriter::Print(uint8_t character) {
  if (!Reach(y_)) return false;
  const size_t at = static_cast<size_t>(y_) * width_ + x_;
  cells_[at] = {character, attribute};
  Set(at);
  if (x_ + 1 < width_) {
    ++x_;
  } else if (wrap) {
    x_ = 0;
    ++y_;
  }
  return true;
}

bool ScreenWriter::Tab() {
  do {
    if (!Print(' ')) return false;
  } while (x_ % 8 != 0 && !(x_ == width_ - 1 && !wrap));
  return true;
}

bool ScreenWriter::Write(uint8_t byte) {
  switch (byte) {
    case '\r': CarriageReturn(); return true;
    case '\n': LineFeed(); return true;
    case '\t': return Tab();
    default: return Print(byte);
  }
}

void ScreenWriter::MoveTo(int64_t x, int64_t y) {
  x_ = static_cast<int>(std::clamp<int64_t>(x, 0, width_ - 1));
  y_ = std::max<int64_t>(y, 0);
}

bool ScreenWriter::EraseRow(int64_t y, int x0, int x1) {
  if (!Reach(y)) return false;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, width_ - 1);
  if (x1 < x0) return true;
  const size_t count = static_cast<size_t>(x1 - x0 + 1);
  if (count > erase_budget_) {
    error_ = "erasing blanks more than " + std::to_string(kEraseBudget) + " cells in all";
    return false;
  }
  erase_budget_ -= count;
  for (int x = x0; x <= x1; ++x) {
    const size_t at = static_cast<size_t>(y) * width_ + x;
    cells_[at] = {' ', attribute};
    Set(at);
  }
  return true;
}

void ScreenWriter::Restart() {
  cells_.clear();
  inks_.clear();
  rows_ = 0;
  x_ = 0;
  y_ = 0;
}

void ScreenWriter::MoveCellsTo(Canvas* canvas) {
  canvas->width = width_;
  canvas->height = static_cast<int>(rows_);
  canvas->cells = std::move(cells_);
  if (!inks_.empty()) inks_.resize(canvas->cells.size());
  cells_.clear();
  rows_ = 0;
}

}  // namespace art
