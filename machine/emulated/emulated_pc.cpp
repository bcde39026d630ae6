#include "machine/emulated/emulated_pc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "machine/machine.h"

namespace emu {

EmulatedPc* EmulatedPc::current_ = nullptr;

namespace {

constexpr char kOutOfMemory[] = "out of memory";

uint64_t WallNs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace

EmulatedPc::EmulatedPc() {
  video_bios.SetModeThree();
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
  for (auto& block : heap_blocks_) std::free(block.first);
  if (current_ == this) current_ = nullptr;
}

void EmulatedPc::SetOutputDescriptor(int fd) {
  output_fd_ = fd;
  struct stat st {};
  output_kind_ = (fstat(fd, &st) == 0 && S_ISCHR(st.st_mode))
                     ? OutputKind::kDevice
                     : OutputKind::kFile;
}

void EmulatedPc::ScheduleKey(uint64_t time_ns, uint16_t code) {
  auto at = std::upper_bound(
      scheduled_keys_.begin(), scheduled_keys_.end(), time_ns,
      [](uint64_t t, const std::pair<uint64_t, uint16_t>& k) { return t < k.first; });
  scheduled_keys_.insert(at, {time_ns, code});
}

void EmulatedPc::RestartPacing() { wall_start_ns_ = WallNs() - now_ns_; }

int EmulatedPc::Run() { return RunRoutine(LoaderMain, true); }

int EmulatedPc::Run(const std::function<void()>& routine) { return RunRoutine(routine, false); }

int EmulatedPc::RunRoutine(const std::function<void()>& routine, bool must_end) {
  current_ = this;
  running_ = true;
  wall_start_ns_ = WallNs() - now_ns_;
  if (setjmp(end_jump_) == 0) {
    DeliverDueKeys();
    routine();
    exit_code_ = -1;
    if (must_end) {
      // The loader always ends through ProgramEnd; returning is a fault.
      host_fault_ = "the loader returned without ending the program";
      exit_code_ = kExitHostFault;
    }
  }
  running_ = false;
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

void EmulatedPc::End(uint8_t exit_code) {
  exit_code_ = exit_code;
  if (!running_) std::abort();
  std::longjmp(end_jump_, 1);
}

void EmulatedPc::Fail(std::string message) {
  if (!fault_pending_) host_fault_ = std::move(message);
  fault_pending_ = true;
}

void EmulatedPc::CheckBreak() {
  if (fault_pending_ && running_) {
    fault_pending_ = false;
    exit_code_ = kExitHostFault;
    std::longjmp(end_jump_, 1);
  }
  if (break_requested_) End(255);
}

void EmulatedPc::PaceTo(uint64_t time_ns, bool* late) {
  const uint64_t target = wall_start_ns_ + time_ns;
  const uint64_t now = WallNs();
  if (now < target) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(target - now));
    *late = false;
  } else {
    const uint64_t period = VgaTiming::RetraceStart(1) - VgaTiming::RetraceStart(0);
    *late = now - target >= period;
  }
}

void EmulatedPc::NotifyRetrace(uint64_t frame, uint64_t time_ns) {
  RetraceEvent event{frame, time_ns, false};
  if (real_time_) PaceTo(time_ns, &event.late);
  // Running out of memory in an observer is a host fault: the run stops at
  // the next operation and every observer's files are cleaned up.
  for (MachineObserver* observer : observers_) {
    try {
      observer->OnRetrace(*this, event);
    } catch (const std::bad_alloc&) {
      Fail(kOutOfMemory);
    }
  }
}

void EmulatedPc::DeliverDueKeys() {
  while (!scheduled_keys_.empty() && scheduled_keys_.front().first <= now_ns_) {
    PushKey(scheduled_keys_.front().second);
    scheduled_keys_.pop_front();
  }
}

void EmulatedPc::Advance(uint64_t ns) {
  const uint64_t end = now_ns_ + ns;
  // Announce every retrace that starts within (now, end], at its own time.
  for (;;) {
    const uint64_t start = VgaTiming::RetraceStart(next_retrace_);
    if (start > end) break;
    now_ns_ = std::max(now_ns_, start);
    DeliverDueKeys();
    NotifyRetrace(next_retrace_++, start);
    CheckBreak();
  }
  now_ns_ = end;
  DeliverDueKeys();
  CheckBreak();
}

void EmulatedPc::TextRead(uint8_t memory, uint16_t offset, uint8_t* target,
                          uint16_t count) const {
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = offset + i;
    if (memory == MonoTextMemory)
      target[i] = at < kTextMemorySize ? mono_text[at] : 0xFF;
    else
      target[i] = at < kTextMemorySize ? vga.CpuRead(Vga::kColourTextWindow + at) : 0xFF;
  }
}

void EmulatedPc::TextWrite(uint8_t memory, uint16_t offset, const uint8_t* source,
                           uint16_t count) {
  for (uint32_t i = 0; i < count && offset + i < kTextMemorySize; ++i) {
    if (memory == MonoTextMemory)
      mono_text[offset + i] = source[i];
    else
      vga.CpuWrite(Vga::kColourTextWindow + offset + i, source[i]);
  }
}

void EmulatedPc::TextFill(uint8_t memory, uint16_t offset, uint8_t value, uint16_t count) {
  for (uint32_t i = 0; i < count && offset + i < kTextMemorySize; ++i) {
    if (memory == MonoTextMemory)
      mono_text[offset + i] = value;
    else
      vga.CpuWrite(Vga::kColourTextWindow + offset + i, value);
  }
}

uint8_t EmulatedPc::PortIn(uint16_t port) {
  Advance(kPortAccessNs);
  const uint8_t entry = vga.dac.ReadIndex();
  const uint8_t value = vga.PortIn(port, VgaTiming::InRetrace(now_ns_));
  if (port == PortDacData && vga.dac.ReadIndex() != entry) Log(MachineEvent::kDacRead, entry);
  return value;
}

void EmulatedPc::PortOut(uint16_t port, uint8_t value) {
  Advance(kPortAccessNs);
  const uint8_t entry = vga.dac.WriteIndex();
  vga.PortOut(port, value);
  if (port == PortDacData && vga.dac.WriteIndex() != entry) {
    const DacEntry& e = vga.dac.Entry(entry);
    Log(MachineEvent::kDacWrite, entry, e.red, e.green, e.blue);
  }
  if (port == PortCrtcData && vga.misc.ColourIoAddress())
    Log(MachineEvent::kCrtcWrite, vga.crtc.ReadIndex(), value);
}

void EmulatedPc::SetCursorShape(uint8_t start, uint8_t end) {
  CheckBreak();
  Log(MachineEvent::kCursorShape, start, end);
  video_bios.SetCursorShape(start, end);
}

void EmulatedPc::SetCursorPosition(uint8_t page, uint8_t row, uint8_t col) {
  CheckBreak();
  Log(MachineEvent::kCursorPosition, page, row, col);
  video_bios.SetCursorPosition(page, row, col);
}

void EmulatedPc::GetCursor(uint8_t* start, uint8_t* end, uint8_t* row,
                           uint8_t* col) const {
  video_bios.GetCursor(start, end, row, col);
}

void EmulatedPc::TeletypeOutput(uint8_t ch) { video_bios.TeletypeOutput(ch); }

void EmulatedPc::SetBlinking(bool blinking) {
  CheckBreak();
  video_bios.SetBlinking(blinking);
}

void EmulatedPc::LoadUserFont(const uint8_t* table, uint16_t count, uint16_t first,
                              uint8_t block, uint8_t bytes_per_glyph) {
  CheckBreak();
  video_bios.LoadUserFont(table, count, first, block, bytes_per_glyph, false);
}

void EmulatedPc::LoadRomFont8x16(uint8_t block) {
  CheckBreak();
  video_bios.LoadRomFont8x16(block, false);
}

void EmulatedPc::WaitMicroseconds(uint32_t us) {
  Log(MachineEvent::kWait, us);
  Advance(static_cast<uint64_t>(us) * 1000);
}

bool EmulatedPc::CanTypeKeys() const {
  if (!scheduled_keys_.empty()) return true;
  return std::any_of(observers_.begin(), observers_.end(),
                     [](const MachineObserver* o) { return o->ProvidesKeys(); });
}

uint16_t EmulatedPc::ReadKey() {
  CheckBreak();
  uint16_t code = 0;
  if (bios.KeyCount() == 0 && key_delay_after_wait_) {
    ScheduleKey(now_ns_ + *key_delay_after_wait_, kDefaultKey);
    key_delay_after_wait_.reset();
  }
  while (!bios.PopKey(&code)) {
    if (!CanTypeKeys())
      Fail("the show waits for a key and nothing can type one (use --key-at)");
    CheckBreak();
    // Wait until the next retrace or the next scheduled key, whichever is
    // first; observers read the display's keyboard at each retrace.
    uint64_t until = VgaTiming::RetraceStart(next_retrace_);
    if (!scheduled_keys_.empty()) until = std::min(until, scheduled_keys_.front().first);
    Advance(until > now_ns_ ? until - now_ns_ : 0);
  }
  Log(MachineEvent::kReadKey, code);
  return code;
}

uint16_t EmulatedPc::OutputWrite(const void* data, uint16_t count) {
  CheckBreak();
  const auto* bytes = static_cast<const uint8_t*>(data);
  Log(MachineEvent::kOutputWrite, count, count ? bytes[0] : 0);
  uint16_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(output_fd_, bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return static_cast<uint16_t>(errno);
    }
    if (n == 0) return ENOSPC;
    // On the console the BIOS teletype shows what DOS wrote.
    if (output_kind_ == OutputKind::kDevice)
      for (ssize_t i = 0; i < n; ++i) TeletypeOutput(bytes[done + i]);
    done = static_cast<uint16_t>(done + n);
  }
  return 0;
}

void* EmulatedPc::HeapGet(uint16_t size) {
  CheckBreak();
  void* block = heap_in_use_ + size > heap_limit_ ? nullptr : std::malloc(size ? size : 1);
  Log(MachineEvent::kHeapGet, size, block != nullptr);
  if (block == nullptr) return nullptr;
  heap_in_use_ += size;
  heap_blocks_[block] = size;
  return block;
}

void EmulatedPc::HeapRelease(void* block, uint16_t size) {
  Log(MachineEvent::kHeapRelease, size);
  auto it = heap_blocks_.find(block);
  if (it == heap_blocks_.end() || it->second != size)
    Fail("the loader released a heap block it does not own");
  CheckBreak();
  heap_in_use_ -= size;
  heap_blocks_.erase(it);
  std::free(block);
}

}  // namespace emu
