// The emulated PC, made as the real one is: the hardware (the VGA card in
// vga.h, the keyboard in keyboard.h, the clock in virtual_clock.h), the
// BIOS services (INT 10h in video_bios.h; INT 15h and 16h in
// bios_services.cpp), the DOS services (standard output in dos_output.h,
// the heap in heap.h, the program end in dos_services.cpp) and the pacing
// to the wall clock (wall_clock_pacer.h). This class puts them together,
// runs the loader on them and tells observers about each retrace.
//
// Data flows one way: observers (displays, recorders, dumps) are handed the
// machine as const, to read, and a FrontPanel (front_panel.h) for the few
// things they may do to it: type keys, ask for a break, report a host
// fault, restart the pacing. The devices' state is private; what a test or
// the start screen sets up before a run goes through the machine's
// operations or the few named set-up calls below.
#ifndef ANSILOADER_MACHINE_EMULATED_EMULATED_PC_H
#define ANSILOADER_MACHINE_EMULATED_EMULATED_PC_H

#include <array>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "machine/emulated/bios_data_area.h"
#include "machine/emulated/dos_output.h"
#include "machine/emulated/front_panel.h"
#include "machine/emulated/heap.h"
#include "machine/emulated/keyboard.h"
#include "machine/emulated/vga.h"
#include "machine/emulated/vga_timing.h"
#include "machine/emulated/video_bios.h"
#include "machine/emulated/virtual_clock.h"
#include "machine/emulated/wall_clock_pacer.h"
#include "machine/machine.h"

namespace emu {

// What an observer learns at the start of a vertical retrace.
struct RetraceEvent {
  uint64_t frame = 0;    // retraces started before this one
  uint64_t time_ns = 0;  // virtual time of the retrace start
  bool late = false;     // real-time pacing only: the wall clock is a frame
                         // or more past this retrace, so drawing is skipped
};

// Displays, recorders and dumps watch the machine through this interface:
// they read it and act on it only through the front panel.
class MachineObserver {
 public:
  virtual ~MachineObserver() = default;
  // At the start of every vertical retrace.
  virtual void OnRetrace(const EmulatedPc& pc, const RetraceEvent& event, FrontPanel& panel) = 0;
  // Once when the program has ended, normally or on a fault.
  virtual void OnProgramEnd(const EmulatedPc& /*pc*/, int /*exit_code*/) {}
  // When the program asks the BIOS for a key (INT 16h), before it is
  // answered: `waits` for AH=00h, which waits for one, false for AH=01h,
  // which sees whether one is waiting.
  virtual void OnKeyRequest(const EmulatedPc& /*pc*/, FrontPanel& /*panel*/, bool /*waits*/) {}
  // True when the observer can type keys, so a key wait may go on.
  virtual bool ProvidesKeys() const { return false; }
  // A failure to report after the run (a file that could not be written).
  virtual std::string Failure() const { return {}; }
  // Called by the host once the run is over: after OnProgramEnd and any
  // hold of the final screen. The observer puts the files it made in place,
  // or throws them away when `broken` (a break request came before this).
  virtual void OnRunOver(bool /*broken*/) {}
};

// One machine operation, for tests that check what the loader did and in
// which order.
struct MachineEvent {
  enum Kind : uint8_t {
    kTextFill,        // window, offset, count, value (the byte)
    kTextCopyIn,      // window, offset, count
    kTextCopyOut,     // window, offset, count
    kTextStore,       // window, offset, value (the word)
    kDacRead,         // index (the entry, on its third component)
    kDacWrite,        // index (the entry), red, green, blue
    kCrtcWrite,       // index (the register), value
    kCursorShape,     // start, end (scan lines)
    kCursorPosition,  // page, row, column
    kWait,            // microseconds
    kReadKey,         // value (the key's code)
    kOutputWrite,     // count, value (the first byte)
    kHeapGet,         // count (the size), granted
    kHeapRelease,     // count (the size)
  };
  Kind kind;
  uint32_t window = 0;  // text memory: the machine's TextMemory
  uint32_t offset = 0;
  uint32_t count = 0;
  uint32_t value = 0;
  uint32_t index = 0;
  uint32_t microseconds = 0;
  uint8_t red = 0, green = 0, blue = 0;
  uint8_t start = 0, end = 0;
  uint8_t page = 0, row = 0, column = 0;
  bool granted = false;
  uint64_t time_ns = 0;  // set by the log
};

class EmulatedPc {
 public:
  static constexpr size_t kTextMemorySize = 0x8000;
  static constexpr uint64_t kPortAccessNs = 1000;
  static constexpr int kExitHostFault = 2;
  static constexpr uint16_t kDefaultKey = 0x3920;  // space bar

  EmulatedPc();
  ~EmulatedPc();
  EmulatedPc(const EmulatedPc&) = delete;
  EmulatedPc& operator=(const EmulatedPc&) = delete;

  // --- Setting up (before a run) ---
  void SetVideoModeByte(uint8_t mode) { bios_.SetVideoMode(mode); }
  // Standard output goes to this host descriptor; its kind is found by fstat
  // (a character device counts as a DOS device, anything else as a file).
  void SetOutputDescriptor(int fd) { output_.SetDescriptor(fd); }
  void SetHeapLimit(size_t bytes) { heap_.SetLimit(bytes); }
  // Paced: the virtual clock never runs ahead of the wall clock.
  void SetRealTime(bool real_time) { real_time_ = real_time; }
  void AddObserver(MachineObserver* observer) { observers_.push_back(observer); }
  // A keystroke arrives in the BIOS buffer at this virtual time.
  void ScheduleKey(uint64_t time_ns, uint16_t code) { keyboard_.Schedule(time_ns, code); }
  // When a key wait finds the buffer empty, a key arrives this long after
  // the wait began (recordings without --key-at).
  void SetKeyDelayAfterWait(uint64_t ns) { keyboard_.SetKeyAfterWait(ns, kDefaultKey); }
  // A keystroke typed ahead into the BIOS buffer; false when it is full.
  bool PushKey(uint16_t code) { return bios_.PushKey(code); }
  // The cells of the art an art show presents (machine.h's ArtRead), as
  // the real PC holds them in memory beyond the program; they must live
  // until the run ends.
  void SetArtCells(const uint8_t* cells, size_t size) {
    art_cells_ = cells;
    art_cells_size_ = size;
  }
  // Every operation is appended to this log while it is set.
  void SetEventLog(std::vector<MachineEvent>* log) { event_log_ = log; }

  // The state the mode set or a program run before left: registers and
  // memory as the CPU writes them, and the BIOS video services that
  // machine.h does not offer (or, for the font, not in this form). They
  // take no virtual time and are not logged.
  void SetCrtcRegister(uint8_t reg, uint8_t value) {
    vga_.crtc.Set(reg, value);
    vga_.LatchFrameStart();
  }
  void SetAttributeRegister(uint8_t reg, uint8_t value) {
    vga_.attribute.Set(reg, value);
    vga_.LatchFrameStart();
  }
  void SetDacEntry(int entry, const DacEntry& colour) { vga_.dac.SetEntry(entry, colour); }
  void SetBiosWord(uint16_t offset, uint16_t value) { bios_.SetWord(offset, value); }
  // The colour text window B800:0000.
  void SetColourTextByte(size_t offset, uint8_t value) {
    vga_.CpuWrite(Vga::kColourTextWindow + static_cast<uint32_t>(offset % kTextMemorySize), value);
  }
  void SetColourText(const std::array<uint8_t, kTextMemorySize>& bytes);
  // Anywhere in the VGA's memory window A0000-BFFFF, through the planes the
  // sequencer and graphics controller select.
  void VideoMemoryWrite(uint32_t address, uint8_t value) { vga_.CpuWrite(address, value); }
  void TeletypeOutput(uint8_t ch);                       // INT 10h 0Eh
  void SetPaletteRegister(uint8_t reg, uint8_t value);   // 1000h
  void SetAllPaletteRegisters(const uint8_t table[17]);  // 1002h
  // AX=1100h, or 1110h with `recalculate` (the character height follows).
  void LoadUserFont(const uint8_t* table, uint16_t count, uint16_t first, uint8_t block,
                    uint8_t bytes_per_glyph, bool recalculate = false);

  // --- Running ---
  // Runs a program (the loader's LoaderMain, or the art show) to its end and
  // returns its exit code (or kExitHostFault with HostFault() set when the
  // emulation cannot go on, or when the program returned instead of ending).
  int RunProgram(const std::function<void()>& program);
  // Runs one routine on this machine (tests, benchmarks): a function of the
  // loader or any callable that calls machine.h's operations. Returns -1
  // when it returned, else the exit code it ended with.
  int Run(const std::function<void()>& routine);
  // Async-signal-safe: a break request, honoured at the next operation.
  void RequestBreak() { break_requested_ = 1; }
  bool BreakRequested() const { return break_requested_ != 0; }
  // The flag RequestBreak sets, for a wait that must end on a break.
  const volatile std::sig_atomic_t* BreakFlag() const { return &break_requested_; }
  const std::string& HostFault() const { return host_fault_; }

  // --- Reading the devices ---
  const Vga& vga() const { return vga_; }
  // The monochrome window B000:0000 has memory of its own (the VGA in mode 3
  // does not answer there).
  const std::array<uint8_t, kTextMemorySize>& mono_text() const { return mono_text_; }
  const BiosDataArea& bios() const { return bios_; }
  // Standard output, and what of it the host could not write.
  const DosOutput& dos_output() const { return output_; }
  // The colour text window B800:0000 as the CPU sees it.
  uint8_t ColourTextByte(size_t offset) const {
    return vga_.CpuRead(Vga::kColourTextWindow + static_cast<uint32_t>(offset % kTextMemorySize));
  }
  std::array<uint8_t, kTextMemorySize> ColourText() const;
  // Text memory through the window `memory` names; bytes past the window
  // read 0xFF.
  void TextRead(uint8_t memory, uint16_t offset, uint8_t* target, uint16_t count) const;
  // INT 10h 03h: start/end lines and row/column of page 0.
  void GetCursor(uint8_t* start, uint8_t* end, uint8_t* row, uint8_t* col) const;
  void GetAllPaletteRegisters(uint8_t table[17]) const;  // INT 10h 1009h
  uint64_t NowNs() const { return clock_.NowNs(); }
  uint64_t RetracesStarted() const { return clock_.RetracesStarted(); }
  int KeysWaiting() const { return bios_.KeyCount(); }
  size_t HeapInUse() const { return heap_.InUse(); }
  size_t HeapBlocks() const { return heap_.Blocks(); }

 private:
  friend class FrontPanel;
  // The program's way in: machine.h's operations (machine_emulated.cpp)
  // act on the current machine through the operations below.
  friend void ::TextCopyIn(TextMemory, uint16_t, const void*, uint16_t);
  friend void ::TextCopyOut(TextMemory, uint16_t, void*, uint16_t);
  friend void ::TextFill(TextMemory, uint16_t, uint8_t, uint16_t);
  friend void ::TextStoreWord(TextMemory, uint16_t, uint16_t);
  friend uint8_t(::BiosDataByte)(uint16_t);
  friend uint8_t(::PortIn)(uint16_t);
  friend void ::PortOut(uint16_t, uint8_t);
  friend void ::BiosSetCursorShape(uint8_t, uint8_t);
  friend void ::BiosSetCursorPosition(uint8_t, uint8_t, uint8_t);
  friend void ::BiosSetBlinking(bool);
  friend void ::BiosLoadUserFont(const uint8_t*, uint16_t, uint16_t, uint8_t, uint8_t);
  friend void ::BiosLoadRomFont8x16(uint8_t);
  friend void ::BiosWaitMicroseconds(uint32_t);
  friend uint16_t(::BiosReadKey)();
  friend bool ::BiosCheckKey(uint16_t*);
  friend void ::ArtRead(uint32_t, void*, uint16_t);
  friend bool ::DosOutputIsDevice();
  friend uint16_t(::DosOutputWrite)(const void*, uint16_t);
  friend void* ::HeapGet(uint16_t);
  friend void ::HeapRelease(void*, uint16_t);
  friend void ::ProgramEnd(uint8_t);

  // The machine the operations act on: the one running, or run last.
  static EmulatedPc& Current() { return *current_; }
  void Log(MachineEvent event) {
    if (event_log_ == nullptr) return;
    event.time_ns = clock_.NowNs();
    event_log_->push_back(event);
  }
  uint8_t PortIn(uint16_t port);
  void PortOut(uint16_t port, uint8_t value);
  // Bytes past the window are not written.
  void TextWrite(uint8_t memory, uint16_t offset, const uint8_t* source, uint16_t count);
  void TextFill(uint8_t memory, uint16_t offset, uint8_t value, uint16_t count);
  void SetCursorShape(uint8_t start, uint8_t end);                 // INT 10h 01h
  void SetCursorPosition(uint8_t page, uint8_t row, uint8_t col);  // 02h
  void SetBlinking(bool blinking);                                 // 1003h
  void LoadRomFont8x16(uint8_t block);                             // 1104h
  void WaitMicroseconds(uint32_t us);                              // INT 15h 86h
  uint16_t ReadKey();                                              // INT 16h 00h
  bool CheckKey(uint16_t* key);                                    // INT 16h 01h
  void ArtRead(uint32_t offset, uint8_t* target, uint16_t count) const;
  OutputKind OutputIsA() const { return output_.Kind(); }
  uint16_t OutputWrite(const void* data, uint16_t count);
  void* HeapGet(uint16_t size);
  void HeapRelease(void* block, uint16_t size);
  [[noreturn]] void End(uint8_t exit_code);
  // The virtual clock moves on by `ns`, the retraces on the way announced.
  void Advance(uint64_t ns);

  // Records a host fault; the run stops at the machine's next operation
  // (observers report one through the front panel and return).
  void Fail(std::string message);
  // Paced runs: the wall clock is matched again from now, after a display
  // held the machine still (the virtual clock stopped meanwhile).
  void RestartPacing() { pacer_.Start(clock_.NowNs()); }
  int RunRoutine(const std::function<void()>& routine, bool must_end);
  // Leaves the run from any depth (End, CheckBreak): RunRoutine goes on
  // after the routine, exit_code_ set, every frame between unwound.
  [[noreturn]] void LeaveRun();
  // Stops the run here on a recorded fault or a break request (not while
  // the frames of a run that has ended unwind: a destructor on the way may
  // still use the machine).
  void CheckBreak();
  void NotifyRetrace(uint64_t frame, uint64_t time_ns);
  void NotifyKeyRequest(bool waits);
  void DeliverDueKeys() { keyboard_.DeliverDue(clock_.NowNs(), &bios_); }
  bool CanTypeKeys() const;

  Vga vga_;
  std::array<uint8_t, kTextMemorySize> mono_text_{};
  BiosDataArea bios_;
  VideoBios video_bios_{vga_, bios_};
  FrontPanel panel_{*this};

  VirtualClock clock_;
  Keyboard keyboard_;
  WallClockPacer pacer_;
  bool real_time_ = false;
  DosOutput output_;
  Heap heap_;
  std::vector<MachineObserver*> observers_;
  std::vector<MachineEvent>* event_log_ = nullptr;
  const uint8_t* art_cells_ = nullptr;
  size_t art_cells_size_ = 0;
  volatile std::sig_atomic_t break_requested_ = 0;
  bool fault_pending_ = false;
  bool running_ = false;
  bool ending_ = false;
  int exit_code_ = 0;
  std::string host_fault_;
  static EmulatedPc* current_;
};

inline bool FrontPanel::PushKey(uint16_t code) { return pc_.PushKey(code); }
inline void FrontPanel::RequestBreak() { pc_.RequestBreak(); }
inline bool FrontPanel::BreakRequested() const { return pc_.BreakRequested(); }
inline void FrontPanel::Fail(std::string message) { pc_.Fail(std::move(message)); }
inline void FrontPanel::RestartPacing() { pc_.RestartPacing(); }

}  // namespace emu

#endif
