// The command line of the host program.
#ifndef ANSILOADER_HOST_OPTIONS_H
#define ANSILOADER_HOST_OPTIONS_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/render/screenshot_request.h"
#include "host/run/start_screen.h"
#include "host/show_art/art_show.h"

namespace host {

enum class DisplayChoice { kAuto, kWindow, kTerminal, kNone };
// The terminal display's colours: from the terminal's description, or forced.
enum class ColourChoice { kAuto, k16, k256, kTrueColour };

using render::ScreenshotRequest;

inline constexpr int kNativeFps = 0;

struct Options {
  DisplayChoice display = DisplayChoice::kAuto;
  std::optional<double> key_at;  // virtual seconds
  std::string dump_state;
  std::string dump_frames;
  std::optional<size_t> heap_limit;
  std::vector<ScreenshotRequest> screenshots;
  bool aspect = false;  // every output resampled to 720x540
  // Pixels as the VGA makes them, 720x400 with square pixels and no aspect
  // tag (the output of earlier versions).
  bool square_pixels = false;
  std::string record;
  int scale = 0;  // 0: the display's or recorder's default
  bool fullscreen = false;
  // The window stays on the final screen until a key, a click or closing.
  bool hold_window = true;
  // Seconds of the final screen at the end of a recording.
  double hold_seconds = 2;
  StartScreen start_screen = StartScreen::kDosPrompt;
  ColourChoice colours = ColourChoice::kAuto;
  // Shortest GIF image in 1/100 s: 2 plays right in web browsers (they show
  // shorter delays as 1/10 s); 1 keeps every changed frame at its own time.
  int gif_delay_cs = 2;
  // Times a GIF plays; 0: in a loop forever.
  int gif_plays = 0;
  // --fps: frames a second of a video recording; kNativeFps: one a retrace
  // (70.087 a second); none: the format's default.
  std::optional<int> fps;
  std::string sauce;       // --sauce=FILE: print its SAUCE record
  std::string sauce_json;  // --sauce-json=FILE: the same as JSON
  // --make-exe=OUT.EXE: write the DOS program presenting the art and exit;
  // --title, --author, --group: its SAUCE names (UTF-8).
  std::string make_exe;
  std::optional<std::string> title;
  std::optional<std::string> author;
  std::optional<std::string> group;
  // --thumbnail=SIZE:OUT.png: the whole piece in a PNG fitting SIZE x SIZE,
  // and exit (path empty: not asked).
  struct Thumbnail {
    int size = 0;
    std::string path;
  } thumbnail;
  // FILE, --format, --rows, --columns, --credit: art of the user's.
  show_art::ArtRequest art;
};

// Parses argv. Returns -1 to go on, or an exit code (0 after --help or
// --version, 2 after an error, which has been written to stderr).
int ParseOptions(int argc, char** argv, Options* options);

}  // namespace host

#endif
