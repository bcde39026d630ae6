// What an observer of the emulated PC (a display, a recorder) may do to the
// machine it watches, beside reading it: type keys, ask for a break, report
// a host fault that stops the run, and have the pacing match the wall clock
// again after it held the machine still. The machine hands its panel to
// each observer at every retrace.
#ifndef ANSILOADER_MACHINE_EMULATED_FRONT_PANEL_H
#define ANSILOADER_MACHINE_EMULATED_FRONT_PANEL_H

#include <cstdint>
#include <string>

namespace emu {

class EmulatedPc;

class FrontPanel {
 public:
  explicit FrontPanel(EmulatedPc& pc) : pc_(pc) {}
  FrontPanel(const FrontPanel&) = delete;
  FrontPanel& operator=(const FrontPanel&) = delete;

  // A keystroke into the BIOS buffer; a full buffer drops it (false), as on
  // a PC.
  bool PushKey(uint16_t code);
  // Ctrl-C, Ctrl-Break, the window closed: the run ends with exit code 255
  // at the machine's next operation.
  void RequestBreak();
  bool BreakRequested() const;
  // A fault of the host's (a file that cannot be written): the run stops at
  // the machine's next operation with this message; the first one counts.
  void Fail(std::string message);
  // Paced runs: the wall clock is matched again from now, the time the
  // observer held the machine still left out.
  void RestartPacing();

 private:
  EmulatedPc& pc_;
};

}  // namespace emu

#endif
