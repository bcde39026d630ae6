// Test support: the moments KEYSTATE captures the screen state at in
// DOSBox (a program's k-th request to the BIOS for a key, or its k-th that
// waits), written once and used on both machines: as KEYSTATE's command
// line, and as an observer of the emulated PC that takes the ALSTATE3 state
// at the same requests. The requests are the same logical moments on both,
// whatever either machine's speed.
#ifndef ANSILOADER_TESTS_DOS_KEY_MOMENTS_H
#define ANSILOADER_TESTS_DOS_KEY_MOMENTS_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/dump/machine_dump.h"
#include "machine/emulated/emulated_pc.h"

namespace dos_test {

struct KeyMoment {
  bool waits;        // counts the requests that wait (INT 16h AH=00h), else all of them
  int count;         // from 1
  std::string file;  // the DOS file KEYSTATE writes
};

// The KEYSTATE line for the moments; with `type_key` the space bar is typed
// once the last is taken.
inline std::string KeyStateLine(const std::vector<KeyMoment>& moments, bool type_key) {
  std::string line = type_key ? "KEYSTATE /K" : "KEYSTATE";
  for (const KeyMoment& moment : moments)
    line += std::string(moment.waits ? " /W=" : " /N=") + std::to_string(moment.count) + " " +
            moment.file;
  return line;
}

// The emulated PC's states at the moments, in their order, and the space
// bar typed after the last as KEYSTATE /K does.
class KeyMomentStates : public emu::MachineObserver {
 public:
  KeyMomentStates(std::vector<KeyMoment> moments, bool type_key)
      : moments_(std::move(moments)), type_key_(type_key), states_(moments_.size()) {}

  void OnRetrace(const emu::EmulatedPc&, const emu::RetraceEvent&, emu::FrontPanel&) override {}
  void OnKeyRequest(const emu::EmulatedPc& pc, emu::FrontPanel& panel, bool waits) override {
    ++requests_;
    if (waits) ++waits_;
    bool taken = false;
    for (size_t i = 0; i < moments_.size(); ++i) {
      if ((moments_[i].waits ? waits_ : requests_) != moments_[i].count) continue;
      states_[i] = host::EncodeState3(pc);
      ++taken_;
      taken = true;
    }
    if (taken && type_key_ && taken_ == moments_.size())
      panel.PushKey(emu::EmulatedPc::kDefaultKey);
  }

  // Empty where a moment never came.
  const std::vector<std::vector<uint8_t>>& states() const { return states_; }

 private:
  std::vector<KeyMoment> moments_;
  bool type_key_;
  std::vector<std::vector<uint8_t>> states_;
  int requests_ = 0;
  int waits_ = 0;
  size_t taken_ = 0;
};

}  // namespace dos_test

#endif
