#include "host/options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <iostream>
#include <map>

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
  // ANSILOADER_VERSION: the project version from CMakeLists.txt.
  app.set_version_flag("--version", std::string("ansiloader ") + ANSILOADER_VERSION);

  const std::map<std::string, DisplayChoice> displays = {
      {"auto", DisplayChoice::kAuto},
      {"window", DisplayChoice::kWindow},
      {"terminal", DisplayChoice::kTerminal},
      {"none", DisplayChoice::kNone}};
  std::string display = "auto";
  app.add_option("--display", display,
                 "Where the show plays: auto (a window when a graphical display is "
                 "reachable, else the terminal), window, terminal, or none (headless, "
                 "as fast as possible)")
      ->check(CLI::IsMember({"auto", "window", "terminal", "none"}))
      ->type_name("MODE");
  app.add_option("--key-at", options->key_at,
                 "Every run: the virtual time in seconds at which the one key press "
                 "arrives. Without it, runs without a window or terminal (--display=none, "
                 "--record) press it 1 s after the show begins waiting for it, so "
                 "screenshots, dumps and recordings show the same moments; 0 types it "
                 "ahead")
      ->check(CLI::NonNegativeNumber)
      ->type_name("SECONDS");
  const std::map<std::string, StartScreen> start_screens = {
      {"dos", StartScreen::kDosPrompt}, {"blank", StartScreen::kBlank}};
  std::string start_screen = "dos";
  app.add_option("--start-screen", start_screen,
                 "Every run: what the screen shows when the program starts: dos (the "
                 "DOS prompt that started it, default) or blank (an empty screen)")
      ->check(CLI::IsMember({"dos", "blank"}))
      ->type_name("SCREEN");
  app.add_option("--dump-state", options->dump_state,
                 "Every run: at program end write the machine state (ALSTATE1) to FILE")
      ->type_name("FILE");
  app.add_option("--dump-frames", options->dump_frames,
                 "Every run: write one record per vertical retrace (ALFRAME1) to FILE")
      ->type_name("FILE");
  app.add_option("--heap-limit", options->heap_limit,
                 "Every run: bytes of heap the emulated DOS grants the program")
      ->check(CLI::NonNegativeNumber)
      ->type_name("BYTES");
  std::vector<std::string> screenshots;
  app.add_option("--screenshot", screenshots,
                 "Every run: write the frame shown at virtual time SECONDS as a PNG, "
                 "720x540 (repeatable)")
      ->type_name("SECONDS:FILE.png")
      ->take_all();
  app.add_flag("--square-pixels", options->square_pixels,
               "Screenshots and recordings: the VGA's 720x400 pixels, square, with "
               "no aspect tag (default: GIF and PNG resampled to 720x540, videos "
               "720x400 tagged to play at 4:3)");
  app.add_flag("--aspect", options->aspect,
               "Screenshots and recordings: every output resampled to 720x540 "
               "square pixels, videos too");
  app.add_option("--record", options->record,
                 "Record the show to FILE (.gif .mp4 .webm .mkv .y4m, or DIR/ "
                 "for numbered PNGs), faster than real time")
      ->type_name("FILE");
  app.add_option("--hold", options->hold_seconds,
                 "Recordings: seconds the final screen is held at the end (default 2; "
                 "0: the show's exact length)")
      ->check(CLI::Range(0.0, 3600.0))
      ->type_name("SECONDS");
  app.add_option("--scale", options->scale,
                 "Window, recordings and screenshots: integer scale factor (window "
                 "default: the largest that fits the screen; files: 1)")
      ->check(CLI::Range(1, 16))
      ->type_name("N");
  app.add_option("--gif-delay", options->gif_delay_cs,
                 "GIF recordings: shortest image in 1/100 s: 2 (default) samples the "
                 "show 50 times a second and plays right in browsers; 1 keeps every "
                 "changed frame at its own time")
      ->check(CLI::Range(1, 100))
      ->type_name("CS");
  app.add_flag("--fullscreen", options->fullscreen, "Window: start full screen");
  bool no_hold = false;
  app.add_flag("--no-hold", no_hold,
               "Window: close as soon as the show ends (default: stay on the final "
               "screen until a key, a click or closing it)");
  const std::map<std::string, ColourChoice> colour_choices = {
      {"16", ColourChoice::k16}, {"256", ColourChoice::k256},
      {"truecolor", ColourChoice::kTrueColour}};
  std::string colours;
  app.add_option("--colors", colours,
                 "Terminal: colours to use: 16 (the terminal's own palette), 256 or "
                 "truecolor (default: what COLORTERM and the terminal's terminfo entry "
                 "say)")
      ->check(CLI::IsMember({"16", "256", "truecolor"}))
      ->type_name("DEPTH");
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
  options->start_screen = start_screens.at(start_screen);
  if (!colours.empty()) options->colours = colour_choices.at(colours);
  options->hold_window = !no_hold;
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
