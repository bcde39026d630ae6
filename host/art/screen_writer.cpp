#include "host/art/screen_writer.h"

#include <algorithm>

namespace art {

ScreenWriter::ScreenWriter(int width)
    : width_(width),
      max_rows_(static_cast<int64_t>(kMaxCells / static_cast<size_t>(width))),
      erase_budget_(kEraseBudget),
      growth_budget_(kGrowthBudget) {}

bool ScreenWriter::Reach(int64_t y) {
  if (y < rows_) return true;
  if (y >= max_rows_) {
    error_ = "the picture grows past " + std::to_string(max_rows_) + " rows of " +
             std::to_string(width_) + " columns (at most " + std::to_string(kMaxCells) + " cells)";
    return false;
  }
  const size_t grown = static_cast<size_t>(y + 1 - rows_) * static_cast<size_t>(width_);
  if (grown > growth_budget_) {
    error_ = "the screens the file draws grow more than " + std::to_string(kGrowthBudget) +
             " cells in all";
    return false;
  }
  growth_budget_ -= grown;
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
    case '\b':  // back one column, erasing nothing, as DOS and terminals do
      if (x_ > 0) --x_;
      return true;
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

bool ScreenWriter::HoldsAnything() const {
  for (size_t i = 0; i < cells_.size(); ++i) {
    const Cell& c = cells_[i];
    const bool blank = c.character == 0x00 || c.character == ' ' || c.character == 0xFF;
    if (!blank || (c.attribute & 0xF0) != 0) return true;
    if (!inks_.empty() && inks_[i].background != kNoColour && inks_[i].background != 0) return true;
  }
  return false;
}

void ScreenWriter::Restart() {
  if (HoldsAnything()) {
    ++earlier_screens_;
    kept_rows_ = rows_;
    kept_cells_ = std::move(cells_);
    kept_inks_ = std::move(inks_);
  }
  cells_.clear();
  inks_.clear();
  rows_ = 0;
  x_ = 0;
  y_ = 0;
}

int ScreenWriter::screens() const { return earlier_screens_ + (HoldsAnything() ? 1 : 0); }

bool ScreenWriter::ShowsEarlierScreen() const { return earlier_screens_ > 0 && !HoldsAnything(); }

void ScreenWriter::MoveCellsTo(Canvas* canvas, std::vector<Ink>* inks) {
  if (ShowsEarlierScreen()) {
    rows_ = kept_rows_;
    cells_ = std::move(kept_cells_);
    inks_ = std::move(kept_inks_);
  }
  canvas->width = width_;
  canvas->height = static_cast<int>(rows_);
  canvas->cells = std::move(cells_);
  if (!inks_.empty()) inks_.resize(canvas->cells.size());
  *inks = std::move(inks_);
  cells_.clear();
  inks_.clear();
  rows_ = 0;
}

void NoteScreens(const ScreenWriter& screen, const char* clear, Canvas* canvas) {
  const int screens = screen.screens();
  if (screens > 1)
    canvas->warnings.push_back("the file clears the screen (" + std::string(clear) +
                               ") and draws again, " + std::to_string(screens) +
                               " screens in all, as an animation does: shown as the last one "
                               "that holds anything");
  else if (screen.ShowsEarlierScreen())
    canvas->warnings.push_back("the file ends by clearing its screen (" + std::string(clear) +
                               "): shown as it was before");
}

}  // namespace art
