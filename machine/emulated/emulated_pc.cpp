#include "machine/emulated/emulated_pc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "machine/machine.h"

namespace emu {

EmulatedPc* EmulatedPc::current_ = nullptr;

namespace {

constexpr char kOutOfMemory[] = "out of memory";

#ifdef __EMSCRIPTEN__
// The page's module is built without C++ exception catching (it would make
// the module a fifth larger): a run is left by a JavaScript exception of
// its own instead, which the engine carries through the WebAssembly frames
// up to the JavaScript frame around the routine (run_guard.js).
extern "C" int al_machine_run_guarded(void (*routine)(void*), void* context);
extern "C" [[noreturn]] void al_machine_leave_run();

void CallRoutine(void* routine) { (*static_cast<const std::function<void()>*>(routine))(); }
#else
// Thrown by LeaveRun and caught by RunRoutine alone: the C++ runtime
// unwinds every frame between, the routine's, the logic's and the
// machine's own, and destroys what they hold.
struct RunEnded {};
#endif

// Calls the routine; false when the run was left in it.
bool ReturnsFrom(const std::function<void()>& routine) {
#ifdef __EMSCRIPTEN__
  return al_machine_run_guarded(CallRoutine, const_cast<std::function<void()>*>(&routine)) == 0;
#else
  try {
    routine();
    return true;
  } catch (const RunEnded&) {
    return false;
  }
#endif
}

}  // namespace

EmulatedPc::EmulatedPc() {
  video_bios_.SetModeThree();
  SetOutputDescriptor(1);
}

std::array<uint8_t, EmulatedPc::kTextMemorySize> EmulatedPc::ColourText() const {
  std::array<uint8_t, kTextMemorySize> bytes;
  for (size_t i = 0; i < kTextMemorySize; ++i) bytes[i] = ColourTextByte(i);
  return bytes;
}

void EmulatedPc::SetColourText(const std::array<uint8_t, kTextMemorySize>& bytes) {
  for (size_t i = 0; i < kTextMemorySize; ++i) SetColourTextByte(i, bytes[i]);
}

EmulatedPc::~EmulatedPc() {
  if (current_ == this) current_ = nullptr;
}

int EmulatedPc::RunProgram(const std::function<void()>& program) {
  return RunRoutine(program, true);
}

int EmulatedPc::Run(const std::function<void()>& routine) { return RunRoutine(routine, false); }

int EmulatedPc::RunRoutine(const std::function<void()>& routine, bool must_end) {
  current_ = this;
  running_ = true;
  ending_ = false;
  pacer_.Start(clock_.NowNs());
  DeliverDueKeys();
  if (ReturnsFrom(routine)) {
    exit_code_ = -1;
    if (must_end) {
      // A program always ends through ProgramEnd; returning is a fault.
      host_fault_ = "the loader returned without ending the program";
      exit_code_ = kExitHostFault;
    }
  }
  ending_ = false;
  running_ = false;
  // The screen the program leaves, as the next frame shows it.
  vga_.LatchFrameStart();
  if (exit_code_ >= 0) {
    for (MachineObserver* observer : observers_) {
      try {
        observer->OnProgramEnd(*this, exit_code_);
      } catch (const std::bad_alloc&) {
        if (host_fault_.empty()) host_fault_ = kOutOfMemory;
        exit_code_ = kExitHostFault;
      }
    }
  }
  return exit_code_;
}

void EmulatedPc::Fail(std::string message) {
  if (!fault_pending_) host_fault_ = std::move(message);
  fault_pending_ = true;
}

void EmulatedPc::CheckBreak() {
  if (ending_) return;
  if (fault_pending_ && running_) {
    fault_pending_ = false;
    exit_code_ = kExitHostFault;
    LeaveRun();
  }
  if (break_requested_) End(255);
}

void EmulatedPc::LeaveRun() {
  ending_ = true;
#ifdef __EMSCRIPTEN__
  al_machine_leave_run();
#else
  throw RunEnded{};
#endif
}

void EmulatedPc::NotifyRetrace(uint64_t frame, uint64_t time_ns) {
  RetraceEvent event{frame, time_ns, false};
  if (real_time_) event.late = pacer_.PaceTo(time_ns);
  // Running out of memory in an observer is a host fault: the run stops at
  // the next operation and every observer's files are cleaned up.
  for (MachineObserver* observer : observers_) {
    try {
      observer->OnRetrace(*this, event, panel_);
    } catch (const std::bad_alloc&) {
      Fail(kOutOfMemory);
    }
  }
}

void EmulatedPc::Advance(uint64_t ns) {
  // Every retrace that starts within (now, now + ns] is announced at its
  // own time, with the keys due by then delivered first.
  // The card takes the frame start values as each frame's display begins
  // (what a program writes in the retrace before shows in that frame); the
  // frame is complete, and observers see it, at the retrace after it.
  clock_.Advance(
      ns, [this] { vga_.LatchFrameStart(); },
      [this](uint64_t frame, uint64_t start) {
        DeliverDueKeys();
        NotifyRetrace(frame, start);
        CheckBreak();
      });
  DeliverDueKeys();
  CheckBreak();
}

void EmulatedPc::TextRead(uint8_t memory, uint16_t offset, uint8_t* target, uint16_t count) const {
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = offset + i;
    if (memory == MonoTextMemory)
      target[i] = at < kTextMemorySize ? mono_text_[at] : 0xFF;
    else
      target[i] = at < kTextMemorySize ? vga_.CpuRead(Vga::kColourTextWindow + at) : 0xFF;
  }
}

void EmulatedPc::ArtRead(uint32_t offset, uint8_t* target, uint16_t count) const {
  // Bytes past the art read as zero (the art show reads only its cells).
  const size_t held =
      offset < art_cells_size_ ? std::min<size_t>(count, art_cells_size_ - offset) : 0;
  if (held > 0) std::memcpy(target, art_cells_ + offset, held);
  std::memset(target + held, 0, count - held);
}

void EmulatedPc::TextWrite(uint8_t memory, uint16_t offset, const uint8_t* source, uint16_t count) {
  if (offset >= kTextMemorySize) return;
  const uint32_t shown = std::min<uint32_t>(count, kTextMemorySize - offset);
  if (memory == MonoTextMemory)
    std::memmove(mono_text_.data() + offset, source, shown);
  else
    vga_.CpuWriteBlock(Vga::kColourTextWindow + offset, source, shown);
}

void EmulatedPc::TextFill(uint8_t memory, uint16_t offset, uint8_t value, uint16_t count) {
  for (uint32_t i = 0; i < count && offset + i < kTextMemorySize; ++i) {
    if (memory == MonoTextMemory)
      mono_text_[offset + i] = value;
    else
      vga_.CpuWrite(Vga::kColourTextWindow + offset + i, value);
  }
}

uint8_t EmulatedPc::PortIn(uint16_t port) {
  Advance(kPortAccessNs);
  const uint8_t entry = vga_.dac.ReadIndex();
  const uint8_t value = vga_.PortIn(port, clock_.InRetrace());
  if (port == PortDacData && vga_.dac.ReadIndex() != entry)
    Log({.kind = MachineEvent::kDacRead, .index = entry});
  return value;
}

void EmulatedPc::PortOut(uint16_t port, uint8_t value) {
  Advance(kPortAccessNs);
  const uint8_t entry = vga_.dac.WriteIndex();
  vga_.PortOut(port, value);
  if (port == PortDacData && vga_.dac.WriteIndex() != entry) {
    const DacEntry& e = vga_.dac.Entry(entry);
    Log({.kind = MachineEvent::kDacWrite,
         .index = entry,
         .red = e.red,
         .green = e.green,
         .blue = e.blue});
  }
  if (port == PortCrtcData && vga_.misc.ColourIoAddress())
    Log({.kind = MachineEvent::kCrtcWrite, .value = value, .index = vga_.crtc.ReadIndex()});
}

void EmulatedPc::SetCursorShape(uint8_t start, uint8_t end) {
  CheckBreak();
  Log({.kind = MachineEvent::kCursorShape, .start = start, .end = end});
  video_bios_.SetCursorShape(start, end);
}

void EmulatedPc::SetCursorPosition(uint8_t page, uint8_t row, uint8_t col) {
  CheckBreak();
  Log({.kind = MachineEvent::kCursorPosition, .page = page, .row = row, .column = col});
  video_bios_.SetCursorPosition(page, row, col);
}

void EmulatedPc::GetCursor(uint8_t* start, uint8_t* end, uint8_t* row, uint8_t* col) const {
  video_bios_.GetCursor(start, end, row, col);
}

void EmulatedPc::TeletypeOutput(uint8_t ch) { video_bios_.TeletypeOutput(ch); }

void EmulatedPc::SetPaletteRegister(uint8_t reg, uint8_t value) {
  CheckBreak();
  video_bios_.SetPaletteRegister(reg, value);
}

void EmulatedPc::SetAllPaletteRegisters(const uint8_t table[17]) {
  CheckBreak();
  video_bios_.SetAllPaletteRegisters(table);
}

void EmulatedPc::GetAllPaletteRegisters(uint8_t table[17]) const {
  video_bios_.GetAllPaletteRegisters(table);
}

void EmulatedPc::SetBlinking(bool blinking) {
  CheckBreak();
  video_bios_.SetBlinking(blinking);
}

void EmulatedPc::LoadUserFont(const uint8_t* table, uint16_t count, uint16_t first, uint8_t block,
                              uint8_t bytes_per_glyph, bool recalculate) {
  CheckBreak();
  video_bios_.LoadUserFont(table, count, first, block, bytes_per_glyph, recalculate);
}

void EmulatedPc::LoadRomFont8x16(uint8_t block) {
  CheckBreak();
  video_bios_.LoadRomFont8x16(block, false);
}

}  // namespace emu
