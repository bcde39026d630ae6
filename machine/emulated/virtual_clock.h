// The emulated PC's time: a virtual clock that moves only when the machine
// waits (port accesses, INT 15h, the key wait), and the VGA's retraces it
// passes on the way, announced one by one at their own times.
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
  uint64_t NextRetraceNs() const { return VgaTiming::RetraceStart(next_retrace_); }

  // Moves the clock on by `ns`. For every retrace that starts on the way the
  // clock stops at its start and calls at_retrace(frame, start_ns) (which
  // may leave the run; the retrace then counts as announced).
  template <typename AtRetrace>
  void Advance(uint64_t ns, AtRetrace&& at_retrace) {
    const uint64_t end = now_ns_ + ns;
    for (;;) {
      const uint64_t start = VgaTiming::RetraceStart(next_retrace_);
      if (start > end) break;
      now_ns_ = std::max(now_ns_, start);
      at_retrace(next_retrace_++, start);
    }
    now_ns_ = end;
  }

 private:
  uint64_t now_ns_ = 0;
  uint64_t next_retrace_ = 0;
};

}  // namespace emu

#endif
