#include "machine/emulated/wall_clock_pacer.h"

#include <chrono>
#include <thread>

#include "machine/emulated/vga_timing.h"

namespace emu {

uint64_t WallNs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

void WallClockPacer::Start(uint64_t virtual_now_ns) { wall_start_ns_ = WallNs() - virtual_now_ns; }

bool WallClockPacer::PaceTo(uint64_t virtual_ns) const {
  const uint64_t target = wall_start_ns_ + virtual_ns;
  const uint64_t now = WallNs();
  if (now < target) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(target - now));
    return false;
  }
  const uint64_t period = VgaTiming::RetraceStart(1) - VgaTiming::RetraceStart(0);
  return now - target >= period;
}

}  // namespace emu
