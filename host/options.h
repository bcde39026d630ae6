// The command line of the host program.
#ifndef ANSILOADER_HOST_OPTIONS_H
#define ANSILOADER_HOST_OPTIONS_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace host {

enum class DisplayChoice { kAuto, kWindow, kTerminal, kNone };

struct ScreenshotRequest {
  double seconds = 0;
  std::string path;
};

struct Options {
  DisplayChoice display = DisplayChoice::kAuto;
  std::optional<double> key_at;  // virtual seconds
  std::string dump_state;
  std::string dump_frames;
  std::optional<size_t> heap_limit;
  std::vector<ScreenshotRequest> screenshots;
  bool aspect = false;
  std::string record;
  int scale = 0;  // 0: the display's or recorder's default
  bool fullscreen = false;
  // Shortest GIF image in 1/100 s: 2 plays right in web browsers (they show
  // shorter delays as 1/10 s); 1 keeps every changed frame at its own time.
  int gif_delay_cs = 2;
  std::string sauce;
};

// Parses argv. Returns -1 to go on, or an exit code (0 after --help or
// --version, 2 after an error, which has been written to stderr).
int ParseOptions(int argc, char** argv, Options* options);

}  // namespace host

#endif
