// The module's interface to the page (see docs/web.md): each call runs one
// whole show on a fresh emulated PC. The page's JavaScript calls these
// through ccall; al_play returns only when the paced show has ended.
#include <emscripten.h>
#include <fcntl.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "host/record/recording_observer.h"
#include "host/run/show_run.h"
#include "host/web/page_art.h"
#include "host/web/page_observers.h"
#include "machine/emulated/emulated_pc.h"

namespace {

// When the one key press arrives if the page names no time: from the
// page, or (as in every native run that nobody watches) a second after the
// show begins waiting for it.
enum class KeyDefault { kFromPage, kSecondAfterWait };

struct LastRun {
  double end_ms = 0;
  std::string fault;
};
LastRun g_last;

// The page has no standard output: DOS output goes to the console device
// (so the cursor moves below the credit line, as in a DOS session) and
// is written nowhere.
int ConsoleDevice() {
  static const int fd = open("/dev/null", O_WRONLY);
  return fd;
}

int RunShow(std::initializer_list<emu::MachineObserver*> observers, double key_at_seconds,
            KeyDefault key_default) {
  host::RunSetup setup;
  setup.output_fd = ConsoleDevice();
  // The key time as the command line takes it (--key-at).
  if (std::isfinite(key_at_seconds) && key_at_seconds >= 0) setup.key_at = key_at_seconds;
  setup.watched = key_default == KeyDefault::kFromPage;
  host::ShowRun run(web::ShownArt(), setup);
  for (emu::MachineObserver* observer : observers) run.pc().AddObserver(observer);
  const int exit_code = run.Run();
  g_last.end_ms = static_cast<double>(run.pc().NowNs()) / 1e6;
  g_last.fault = run.pc().HostFault();
  return exit_code;
}

// Where al_record_gif writes the GIF (the page reads it and removes it).
constexpr char kGifPath[] = "/tmp/ansiloader.gif";

// The module records GIF only.
std::unique_ptr<record::FrameSink> MakeGif(record::RecordFormat format,
                                           const record::RecordingSettings& settings,
                                           files::StagedOutput& output, int width, int height,
                                           std::string* error) {
  if (format != record::RecordFormat::kGif) {
    *error = "the page records GIF only";
    return nullptr;
  }
  return record::MakeGifSink(settings, output, width, height, error);
}

}  // namespace

extern "C" {

// Plays the show paced by the page; the key comes from the page unless
// key_at_seconds is 0 or more. Returns the show's exit code.
EMSCRIPTEN_KEEPALIVE int al_play(double key_at_seconds) {
  web::PacedCanvas canvas;
  return RunShow({&canvas}, key_at_seconds, KeyDefault::kFromPage);
}

// Draws the frame on screen at `seconds` of the show, run on the virtual
// clock.
EMSCRIPTEN_KEEPALIVE int al_still(double seconds, double key_at_seconds) {
  web::StillFrame still(static_cast<uint64_t>(std::llround(seconds * 1e9)));
  return RunShow({&still}, key_at_seconds, KeyDefault::kSecondAfterWait);
}

// Records the show on the virtual clock as --record=FILE.gif does, with
// the native recorder and GIF encoder, into the module's file system at
// kGifPath: sampled every 2/100 s, the final screen held for two seconds
// (--hold's default), looping; with `aspect` 1 in 4:3 (--record's
// default), with 0 in square pixels (--square-pixels). Returns the show's
// exit code; al_fault says why no GIF was written.
EMSCRIPTEN_KEEPALIVE int al_record_gif(double key_at_seconds, int aspect) {
  record::RecordingSettings settings;
  settings.path = kGifPath;
  settings.frame_width = host::GeometryOf(web::ShownArt()).frame_width;
  settings.aspect = aspect != 0;
  settings.hold_frames = host::FramesOf(2);
  settings.gif_min_delay_cs = 2;
  std::string error;
  std::unique_ptr<record::RecordingObserver> recorder =
      record::OpenRecordingWith(settings, MakeGif, &error);
  if (!recorder) {
    g_last.fault = error;
    return -1;
  }
  web::RecordingProgress progress;
  const int exit_code =
      RunShow({recorder.get(), &progress}, key_at_seconds, KeyDefault::kSecondAfterWait);
  recorder->OnRunOver(false);
  if (g_last.fault.empty()) g_last.fault = recorder->Failure();
  if (g_last.fault.empty() && !recorder->Completed()) g_last.fault = "the GIF was not written";
  return exit_code;
}

// The virtual time at which the last show ended, in milliseconds.
EMSCRIPTEN_KEEPALIVE double al_end_ms() { return g_last.end_ms; }

// Why the last show could not go on, or "".
EMSCRIPTEN_KEEPALIVE const char* al_fault() { return g_last.fault.c_str(); }

}  // extern "C"
