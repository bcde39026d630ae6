// Plays the show in real time on a display, as the host program does, with
// the key at KEY_AT seconds, and reports the wall time and CPU time of the
// run against its virtual duration.
//   display_realtime_run window|terminal KEY_AT REPORT_FILE
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/display/display.h"
#include "machine/emulated/emulated_pc.h"

namespace {

double CpuSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: display_realtime_run window|terminal KEY_AT REPORT_FILE\n");
    return 2;
  }
  display::DisplaySettings settings;
  settings.kind = std::strcmp(argv[1], "window") == 0 ? display::DisplayKind::kWindow
                                                      : display::DisplayKind::kTerminal;
  settings.window.scale = 1;
  std::string error;
  auto display = display::OpenDisplay(settings, &error);
  if (!display) {
    std::fprintf(stderr, "display_realtime_run: %s\n", error.c_str());
    return 2;
  }
  emu::EmulatedPc pc;
  pc.ScheduleKey(static_cast<uint64_t>(std::atof(argv[2]) * 1e9), emu::EmulatedPc::kDefaultKey);
  pc.SetRealTime(true);
  pc.AddObserver(display.get());

  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = std::chrono::steady_clock::now();
  const int exit_code = pc.RunProgram(LoaderMain);
  const auto end = std::chrono::steady_clock::now();
  getrusage(RUSAGE_SELF, &after);
  display.reset();

  std::FILE* report = std::fopen(argv[3], "w");
  if (report == nullptr) return 2;
  std::fprintf(report, "%d %.6f %.6f %.6f\n", exit_code, static_cast<double>(pc.NowNs()) / 1e9,
               std::chrono::duration<double>(end - start).count(),
               CpuSeconds(after) - CpuSeconds(before));
  std::fclose(report);
  return exit_code;
}
