// The keyboard as the emulated PC sees it: keystrokes that arrive at given
// virtual times and go into the BIOS keyboard buffer (the keyboard
// interrupt's job), and the one key that arrives a while after a key wait
// begins when a recording asks for it.
#ifndef ANSILOADER_MACHINE_EMULATED_KEYBOARD_H
#define ANSILOADER_MACHINE_EMULATED_KEYBOARD_H

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

#include "machine/emulated/bios_data_area.h"

namespace emu {

class Keyboard {
 public:
  // A keystroke arrives at this virtual time.
  void Schedule(uint64_t time_ns, uint16_t code);
  // When a key wait finds the buffer empty, `code` arrives `ns` later (once).
  void SetKeyAfterWait(uint64_t ns, uint16_t code) { key_after_wait_ = {ns, code}; }
  // A key wait began at `now_ns` with the BIOS buffer empty.
  void WaitBegins(uint64_t now_ns);
  // Puts every key due by `now_ns` into the BIOS buffer (a full buffer
  // drops it, as on a PC).
  void DeliverDue(uint64_t now_ns, BiosDataArea* bios);

  bool HasScheduled() const { return !scheduled_.empty(); }
  uint64_t NextKeyNs() const { return scheduled_.front().first; }

 private:
  std::deque<std::pair<uint64_t, uint16_t>> scheduled_;
  std::optional<std::pair<uint64_t, uint16_t>> key_after_wait_;
};

}  // namespace emu

#endif
