// Pacing to the wall clock: a display's run sleeps until each retrace's
// virtual time has come in real time, so the show keeps its real speed.
#ifndef ANSILOADER_MACHINE_EMULATED_WALL_CLOCK_PACER_H
#define ANSILOADER_MACHINE_EMULATED_WALL_CLOCK_PACER_H

#include <cstdint>

namespace emu {

// The monotonic wall clock in nanoseconds (an arbitrary start).
uint64_t WallNs();

class WallClockPacer {
 public:
  // Virtual time `virtual_now_ns` is now on the wall clock.
  void Start(uint64_t virtual_now_ns);
  // Sleeps until virtual time `virtual_ns` has come; true when the wall
  // clock was already a frame or more past it (the frame is late).
  bool PaceTo(uint64_t virtual_ns) const;

 private:
  uint64_t wall_start_ns_ = 0;
};

}  // namespace emu

#endif
