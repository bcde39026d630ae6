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
  static constexpr uint64_t kRetraceEndDot = (kRetraceStartLine + kRetraceLines) * kDotsPerLine;
  static constexpr int kVisibleWidth = 720;
  static constexpr int kVisibleHeight = 400;

  // Dot clocks elapsed at a virtual time in nanoseconds. The time is split
  // into whole milliseconds and the rest so that no product overflows:
  // exact for every 64-bit time.
  static constexpr uint64_t DotsAt(uint64_t ns) {
    constexpr uint64_t khz = kDotClockHz / 1000;
    return ns / 1'000'000 * khz + ns % 1'000'000 * khz / 1'000'000;
  }
  // First nanosecond at which at least `dots` dot clocks have elapsed (split
  // the same way: whole milliseconds of dots, then the rest).
  static constexpr uint64_t TimeOfDot(uint64_t dots) {
    constexpr uint64_t khz = kDotClockHz / 1000;
    return dots / khz * 1'000'000 + (dots % khz * 1'000'000 + khz - 1) / khz;
  }
  static constexpr bool InRetrace(uint64_t ns) {
    const uint64_t phase = DotsAt(ns) % kDotsPerFrame;
    return phase >= kRetraceStartDot && phase < kRetraceEndDot;
  }
  // Time of the start of retrace number `frame` (0-based).
  static constexpr uint64_t RetraceStart(uint64_t frame) {
    return TimeOfDot(frame * kDotsPerFrame + kRetraceStartDot);
  }
};

}  // namespace emu

#endif
