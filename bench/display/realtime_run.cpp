// Plays the show in real time on a display, as the host program does, with
// the key at KEY_AT seconds, and reports the wall time and CPU time of the
// run against its virtual duration, and the frames the display dropped for
// being late. With ART the show presents that file (its view scrolls).
//   display_realtime_run window|terminal KEY_AT REPORT_FILE [ART]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/display/display.h"
#include "host/run/show_run.h"
#include "host/show_art/art_show.h"
#include "machine/emulated/emulated_pc.h"

namespace {

double CpuSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the retraces the pacing found late (their drawing is skipped).
class LateFrames : public emu::MachineObserver {
 public:
  void OnRetrace(const emu::EmulatedPc&, const emu::RetraceEvent& event,
                 emu::FrontPanel&) override {
    late += event.late ? 1 : 0;
    ++frames;
  }
  uint64_t late = 0;
  uint64_t frames = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: display_realtime_run window|terminal KEY_AT REPORT_FILE [ART]\n");
    return 2;
  }
  show_art::ArtRequest request;
  if (argc == 5) request.file = argv[4];
  show_art::PreparedArt art;
  std::string art_error;
  if (!show_art::PrepareArt(request, &art, &art_error)) {
    std::fprintf(stderr, "display_realtime_run: %s\n", art_error.c_str());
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
  host::RunSetup setup;
  setup.watched = true;
  setup.key_at = std::atof(argv[2]);
  host::ShowRun run(art, setup);
  emu::EmulatedPc& pc = run.pc();
  pc.SetRealTime(true);
  LateFrames late;
  pc.AddObserver(&late);
  pc.AddObserver(display.get());

  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = std::chrono::steady_clock::now();
  const int exit_code = run.Run();
  const auto end = std::chrono::steady_clock::now();
  getrusage(RUSAGE_SELF, &after);
  display.reset();

  std::FILE* report = std::fopen(argv[3], "w");
  if (report == nullptr) return 2;
  std::fprintf(
      report, "%d %.6f %.6f %.6f %llu %llu\n", exit_code, static_cast<double>(pc.NowNs()) / 1e9,
      std::chrono::duration<double>(end - start).count(), CpuSeconds(after) - CpuSeconds(before),
      static_cast<unsigned long long>(late.late), static_cast<unsigned long long>(late.frames));
  std::fclose(report);
  return exit_code;
}
