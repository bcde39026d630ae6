#include "host/render/dirty_lines.h"

#include <algorithm>

namespace render {

void DirtyLines::Reset(int height, bool all_changed) {
  lines_.assign(static_cast<size_t>(std::max(height, 0)), all_changed ? 1 : 0);
  const bool any = all_changed && height > 0;
  first_ = any ? 0 : -1;
  last_ = any ? height - 1 : -1;
  count_ = any ? height : 0;
}

void DirtyLines::Mark(int y) {
  if (y < 0 || y >= Height() || lines_[static_cast<size_t>(y)]) return;
  lines_[static_cast<size_t>(y)] = 1;
  ++count_;
  if (first_ < 0 || y < first_) first_ = y;
  if (y > last_) last_ = y;
}

bool DirtyLines::AnyIn(int first, int last) const {
  first = std::max(first, first_);
  last = std::min(last, last_);
  for (int y = first; y <= last; ++y)
    if (lines_[static_cast<size_t>(y)]) return true;
  return false;
}

DirtyLines DirtyLines::ScaledTo(int out_height) const {
  DirtyLines out;
  out.Reset(out_height, false);
  const int in_height = Height();
  if (!Any() || out_height <= 0) return out;
  for (int j = 0; j < out_height; ++j) {
    // Rows [j * h / n, (j + 1) * h / n) in exact integer terms, widened to
    // whole rows.
    const int64_t top = static_cast<int64_t>(j) * in_height;
    const int64_t bottom = static_cast<int64_t>(j + 1) * in_height;
    const int first = static_cast<int>(top / out_height);
    const int last = static_cast<int>((bottom + out_height - 1) / out_height) - 1;
    if (AnyIn(first, last)) out.Mark(j);
  }
  return out;
}

DirtyLines DirtyLines::Repeated(int factor) const {
  if (factor <= 1) return *this;
  DirtyLines out;
  out.Reset(Height() * factor, false);
  for (int y = first_; y >= 0 && y <= last_; ++y)
    if (IsDirty(y))
      for (int k = 0; k < factor; ++k) out.Mark(y * factor + k);
  return out;
}

}  // namespace render
