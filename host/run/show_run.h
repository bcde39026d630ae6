// One run of the show, set up the same way for the command line and the web
// page: the emulated PC with its start screen, heap and standard output, the
// program it runs (the built-in show or the art it is handed), when the one
// key press arrives, and the frame geometry every output shares. A feature
// of the show is added here once and reaches both.
//
//   host::ShowRun run(prepared_art, setup);
//   run.pc().AddObserver(&recorder);
//   const int exit_code = run.Run();
#ifndef ANSILOADER_HOST_RUN_SHOW_RUN_H
#define ANSILOADER_HOST_RUN_SHOW_RUN_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "host/run/start_screen.h"
#include "host/show_art/art_show.h"
#include "machine/emulated/emulated_pc.h"

namespace host {

// Virtual seconds (a checked option value: 0 to an hour) as nanoseconds,
// truncated.
uint64_t SecondsToNs(double seconds);
// Frames of `seconds` at 70.087 a second, the rate recordings declare,
// rounded (--hold).
uint64_t FramesOf(double seconds);

struct RunSetup {
  StartScreen start_screen = StartScreen::kDosPrompt;
  std::optional<size_t> heap_limit;  // --heap-limit
  std::optional<double> key_at;      // --key-at, virtual seconds
  // A person watches (a window, a terminal, the page playing): the display
  // types the keys. Otherwise the key arrives a second after the show
  // begins waiting for it, unless key_at says when.
  bool watched = false;
  // The host descriptor DOS standard output goes to; unset: descriptor 1.
  std::optional<int> output_fd;
};

// What every output of a run shares, decided once from the art.
struct ShowGeometry {
  int frame_width = 720;  // dots: 640 when the art shows in 8-dot cells
  int frame_height = 400;
};
ShowGeometry GeometryOf(const show_art::PreparedArt& art);

// What the view of an art show does on the run's timeline.
struct ViewTimeline {
  bool viewer = false;  // the art does not fit the screen: the key wait views it
  int scroll_rows = 0;  // rows and columns the automatic scroll moves over
  int pan_columns = 0;
  // Virtual seconds: when the view starts, and, in a run nobody watches
  // without --key-at, when the key arrives (a second after the automatic
  // scroll has reached its end).
  double view_start = 0;
  std::optional<double> key_at;
};

// The view's timeline, found by running the show's entrance on a machine of
// its own (no output). Nothing to find for art that fits.
ViewTimeline TimelineOf(const show_art::PreparedArt& art, const RunSetup& setup);

// The line on standard error that says what the show does with the art:
// "tall.ans: 80 × 320 cells; scrolling 296 rows at 8 rows/s, key at 41.3 s".
// Empty for the built-in picture and for art of exactly 80 x 19 cells.
std::string ViewNote(const show_art::PreparedArt& art, const RunSetup& setup,
                     const ViewTimeline& timeline);

class ShowRun {
 public:
  // `art` is read when the run starts and must live until it ends.
  ShowRun(const show_art::PreparedArt& art, const RunSetup& setup);
  ShowRun(const ShowRun&) = delete;
  ShowRun& operator=(const ShowRun&) = delete;

  emu::EmulatedPc& pc() { return pc_; }
  // Runs the show to its end: its exit code, or EmulatedPc::kExitHostFault
  // with pc().HostFault() set.
  int Run();

 private:
  const show_art::PreparedArt& art_;
  emu::EmulatedPc pc_;
};

}  // namespace host

#endif
