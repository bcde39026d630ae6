// The emulated PC's time: a virtual clock that moves only when the machine
// waits (port accesses, INT 15h, the key wait), and the VGA's frame events
// it passes on the way, announced one by one at their own times: the start
// of each frame's display (line 0) and of each vertical retrace.
#ifndef ANSILOADER_MACHINE_EMULATED_VIRTUAL_CLOCK_H
#define ANSILOADER_MACHINE_EMULATED_VIRTUAL_CLOCK_H

#include <algorithm>
#include <cstdint>

#include "machine/emulated/vga_timing.h"

namespace emu {

class VirtualClock {
 public:
  uint64_t NowNs() const { return now_ns_; }
  // Retraces announced so far (the index of the next one).
  uint64_t RetracesStarted() const { return next_retrace_; }
  uint64_t NextRetraceNs() const { return next_retrace_ns_; }
  // Input Status 1 bit 3: the clock is inside the last retrace announced.
  bool InRetrace() const { return next_retrace_ > 0 && now_ns_ < retrace_end_ns_; }

  // Moves the clock on by `ns`. At each frame start and each retrace start
  // on the way the clock stops at its time and calls at_frame_start() or
  // at_retrace(frame, start_ns) (which may leave the run; the event then
  // counts as announced). Frame 0 starts at time 0, before any call.
  template <typename AtFrameStart, typename AtRetrace>
  void Advance(uint64_t ns, AtFrameStart&& at_frame_start, AtRetrace&& at_retrace) {
    const uint64_t end = now_ns_ + ns;
    for (;;) {
      if (next_frame_ns_ < next_retrace_ns_) {
        if (next_frame_ns_ > end) break;
        now_ns_ = std::max(now_ns_, next_frame_ns_);
        next_frame_ns_ = FrameStart(++next_frame_);
        at_frame_start();
      } else {
        if (next_retrace_ns_ > end) break;
        now_ns_ = std::max(now_ns_, next_retrace_ns_);
        const uint64_t frame = next_retrace_++;
        const uint64_t start = next_retrace_ns_;
        retrace_end_ns_ =
            VgaTiming::TimeOfDot(frame * VgaTiming::kDotsPerFrame + VgaTiming::kRetraceEndDot);
        next_retrace_ns_ = VgaTiming::RetraceStart(next_retrace_);
        at_retrace(frame, start);
      }
    }
    now_ns_ = end;
  }

 private:
  static uint64_t FrameStart(uint64_t frame) {
    return VgaTiming::TimeOfDot(frame * VgaTiming::kDotsPerFrame);
  }

  uint64_t now_ns_ = 0;
  uint64_t next_retrace_ = 0;
  uint64_t next_retrace_ns_ = VgaTiming::RetraceStart(0);
  uint64_t retrace_end_ns_ = 0;
  uint64_t next_frame_ = 1;
  uint64_t next_frame_ns_ = FrameStart(1);
};

}  // namespace emu

#endif
