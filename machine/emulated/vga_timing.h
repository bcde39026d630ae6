// Display timing of VGA mode 3: 720x400 at 70.087 Hz, 28.322 MHz dot clock,
// 900 dots by 449 lines, vertical retrace on lines 412 and 413.
#ifndef ANSILOADER_MACHINE_EMULATED_VGA_TIMING_H
#define ANSILOADER_MACHINE_EMULATED_VGA_TIMING_H

#include <cstdint>

namespace emu {

struct VgaTiming {
  static constexpr uint64_t kDotClockHz = 28'322'000;
  static constexpr uint64_t kDotsPerLine = 900;
  static constexpr uint64_t kLinesPerFrame = 449;
  static constexpr uint64_t kDotsPerFrame = kDotsPerLine * kLinesPerFrame;
  static constexpr uint64_t kRetraceStartLine = 412;
  static constexpr uint64_t kRetraceLines = 2;
  static constexpr uint64_t kRetraceStartDot = kRetraceStartLine * kDotsPerLine;
  static constexpr uint64_t kRetraceEndDot =
      (kRetraceStartLine + kRetraceLines) * kDotsPerLine;
  static constexpr int kVisibleWidth = 720;
  static constexpr int kVisibleHeight = 400;

  // Dot clocks elapsed at a virtual time in nanoseconds.
  static constexpr uint64_t DotsAt(uint64_t ns) {
    return ns * (kDotClockHz / 1000) / 1'000'000;
  }
  // First nanosecond at which at least `dots` dot clocks have elapsed.
  static constexpr uint64_t TimeOfDot(uint64_t dots) {
    const uint64_t khz = kDotClockHz / 1000;
    return (dots * 1'000'000 + khz - 1) / khz;
  }
  static constexpr bool InRetrace(uint64_t ns) {
    const uint64_t phase = DotsAt(ns) % kDotsPerFrame;
    return phase >= kRetraceStartDot && phase < kRetraceEndDot;
  }
  // Time of the start of retrace number `frame` (0-based).
  static constexpr uint64_t RetraceStart(uint64_t frame) {
    return TimeOfDot(frame * kDotsPerFrame + kRetraceStartDot);
  }
  // Index of the first retrace that starts at or after `ns`.
  static constexpr uint64_t FirstRetraceAtOrAfter(uint64_t ns) {
    const uint64_t dots = DotsAt(ns);
    uint64_t frame = dots / kDotsPerFrame;
    if (RetraceStart(frame) < ns) ++frame;
    return frame;
  }
};

}  // namespace emu

#endif
