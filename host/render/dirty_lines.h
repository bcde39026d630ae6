// Which scan lines of a frame changed since the frame before: what the
// renderer reports once, so that displays and writers redo only those lines
// and keep no copy of the last frame themselves.
#ifndef ANSILOADER_HOST_RENDER_DIRTY_LINES_H
#define ANSILOADER_HOST_RENDER_DIRTY_LINES_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

class DirtyLines {
 public:
  // `height` lines, all of them changed or none.
  void Reset(int height, bool all_changed);
  void Mark(int y);

  int Height() const { return static_cast<int>(lines_.size()); }
  bool IsDirty(int y) const { return lines_[static_cast<size_t>(y)] != 0; }
  bool Any() const { return first_ >= 0; }
  bool All() const { return count_ == Height() && Height() > 0; }
  // The first and last changed line; -1 when none changed.
  int First() const { return first_; }
  int Last() const { return last_; }
  // True when any of lines first..last (clipped to the frame) changed.
  bool AnyIn(int first, int last) const;

  // The lines of a frame made from this one whose output row j mixes input
  // rows floor(j * h / out_height) up to the row holding (j + 1) * h /
  // out_height (an area-weighted vertical scale to out_height rows): each
  // output row counts as changed when any row it reads did.
  DirtyLines ScaledTo(int out_height) const;
  // The lines of a frame scaled up `factor` times, each row repeated.
  DirtyLines Repeated(int factor) const;

 private:
  std::vector<uint8_t> lines_;
  int first_ = -1;
  int last_ = -1;
  int count_ = 0;
};

}  // namespace render

#endif
