// Test harness: plays the show on the terminal display in real time, as the
// host program does, and then reports what became of the keys: the one the
// loader read (and when, in virtual time) and those left in the BIOS buffer.
//   terminal_probe REPORT_FILE
#include <cstdio>
#include <string>
#include <vector>

#include "host/display/display.h"
#include "machine/emulated/emulated_pc.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: terminal_probe REPORT_FILE\n");
    return 2;
  }
  display::DisplaySettings settings;
  settings.kind = display::DisplayKind::kTerminal;
  std::string error;
  auto display = display::OpenDisplay(settings, &error);
  if (!display) {
    std::fprintf(stderr, "terminal_probe: %s\n", error.c_str());
    return 2;
  }
  emu::EmulatedPc pc;
  std::vector<emu::MachineEvent> events;
  pc.SetEventLog(&events);
  pc.SetRealTime(true);
  pc.AddObserver(display.get());
  const int exit_code = pc.RunProgram(LoaderMain);
  display.reset();

  std::FILE* report = std::fopen(argv[1], "w");
  if (report == nullptr) return 2;
  std::fprintf(report, "exit %d\n", exit_code);
  for (const emu::MachineEvent& e : events)
    if (e.kind == emu::MachineEvent::kReadKey)
      std::fprintf(report, "read %04x at %llu\n", e.value,
                   static_cast<unsigned long long>(e.time_ns));
  std::fprintf(report, "waiting");
  // The keys left in the BIOS buffer, taken from a copy of it.
  emu::BiosDataArea left = pc.bios();
  uint16_t code;
  while (left.PopKey(&code)) std::fprintf(report, " %04x", code);
  std::fprintf(report, "\n");
  std::fclose(report);
  return exit_code;
}
