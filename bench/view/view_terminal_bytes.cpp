// Bytes the terminal display writes while the view of a tall piece scrolls,
// against one full redraw of the screen: the terminal shows whole rows, so
// a scroll by one row may cost at most one redraw. Runs the show headless
// (the bytes do not depend on the pacing) with the key at KEY_AT seconds.
//   view_terminal_bytes ART KEY_AT
#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/display/terminal_frames.h"
#include "host/run/show_run.h"
#include "host/show_art/art_show.h"
#include "machine/emulated/vga_scan_out.h"

namespace {

// Encodes every retrace of the view twice: only what changed, and all of
// it; counts the whole rows the terminal's picture moved by.
class ScrollBytes : public emu::MachineObserver {
 public:
  explicit ScrollBytes(display::ColourDepth depth) : diffed_(depth), full_(depth) {
    full_.encoder().SetFullRedraw(true);
  }
  void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                 emu::FrontPanel&) override {
    const emu::ScreenSetup setup = emu::VgaScanOut::Setup(pc.vga(), event.frame);
    std::string diffed, full;
    diffed_.Frame(pc, event.frame, &diffed);
    full_.Frame(pc, event.frame, &full);
    // The view's memory lies past page 0; a whole row the terminal shows
    // moved when the start address, rounded as the terminal rounds it,
    // changed.
    const bool in_view = setup.start_address >= 2048 && setup.char_height == 16;
    const int row = setup.start_address / setup.row_stride +
                    (setup.preset_row_scan * 2 >= setup.char_height ? 1 : 0);
    if (in_view) {
      if (was_in_view_ && row != last_row_) {
        ++rows_moved;
        bytes_of_moves += diffed.size();
        largest_move = std::max<uint64_t>(largest_move, diffed.size());
        full_redraw = std::max<uint64_t>(full_redraw, full.size());
      }
      bytes_in_view += diffed.size();
      ++frames_in_view;
      last_row_ = row;
    }
    was_in_view_ = in_view;
  }

  uint64_t rows_moved = 0, bytes_of_moves = 0, largest_move = 0, full_redraw = 0;
  uint64_t bytes_in_view = 0, frames_in_view = 0;

 private:
  display::TerminalFrames diffed_, full_;
  bool was_in_view_ = false;
  int last_row_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: view_terminal_bytes ART KEY_AT\n");
    return 2;
  }
  show_art::ArtRequest request;
  request.file = argv[1];
  show_art::PreparedArt art;
  std::string error;
  if (!show_art::PrepareArt(request, &art, &error)) {
    std::fprintf(stderr, "view_terminal_bytes: %s\n", error.c_str());
    return 2;
  }
  for (const auto depth : {display::ColourDepth::k256, display::ColourDepth::kTrueColour}) {
    host::RunSetup setup;
    setup.key_at = std::atof(argv[2]);
    setup.output_fd = open("/dev/null", O_WRONLY);
    host::ShowRun run(art, setup);
    ScrollBytes counter(depth);
    run.pc().AddObserver(&counter);
    if (run.Run() != 0) return 1;
    std::printf("terminal, %s, while the view scrolls: %llu frames, %llu rows moved\n",
                depth == display::ColourDepth::k256 ? "256 colours" : "24-bit colour",
                static_cast<unsigned long long>(counter.frames_in_view),
                static_cast<unsigned long long>(counter.rows_moved));
    std::printf("  bytes of a one-row move: %.0f on average, %llu at most; a full redraw %llu\n",
                counter.rows_moved ? static_cast<double>(counter.bytes_of_moves) /
                                         static_cast<double>(counter.rows_moved)
                                   : 0.0,
                static_cast<unsigned long long>(counter.largest_move),
                static_cast<unsigned long long>(counter.full_redraw));
    std::printf("  bytes while in view: %llu\n",
                static_cast<unsigned long long>(counter.bytes_in_view));
  }
  return 0;
}
