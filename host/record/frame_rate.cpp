#include "host/record/frame_rate.h"

#include "machine/emulated/vga_timing.h"

namespace record {

uint64_t OutputFramesBefore(uint64_t frame, uint64_t fps) {
  // The i with i / fps s < the retrace's start in ns, in whole numbers.
  const uint64_t end_ns = emu::VgaTiming::RetraceStart(frame + 1);
  return (end_ns * fps + 999'999'999) / 1'000'000'000;
}

bool FrameRateSink::ShowsNext(bool changed, bool moved) const {
  return frames_out_ < OutputFramesBefore(frames_in_, fps_) &&
         inner_->ShowsNext(changed || changed_, moved || moved_);
}

bool FrameRateSink::Write(const render::Image& frame, bool changed,
                          const render::DirtyLines& changed_lines, bool moved, std::string* error) {
  if (lines_.Height() != changed_lines.Height()) lines_.Reset(changed_lines.Height(), false);
  for (int y = changed_lines.First(); y >= 0 && y <= changed_lines.Last(); ++y)
    if (changed_lines.IsDirty(y)) lines_.Mark(y);
  changed_ = changed_ || changed;
  moved_ = moved_ || moved;
  const uint64_t due = OutputFramesBefore(frames_in_++, fps_);
  for (; frames_out_ < due; ++frames_out_) {
    if (!inner_->Write(frame, changed_, lines_, moved_, error)) return false;
    changed_ = moved_ = false;
    lines_.Reset(lines_.Height(), false);
  }
  return true;
}

}  // namespace record
