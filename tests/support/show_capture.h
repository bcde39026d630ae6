// Test support: runs the show on an emulated PC and keeps what a frame dump
// would hold at every retrace.
#ifndef ANSILOADER_TESTS_SUPPORT_SHOW_CAPTURE_H
#define ANSILOADER_TESTS_SUPPORT_SHOW_CAPTURE_H

#include <array>
#include <cstdint>
#include <vector>

#include "machine/emulated/emulated_pc.h"

namespace testing_support {

struct CapturedFrame {
  uint64_t time_ns = 0;
  uint8_t max_scan_line = 0;
  uint16_t cursor_shape = 0;
  uint8_t cursor_row = 0;
  uint8_t cursor_column = 0;
  std::array<emu::DacEntry, 64> dac{};
  std::array<uint8_t, 4000> page{};
  int keys_waiting = 0;
};

class FrameCapture : public emu::MachineObserver {
 public:
  void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                 emu::FrontPanel&) override {
    CapturedFrame f;
    f.time_ns = event.time_ns;
    f.max_scan_line = pc.vga().crtc.Get(emu::VgaCrtc::kMaximumScanLine);
    uint8_t start, end;
    pc.GetCursor(&start, &end, &f.cursor_row, &f.cursor_column);
    f.cursor_shape = static_cast<uint16_t>(start << 8 | end);
    for (int i = 0; i < 64; ++i) f.dac[i] = pc.vga().dac.Entry(i);
    pc.TextRead(ColourTextMemory, 0, f.page.data(), 4000);
    f.keys_waiting = pc.KeysWaiting();
    frames.push_back(f);
  }
  std::vector<CapturedFrame> frames;
};

// A whole run of the show with its frames and operations.
struct ShowRun {
  int exit_code = 0;
  std::vector<CapturedFrame> frames;
  std::vector<emu::MachineEvent> events;
};

// Runs the show; stdout goes to `output_fd` (a file unless it is a
// character device). The key arrives at `key_at_ns`.
inline ShowRun RunShow(int output_fd, uint64_t key_at_ns = 0, emu::EmulatedPc* pc_out = nullptr) {
  emu::EmulatedPc local;
  emu::EmulatedPc& pc = pc_out ? *pc_out : local;
  FrameCapture capture;
  ShowRun run;
  pc.SetOutputDescriptor(output_fd);
  pc.ScheduleKey(key_at_ns, emu::EmulatedPc::kDefaultKey);
  pc.AddObserver(&capture);
  pc.SetEventLog(&run.events);
  run.exit_code = pc.RunProgram(LoaderMain);
  pc.SetEventLog(nullptr);
  run.frames = std::move(capture.frames);
  return run;
}

}  // namespace testing_support

#endif
