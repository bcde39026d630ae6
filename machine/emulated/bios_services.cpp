// The emulated PC's BIOS services other than video (those are in
// video_bios.cpp): INT 15h AH=86h, the wait, and INT 16h AH=00h, the key
// wait, which let the virtual clock run, with the retraces on the way; INT
// 16h AH=01h, the look at the keyboard buffer, which does not.
#include <algorithm>

#include "machine/emulated/emulated_pc.h"

namespace emu {

void EmulatedPc::WaitMicroseconds(uint32_t us) {
  Log({.kind = MachineEvent::kWait, .microseconds = us});
  Advance(static_cast<uint64_t>(us) * 1000);
}

bool EmulatedPc::CanTypeKeys() const {
  if (keyboard_.HasScheduled()) return true;
  return std::any_of(observers_.begin(), observers_.end(),
                     [](const MachineObserver* o) { return o->ProvidesKeys(); });
}

void EmulatedPc::NotifyKeyRequest(bool waits) {
  for (MachineObserver* observer : observers_) observer->OnKeyRequest(*this, panel_, waits);
  CheckBreak();
}

uint16_t EmulatedPc::ReadKey() {
  NotifyKeyRequest(true);
  uint16_t code = 0;
  if (bios_.KeyCount() == 0) keyboard_.WaitBegins(clock_.NowNs());
  while (!bios_.PopKey(&code)) {
    if (!CanTypeKeys()) Fail("the show waits for a key and nothing can type one (use --key-at)");
    CheckBreak();
    // Wait until the next retrace or the next scheduled key, whichever is
    // first; observers read the display's keyboard at each retrace.
    uint64_t until = clock_.NextRetraceNs();
    if (keyboard_.HasScheduled()) until = std::min(until, keyboard_.NextKeyNs());
    const uint64_t now = clock_.NowNs();
    Advance(until > now ? until - now : 0);
  }
  Log({.kind = MachineEvent::kReadKey, .value = code});
  return code;
}

bool EmulatedPc::CheckKey(uint16_t* key) {
  NotifyKeyRequest(false);
  return bios_.PeekKey(key);
}

}  // namespace emu
