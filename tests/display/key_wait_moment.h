// Test support: the emulated machine as it is while the show waits for its
// key, reached headless (no real time), for the pictures a display must show
// at that moment.
#ifndef ANSILOADER_TESTS_DISPLAY_KEY_WAIT_MOMENT_H
#define ANSILOADER_TESTS_DISPLAY_KEY_WAIT_MOMENT_H

#include <cstdint>
#include <functional>

#include "machine/emulated/emulated_pc.h"

namespace display_test {

// Runs the show (`program`: the built-in one, or an art show) with no key
// press until the first retrace at or after `seconds` of virtual time (well
// inside the key wait), then stops it there. Returns that retrace's number;
// `pc` keeps the machine state of it.
inline uint64_t RunToKeyWait(emu::EmulatedPc* pc, double seconds = 3.0,
                             const std::function<void()>& program = LoaderMain) {
  struct StopAt : emu::MachineObserver {
    uint64_t at_ns = 0;
    uint64_t frame = 0;
    void OnRetrace(const emu::EmulatedPc&, const emu::RetraceEvent& event,
                   emu::FrontPanel& panel) override {
      if (event.time_ns < at_ns || frame != 0) return;
      frame = event.frame;
      panel.RequestBreak();
    }
    bool ProvidesKeys() const override { return true; }  // the wait goes on
  } stop;
  stop.at_ns = static_cast<uint64_t>(seconds * 1e9);
  pc->AddObserver(&stop);
  pc->RunProgram(program);
  return stop.frame;
}

}  // namespace display_test

#endif
