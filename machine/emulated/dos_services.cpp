// The emulated PC's DOS services: standard output (INT 21h AH=40h on
// handle 1, shown by the BIOS teletype on the console), the heap the page
// buffers come from, and the program end (INT 21h AH=4Ch), which leaves the
// run at once.
#include <cstdlib>

#include "machine/emulated/emulated_pc.h"

namespace emu {

uint16_t EmulatedPc::OutputWrite(const void* data, uint16_t count) {
  CheckBreak();
  const auto* bytes = static_cast<const uint8_t*>(data);
  Log({.kind = MachineEvent::kOutputWrite,
       .count = count,
       .value = count ? static_cast<uint32_t>(bytes[0]) : 0u});
  // On the console the BIOS teletype shows what DOS wrote.
  const uint16_t error =
      output_.Write(bytes, count, &break_requested_, [this](uint8_t ch) { TeletypeOutput(ch); });
  // A break that came while the write waited ends the program here.
  CheckBreak();
  return error;
}

void* EmulatedPc::HeapGet(uint16_t size) {
  CheckBreak();
  void* block = heap_.Get(size);
  Log({.kind = MachineEvent::kHeapGet, .count = size, .granted = block != nullptr});
  return block;
}

void EmulatedPc::HeapRelease(void* block, uint16_t size) {
  Log({.kind = MachineEvent::kHeapRelease, .count = size});
  if (!heap_.Release(block, size)) Fail("the loader released a heap block it does not own");
  CheckBreak();
}

void EmulatedPc::End(uint8_t exit_code) {
  // Outside a run, or from a destructor while an ended run unwinds, there
  // is nothing to leave.
  if (!running_ || ending_) std::abort();
  exit_code_ = exit_code;
  LeaveRun();
}

}  // namespace emu
