#include "machine/emulated/keyboard.h"

#include <algorithm>

namespace emu {

void Keyboard::Schedule(uint64_t time_ns, uint16_t code) {
  // After the keys due at the same time, so that they arrive in order.
  auto at = std::upper_bound(
      scheduled_.begin(), scheduled_.end(), time_ns,
      [](uint64_t t, const std::pair<uint64_t, uint16_t>& k) { return t < k.first; });
  scheduled_.insert(at, {time_ns, code});
}

void Keyboard::WaitBegins(uint64_t now_ns) {
  if (!key_after_wait_) return;
  Schedule(now_ns + key_after_wait_->first, key_after_wait_->second);
  key_after_wait_.reset();
}

void Keyboard::DeliverDue(uint64_t now_ns, BiosDataArea* bios) {
  while (!scheduled_.empty() && scheduled_.front().first <= now_ns) {
    bios->PushKey(scheduled_.front().second);
    scheduled_.pop_front();
  }
}

}  // namespace emu
