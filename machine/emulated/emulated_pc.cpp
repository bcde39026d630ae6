#include "machine/emulated/emulated_pc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "machine/machine.h"

namespace emu {

EmulatedPc* EmulatedPc::current_ = nullptr;

namespace {

// Default attribute controller palette of mode 3.
constexpr std::array<uint8_t, 16> kModeThreePalette = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

uint64_t WallNs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace

EmulatedPc::EmulatedPc() : attribute_palette(kModeThreePalette) {
  // Mode 3 clears the screen to grey-on-black spaces.
  for (size_t i = 0; i < kTextMemorySize; i += 2) {
    colour_text[i] = 0x20;
    colour_text[i + 1] = 0x07;
  }
  SetOutputDescriptor(1);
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

int EmulatedPc::Run(void (*routine)()) {
  current_ = this;
  running_ = true;
  wall_start_ns_ = WallNs() - now_ns_;
  if (setjmp(end_jump_) == 0) {
    DeliverDueKeys();
    routine();
    exit_code_ = -1;
    if (routine == LoaderMain) {
      // The loader always ends through ProgramEnd; returning is a fault.
      host_fault_ = "the loader returned without ending the program";
      exit_code_ = kExitHostFault;
    }
  }
  running_ = false;
  if (exit_code_ >= 0)
    for (MachineObserver* observer : observers_)
      observer->OnProgramEnd(*this, exit_code_);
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
  for (MachineObserver* observer : observers_) observer->OnRetrace(*this, event);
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

uint8_t* EmulatedPc::TextWindow(uint8_t memory) {
  return memory == MonoTextMemory ? mono_text.data() : colour_text.data();
}

uint8_t EmulatedPc::PortIn(uint16_t port) {
  Advance(kPortAccessNs);
  switch (port) {
    case PortDacReadIndex: return dac.ReadState();
    case PortDacWriteIndex: return dac.ReadWriteIndex();
    case PortDacData: {
      const uint8_t entry = dac.ReadIndex();
      const uint8_t value = dac.ReadData();
      if (dac.ReadIndex() != entry) Log(MachineEvent::kDacRead, entry);
      return value;
    }
    case PortCrtcIndex: return crtc.ReadIndex();
    case PortCrtcData: return crtc.ReadData();
    case PortInputStatus1: {
      // Bit 3: vertical retrace. Bit 0: display disabled (set in retrace
      // and in horizontal blanking; modelled for the vertical part only).
      const bool retrace = VgaTiming::InRetrace(now_ns_);
      return retrace ? 0x09 : 0x00;
    }
    default: return 0xFF;
  }
}

void EmulatedPc::PortOut(uint16_t port, uint8_t value) {
  Advance(kPortAccessNs);
  switch (port) {
    case PortDacReadIndex: dac.WriteReadIndex(value); break;
    case PortDacWriteIndex: dac.WriteWriteIndex(value); break;
    case PortDacData: {
      const uint8_t entry = dac.WriteIndex();
      dac.WriteData(value);
      if (dac.WriteIndex() != entry) {
        const DacEntry& e = dac.Entry(entry);
        Log(MachineEvent::kDacWrite, entry, e.red, e.green, e.blue);
      }
      break;
    }
    case PortCrtcIndex: crtc.WriteIndex(value); break;
    case PortCrtcData:
      crtc.WriteData(value);
      Log(MachineEvent::kCrtcWrite, crtc.ReadIndex(), value);
      break;
    default: break;
  }
}

void EmulatedPc::SetCursorShape(uint8_t start, uint8_t end) {
  CheckBreak();
  Log(MachineEvent::kCursorShape, start, end);
  // The BIOS keeps the shape as asked (INT 10h AH=03h reports it) and
  // programs the CRTC with it scaled to the character height.
  bios.SetWord(BiosDataArea::kCursorType, static_cast<uint16_t>(start << 8 | end));
  EmulateCursorLines(&start, &end);
  crtc.Set(VgaCrtc::kCursorStart, start);
  crtc.Set(VgaCrtc::kCursorEnd, end);
}

void EmulatedPc::EmulateCursorLines(uint8_t* start, uint8_t* end) const {
  // A VGA BIOS in the colour text modes treats cursor lines as lines of an
  // 8-line CGA cell and moves them into the real cell, so the usual shapes
  // stay an underline. A hidden cursor (bit 5) is left as it is.
  if ((*start & 0x60) == 0x20) return;
  const int last = bios.Byte(BiosDataArea::kCharacterHeight) - 1;
  if (last < 8) return;
  int first = *start & 0x1F;
  int final = *end & 0x1F;
  if (final < first) {
    if (final == 0) return;
    first = final;
    final = last;
  } else if (first >= 8 || final >= 8) {
    return;  // already in the real cell's lines
  } else if (final <= 3) {
    return;  // a cursor at the top of the cell stays there
  } else if (first + 2 < final) {
    // A tall cursor: grows to the bottom, from mid-cell when it started low.
    if (first > 2) first = (last + 1) / 2;
    final = last;
  } else {
    // An underline: the same distance from the bottom of the real cell,
    // one line up in tall cells.
    first = first - final + last;
    final = last;
    if (last > 12) {
      --first;
      --final;
    }
  }
  *start = static_cast<uint8_t>((*start & 0xE0) | first);
  *end = static_cast<uint8_t>((*end & 0xE0) | final);
}

void EmulatedPc::SetCursorPosition(uint8_t page, uint8_t row, uint8_t col) {
  CheckBreak();
  Log(MachineEvent::kCursorPosition, page, row, col);
  if (page > 7) return;
  bios.SetWord(static_cast<uint16_t>(BiosDataArea::kCursorPositionPage0 + page * 2),
               static_cast<uint16_t>(row << 8 | col));
  if (page != bios.Byte(BiosDataArea::kActivePage)) return;
  const uint16_t location = static_cast<uint16_t>(
      page * bios.Word(BiosDataArea::kPageSize) / 2 + row * bios.Word(BiosDataArea::kScreenColumns) + col);
  crtc.Set(VgaCrtc::kCursorLocationHigh, static_cast<uint8_t>(location >> 8));
  crtc.Set(VgaCrtc::kCursorLocationLow, static_cast<uint8_t>(location));
}

void EmulatedPc::GetCursor(uint8_t* start, uint8_t* end, uint8_t* row,
                           uint8_t* col) const {
  const uint16_t type = bios.Word(BiosDataArea::kCursorType);
  const uint16_t position = bios.Word(BiosDataArea::kCursorPositionPage0);
  *start = static_cast<uint8_t>(type >> 8);
  *end = static_cast<uint8_t>(type);
  *row = static_cast<uint8_t>(position >> 8);
  *col = static_cast<uint8_t>(position);
}

void EmulatedPc::TeletypeOutput(uint8_t ch) {
  uint8_t start, end, row, col;
  GetCursor(&start, &end, &row, &col);
  const int columns = bios.Word(BiosDataArea::kScreenColumns);
  const int last_row = bios.Byte(BiosDataArea::kRowsMinusOne);
  uint8_t* text = colour_text.data();
  switch (ch) {
    case 0x07: return;  // bell: no sound here
    case 0x08: if (col > 0) --col; break;
    case 0x0D: col = 0; break;
    case 0x0A: ++row; break;
    default:
      text[(row * columns + col) * 2 % kTextMemorySize] = ch;
      if (++col >= columns) {
        col = 0;
        ++row;
      }
      break;
  }
  if (row > last_row) {
    // Scroll up one line; the new line takes the attribute under the cursor.
    const size_t row_bytes = static_cast<size_t>(columns) * 2;
    const uint8_t attribute = text[(last_row * columns + col) * 2 + 1];
    std::memmove(text, text + row_bytes, row_bytes * last_row);
    for (size_t i = 0; i < row_bytes; i += 2) {
      text[row_bytes * last_row + i] = 0x20;
      text[row_bytes * last_row + i + 1] = attribute;
    }
    row = static_cast<uint8_t>(last_row);
  }
  SetCursorPosition(0, row, col);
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
