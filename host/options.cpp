#include "host/options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <iostream>
#include <map>

#include "host/version.h"

namespace host {

namespace {

// "SECONDS:FILE" with SECONDS a non-negative number.
std::string ParseScreenshot(const std::string& text, ScreenshotRequest* out) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
    return "expected SECONDS:FILE.png, got '" + text + "'";
  const std::string seconds = text.substr(0, colon);
  char* end = nullptr;
  const double value = std::strtod(seconds.c_str(), &end);
  if (end == seconds.c_str() || *end != '\0' || !std::isfinite(value) || value < 0)
    return "'" + seconds + "' is not a number of seconds";
  out->seconds = value;
  out->path = text.substr(colon + 1);
  return "";
}

}  // namespace

int ParseOptions(int argc, char** argv, Options* options) {
  CLI::App app{
      "ansiloader - the 1996 text-art loader show on an emulated VGA PC.\n"
      "Plays the show in a window or the terminal, or runs it headless for\n"
      "recordings, screenshots and machine-state dumps.",
      "ansiloader"};
  app.set_version_flag("--version", std::string("ansiloader ") + kVersion);

  const std::map<std::string, DisplayChoice> displays = {
      {"auto", DisplayChoice::kAuto},
      {"window", DisplayChoice::kWindow},
      {"terminal", DisplayChoice::kTerminal},
      {"none", DisplayChoice::kNone}};
  std::string display = "auto";
  app.add_option("--display", display,
                 "Where the show plays: auto (window, else terminal), window, "
                 "terminal, or none (headless, as fast as possible)")
      ->check(CLI::IsMember({"auto", "window", "terminal", "none"}))
      ->type_name("MODE");
  app.add_option("--key-at", options->key_at,
                 "Virtual time in seconds at which the one key press arrives "
                 "(headless default: 0, typed ahead)")
      ->check(CLI::NonNegativeNumber)
      ->type_name("SECONDS");
  app.add_option("--dump-state", options->dump_state,
                 "At program end write the machine state (ALSTATE1) to FILE")
      ->type_name("FILE");
  app.add_option("--dump-frames", options->dump_frames,
                 "Write one record per vertical retrace (ALFRAME1) to FILE")
      ->type_name("FILE");
  app.add_option("--heap-limit", options->heap_limit,
                 "Bytes of heap the emulated DOS grants the program")
      ->check(CLI::NonNegativeNumber)
      ->type_name("BYTES");
  std::vector<std::string> screenshots;
  app.add_option("--screenshot", screenshots,
                 "Write the frame shown at virtual time SECONDS as a PNG "
                 "(repeatable)")
      ->type_name("SECONDS:FILE.png")
      ->take_all();
  app.add_flag("--aspect", options->aspect,
               "Screenshots and recordings corrected to 4:3 (720x540)");
  app.add_option("--record", options->record,
                 "Record the show to FILE (.gif .mp4 .webm .mkv .y4m, or DIR/ "
                 "for numbered PNGs), faster than real time")
      ->type_name("FILE");
  app.add_option("--scale", options->scale, "Integer scale factor")
      ->check(CLI::Range(1, 16))
      ->type_name("N");
  app.add_option("--gif-delay", options->gif_delay_cs,
                 "Shortest GIF image in 1/100 s: 2 (default) samples the show 50 "
                 "times a second and plays right in browsers; 1 keeps every "
                 "changed frame at its own time")
      ->check(CLI::Range(1, 100))
      ->type_name("CS");
  app.add_flag("--fullscreen", options->fullscreen, "Start the window full screen");
  app.add_option("--sauce", options->sauce,
                 "Print the SAUCE record of FILE and exit")
      ->type_name("FILE");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e, std::cout, std::cerr);
    return code == 0 ? 0 : 2;
  }
  options->display = displays.at(display);
  for (const std::string& text : screenshots) {
    ScreenshotRequest request;
    const std::string error = ParseScreenshot(text, &request);
    if (!error.empty()) {
      std::cerr << "ansiloader: --screenshot: " << error << "\n";
      return 2;
    }
    options->screenshots.push_back(request);
  }
  return -1;
}

}  // namespace host
