#include "host/options.h"

#include <CLI/CLI.hpp>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "host/art/format.h"
#include "host/files/write_fully.h"
#include "host/option_values.h"
#include "host/text/quote.h"
#include "host/text/report.h"

namespace host {

namespace {

constexpr NumberRule kKeyAtRule{"--key-at", 0, kMaxSeconds, "seconds"};
constexpr NumberRule kHoldRule{"--hold", 0, kMaxSeconds, "seconds"};
constexpr NumberRule kScreenshotRule{"--screenshot", 0, kMaxSeconds, "seconds"};
constexpr NumberRule kHeapRule{"--heap-limit", 0, kMaxHeapBytes, "bytes"};
constexpr NumberRule kScaleRule{"--scale", 1, kMaxScale, ""};
constexpr NumberRule kGifDelayRule{"--gif-delay", 1, kMaxGifDelay, "hundredths of a second"};
constexpr NumberRule kFpsRule{"--fps", 1, kMaxFps, "frames a second, or native"};
constexpr NumberRule kThumbnailRule{"--thumbnail", 1, kMaxThumbnail, "pixels"};
constexpr NumberRule kRowsRule{"--rows", 1, kMaxArtLines, ""};
constexpr NumberRule kColumnsRule{"--columns", 1, kMaxArtLines, ""};
constexpr NumberRule kScrollSpeedRule{"--scroll-speed", 0, 1000, "rows a second"};
constexpr NumberRule kWidthRule{"--width", 1, art::kMaxWidth, "columns"};

// "SECONDS:FILE" with SECONDS in the range of kScreenshotRule.
std::string ParseScreenshot(const std::string& text, ScreenshotRequest* out) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
    return "--screenshot: expected SECONDS:FILE.png, got '" + text + "'";
  std::string error;
  if (!ParseDecimal(text.substr(0, colon), kScreenshotRule, &out->seconds, &error)) return error;
  out->path = text.substr(colon + 1);
  return "";
}

// --fps: "native" or whole frames a second.
std::string ParseFps(const std::string& text, Options* options) {
  if (text == "native") {
    options->fps = kNativeFps;
    return "";
  }
  int64_t fps = 0;
  std::string error;
  if (!ParseWhole(text, kFpsRule, &fps, &error)) return error;
  options->fps = static_cast<int>(fps);
  return "";
}

// "--name=" with nothing after the '=': the parser would take the next
// argument as the value, so it is refused before parsing.
std::string EmptyValueIn(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--") break;
    if (argument.rfind("--", 0) == 0 && argument.size() > 3 && argument.back() == '=')
      return argument.substr(0, argument.size() - 1) + ": the value is empty";
  }
  return "";
}

// A file name given to an option: not empty, and not "-", which names no
// file here (no option of this program reads or writes standard streams).
std::string CheckFileName(const char* option, const std::string& name) {
  if (name.empty()) return std::string(option) + ": the file name is empty";
  if (name == "-")
    return std::string(option) + ": '-' is not a file name here (write ./- for a file called '-')";
  return "";
}

// --thumbnail: "SIZE:OUT.png".
std::string ParseThumbnail(const std::string& text, Options* options) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
    return "--thumbnail: expected SIZE:OUT.png, got '" + text::Printable(text) + "'";
  int64_t size = 0;
  std::string error;
  if (!ParseWhole(text.substr(0, colon), kThumbnailRule, &size, &error)) return error;
  // Any name: file managers give temporary names, not all ending in .png.
  const std::string path = text.substr(colon + 1);
  if (const std::string bad = CheckFileName("--thumbnail", path); !bad.empty()) return bad;
  options->thumbnail = {static_cast<int>(size), path};
  return "";
}

// The numeric options given, checked and stored; a message for the first
// bad one.
std::string CheckValues(const CLI::App& app, const std::string& key_at,
                        const std::string& heap_limit, const std::string& scale,
                        const std::string& gif_delay, const std::string& hold, Options* options) {
  std::string error;
  double seconds = 0;
  int64_t whole = 0;
  if (app.count("--key-at") > 0) {
    if (!ParseDecimal(key_at, kKeyAtRule, &seconds, &error)) return error;
    options->key_at = seconds;
  }
  if (app.count("--hold") > 0) {
    if (!ParseDecimal(hold, kHoldRule, &seconds, &error)) return error;
    options->hold_seconds = seconds;
  }
  if (app.count("--heap-limit") > 0) {
    if (!ParseWhole(heap_limit, kHeapRule, &whole, &error)) return error;
    options->heap_limit = static_cast<size_t>(whole);
  }
  if (app.count("--scale") > 0) {
    if (!ParseWhole(scale, kScaleRule, &whole, &error)) return error;
    options->scale = static_cast<int>(whole);
  }
  if (app.count("--gif-delay") > 0) {
    if (!ParseWhole(gif_delay, kGifDelayRule, &whole, &error)) return error;
    options->gif_delay_cs = static_cast<int>(whole);
  }
  return "";
}

// Options that only one way of running uses, refused where they cannot
// work rather than ignored.
std::string CheckCombinations(const CLI::App& app, const Options& options) {
  const auto given = [&](const char* name) { return app.count(name) > 0; };
  for (const char* printer : {"--sauce", "--sauce-json"}) {
    if (!given(printer)) continue;
    for (const CLI::Option* option : app.get_options()) {
      if (option->count() > 0 && option->get_name() != printer)
        return std::string(printer) + " prints a SAUCE record and exits; it takes no other " +
               "options (" + option->get_name() + " was given)";
    }
  }
  // A program that is only written is not shown, recorded or dumped.
  if (given("--make-exe")) {
    const std::set<std::string> program_options = {
        "--make-exe", "FILE",     "--format", "--rows",  "--columns",  "--credit",
        "--title",    "--author", "--group",  "--width", "--encoding", "--scroll-speed"};
    for (const CLI::Option* option : app.get_options()) {
      if (option->count() > 0 && program_options.count(option->get_name()) == 0)
        return "--make-exe writes a DOS program and shows nothing; it takes FILE, --format, "
               "--width, --encoding, --rows, --columns, --scroll-speed, --credit, --title, "
               "--author and --group only (" +
               option->get_name() + " was given)";
    }
  }
  // A thumbnail is a picture of the art alone.
  if (given("--thumbnail")) {
    const std::set<std::string> thumbnail_options = {"--thumbnail", "FILE", "--format", "--width",
                                                     "--encoding"};
    for (const CLI::Option* option : app.get_options()) {
      if (option->count() > 0 && thumbnail_options.count(option->get_name()) == 0)
        return "--thumbnail writes a picture of the art and exits; it takes FILE, --format, "
               "--width and --encoding only (" +
               option->get_name() + " was given)";
    }
  }
  // Two shapes of pixel at once: neither may silently win.
  if (given("--square-pixels") && given("--aspect"))
    return "--square-pixels and --aspect contradict each other (720x400 square pixels, or every "
           "output resampled to 720x540); give one of them";
  const bool recording = !options.record.empty();
  if (recording &&
      (options.display == DisplayChoice::kWindow || options.display == DisplayChoice::kTerminal)) {
    return std::string(
               "--record runs the show without a display, faster than real time; "
               "it cannot also play it on --display=") +
           (options.display == DisplayChoice::kWindow ? "window" : "terminal");
  }
  const bool window = !recording && (options.display == DisplayChoice::kAuto ||
                                     options.display == DisplayChoice::kWindow);
  const bool terminal = !recording && (options.display == DisplayChoice::kAuto ||
                                       options.display == DisplayChoice::kTerminal);
  const auto recording_to = [&](const char* extension) {
    const size_t n = std::strlen(extension);
    return recording && options.record.size() > n &&
           strcasecmp(options.record.c_str() + options.record.size() - n, extension) == 0;
  };
  const bool gif = recording_to(".gif");
  const bool video =
      recording_to(".mp4") || recording_to(".webm") || recording_to(".mkv") || recording_to(".y4m");
  struct Rule {
    const char* option;
    bool works;
    const char* where;
  };
  const Rule rules[] = {
      {"--fullscreen", window, "the window (--display=window or auto, without --record)"},
      {"--no-hold", window, "the window (--display=window or auto, without --record)"},
      {"--colors", terminal, "the terminal (--display=terminal or auto, without --record)"},
      {"--gif-delay", gif, "GIF recordings (--record=FILE.gif)"},
      {"--fps", video, "video recordings (--record=FILE.mp4, .webm, .mkv or .y4m)"},
      {"--hold", recording, "recordings (--record=FILE)"},
      {"--scale", window || recording || !options.screenshots.empty(),
       "the window, recordings and screenshots"},
  };
  for (const Rule& rule : rules) {
    if (given(rule.option) && !rule.works)
      return std::string(rule.option) + " applies to " + rule.where +
             " only, and this run has none";
  }
  return "";
}

// FILE and the options about it: --format, --width, --encoding, --rows,
// --columns and --scroll-speed only with a FILE.
std::string CheckArtValues(const CLI::App& app, const std::string& format, const std::string& width,
                           const std::string& encoding, const std::string& first_row,
                           const std::string& first_column, const std::string& scroll_speed,
                           Options* options) {
  show_art::ArtRequest& art = options->art;
  if (app.count("FILE") > 0) {
    if (const std::string error = CheckFileName("FILE", art.file); !error.empty()) return error;
  } else {
    for (const char* option :
         {"--format", "--width", "--encoding", "--rows", "--columns", "--scroll-speed"})
      if (app.count(option) > 0) return std::string(option) + " needs an art FILE";
  }
  if (app.count("--format") > 0) {
    art.format = art::FormatFromName(format);
    if (!art.format) {
      std::string names;
      for (const std::string& name : art::FormatNames())
        names += (names.empty() ? "" : ", ") + name;
      return "--format: '" + format + "' is none of " + names;
    }
  }
  std::string error;
  int64_t whole = 0;
  if (app.count("--width") > 0) {
    if (!ParseWhole(width, kWidthRule, &whole, &error)) return error;
    art.width = static_cast<int>(whole);
  }
  if (app.count("--encoding") > 0) {
    if (encoding != "cp437" && encoding != "utf-8")
      return "--encoding: '" + text::Printable(encoding) + "' is none of cp437, utf-8";
    art.encoding = encoding == "cp437" ? art::Encoding::kCp437 : art::Encoding::kUtf8;
  }
  if (app.count("--rows") > 0) {
    if (!ParseWhole(first_row, kRowsRule, &whole, &error)) return error;
    art.fit.first_row = static_cast<int>(whole);
  }
  if (app.count("--columns") > 0) {
    if (!ParseWhole(first_column, kColumnsRule, &whole, &error)) return error;
    art.fit.first_column = static_cast<int>(whole);
  }
  if (app.count("--scroll-speed") > 0) {
    double speed = 0;
    if (!ParseDecimal(scroll_speed, kScrollSpeedRule, &speed, &error)) return error;
    art.scroll_speed = speed;
  }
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

  const std::map<std::string, DisplayChoice> displays = {{"auto", DisplayChoice::kAuto},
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
  std::string key_at, heap_limit, scale, gif_delay, hold;
  app.add_option("--key-at", key_at,
                 "Every run: the virtual time in seconds at which the one key press "
                 "arrives. Without it, runs without a window or terminal (--display=none, "
                 "--record) press it 1 s after the show begins waiting for it (after the "
                 "automatic scroll of art larger than the screen has reached its end), so "
                 "screenshots, dumps and recordings show the same moments; 0 types it "
                 "ahead (0 to 3600)")
      ->type_name("SECONDS");
  const std::map<std::string, StartScreen> start_screens = {{"dos", StartScreen::kDosPrompt},
                                                            {"blank", StartScreen::kBlank}};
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
  app.add_option("--heap-limit", heap_limit,
                 "Every run: bytes of heap the emulated DOS grants the program (0 to "
                 "655360)")
      ->type_name("BYTES");
  std::vector<std::string> screenshots;
  app.add_option("--screenshot", screenshots,
                 "Every run: write the frame shown at virtual time SECONDS as a PNG, "
                 "the size of a recording's frames (720x540; 640x480 for art in 8-dot "
                 "cells) (repeatable)")
      ->type_name("SECONDS:FILE.png")
      ->allow_extra_args(false)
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
  app.add_option("--hold", hold,
                 "Recordings: seconds the final screen is held at the end (default 2; "
                 "0: the show's exact length; up to 3600)")
      ->type_name("SECONDS");
  app.add_option("--scale", scale,
                 "Window, recordings and screenshots: integer scale factor (window "
                 "default: the largest that fits the screen; files: 1; up to 4)")
      ->type_name("N");
  app.add_option("--gif-delay", gif_delay,
                 "GIF recordings: shortest image in 1/100 s: 2 (default) samples the "
                 "show 50 times a second and plays right in browsers; 1 keeps every "
                 "changed frame at its own time (1 to 100)")
      ->type_name("CS");
  std::string fps;
  app.add_option("--fps", fps,
                 "Video recordings: frames a second, each the screen at its time (1 to 240, "
                 "or native: every retrace, 70.087 a second; default 60 for .mp4, .webm and "
                 ".mkv, native for .y4m)")
      ->type_name("N|native");
  app.add_flag("--fullscreen", options->fullscreen, "Window: start full screen");
  bool no_hold = false;
  app.add_flag("--no-hold", no_hold,
               "Window: close as soon as the show ends (default: stay on the final "
               "screen until a key, a click or closing it)");
  const std::map<std::string, ColourChoice> colour_choices = {
      {"16", ColourChoice::k16},
      {"256", ColourChoice::k256},
      {"truecolor", ColourChoice::kTrueColour}};
  std::string colours;
  app.add_option("--colors", colours,
                 "Terminal: colours to use: 16 (the terminal's own palette), 256 or "
                 "truecolor (default: what COLORTERM and the terminal's terminfo entry "
                 "say)")
      ->check(CLI::IsMember({"16", "256", "truecolor"}))
      ->type_name("DEPTH");
  app.add_option("--sauce", options->sauce, "Print the SAUCE record of FILE and exit")
      ->type_name("FILE");
  app.add_option("--sauce-json", options->sauce_json,
                 "Print the SAUCE record of FILE as JSON and exit")
      ->type_name("FILE");
  auto* make_exe =
      app.add_option("--make-exe", options->make_exe,
                     "Write a DOS program that presents the show (with FILE: that art, "
                     "--rows, --columns and --credit as for the show) to OUT.EXE (NAME.EXE or "
                     "NAME.COM, NAME at most 8 characters) and exit; it runs in DOSBox and on "
                     "a PC with a VGA card")
          ->type_name("OUT.EXE");
  const std::pair<const char*, std::optional<std::string>*> names[] = {
      {"--title", &options->title}, {"--author", &options->author}, {"--group", &options->group}};
  for (const auto& [name, value] : names) {
    app.add_option(name, *value,
                   std::string("With --make-exe: the program's SAUCE ") + (name + 2) +
                       " (default: the art's, else the loader's)")
        ->type_name("TEXT")
        ->needs(make_exe);
  }
  std::string thumbnail;
  app.add_option("--thumbnail", thumbnail,
                 "Write a PNG of the whole piece (without FILE: the built-in picture), "
                 "scaled to fit SIZE x SIZE pixels in the shape the show gives it, to "
                 "OUT.png and exit (1 to 4096); for file managers' thumbnails")
      ->type_name("SIZE:OUT.png");
  app.add_option("FILE", options->art.file,
                 "Art to present instead of the built-in picture: ANSI, BinaryText, "
                 "XBin, ArtWorx, IceDraw, PCBoard, TundraDraw or plain text, with its "
                 "SAUCE record")
      ->type_name("FILE");
  std::string format;
  app.add_option("--format", format,
                 "Art: read FILE as this format: ans, bin, xb, adf, idf, pcb, tnd or "
                 "txt (default: found from its content, its SAUCE record, then its name)")
      ->type_name("FORMAT");
  std::string width, encoding;
  app.add_option("--width", width,
                 "Art: the columns of BinaryText and the wrap column of ANSI, PCBoard, "
                 "TundraDraw and plain text, over the SAUCE record's (default: the "
                 "record's, else 160 for BinaryText, 80 for the others; 1 to 4096)")
      ->type_name("COLUMNS");
  app.add_option("--encoding", encoding,
                 "Art: how text and ANSI files store their characters: cp437 or utf-8 "
                 "(default: UTF-8 for a file without a SAUCE record, not an .nfo, that "
                 "is valid UTF-8 with characters of more than one byte; else cp437)")
      ->type_name("ENCODING");
  std::string first_row, first_column, scroll_speed;
  app.add_option("--rows", first_row,
                 "Art: the art row at the view's second screen row when the show waits "
                 "for its key (default 1; art taller than 24 rows)")
      ->type_name("FIRST");
  app.add_option("--columns", first_column,
                 "Art: the art column at the view's left then (default 1; art wider "
                 "than 80 columns)")
      ->type_name("FIRST");
  app.add_option("--scroll-speed", scroll_speed,
                 "Art: rows a second the view of taller or wider art scrolls on its own "
                 "(down the left 80 columns, right at the bottom, up the next 80, ...) "
                 "after standing 2 s at its start; 0: no automatic scroll. Arrow keys, "
                 "PgUp, PgDn, Home, End and the mouse wheel scroll by hand. Runs nobody "
                 "watches press the key 1 s after the scroll's end (default 8, up to "
                 "1000)")
      ->type_name("ROWS_PER_SECOND");
  app.add_option("--credit", options->art.credit,
                 "The closing credit line, in UTF-8: at most 80 characters that code "
                 "page 437 has (default with FILE: its SAUCE title, author and group, "
                 "or its name)")
      ->type_name("TEXT");

  // CLI11's messages quote the arguments: each is made printable, and its
  // own advice after it kept.
  app.failure_message([](const CLI::App* parser, const CLI::Error& e) {
    const std::string what = e.what();
    return text::Printable(what) + CLI::FailureMessage::simple(parser, e).substr(what.size());
  });

  if (const std::string error = EmptyValueIn(argc, argv); !error.empty()) {
    text::ReportError(error);
    return 2;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version: their text goes out in full or the failure is
    // reported (a closed pipe, a full disk), as coreutils programs do.
    std::ostringstream out;
    const int code = app.exit(e, out, std::cerr);
    const std::string printed = out.str();
    if (!printed.empty() && !files::WriteFully(STDOUT_FILENO, printed.data(), printed.size())) {
      text::ReportError(std::string("write error: ") + std::strerror(errno));
      return 2;
    }
    return code == 0 ? 0 : 2;
  }
  options->display = displays.at(display);
  options->start_screen = start_screens.at(start_screen);
  if (!colours.empty()) options->colours = colour_choices.at(colours);
  options->hold_window = !no_hold;
  std::string error = CheckValues(app, key_at, heap_limit, scale, gif_delay, hold, options);
  if (error.empty() && app.count("--fps") > 0) error = ParseFps(fps, options);
  if (error.empty() && app.count("--thumbnail") > 0) error = ParseThumbnail(thumbnail, options);
  if (error.empty())
    error = CheckArtValues(app, format, width, encoding, first_row, first_column, scroll_speed,
                           options);
  for (const std::string& text : screenshots) {
    if (!error.empty()) break;
    ScreenshotRequest request;
    error = ParseScreenshot(text, &request);
    if (error.empty()) error = CheckFileName("--screenshot", request.path);
    options->screenshots.push_back(request);
  }
  for (const auto& [option, name] :
       {std::pair{"--dump-state", &options->dump_state},
        std::pair{"--dump-frames", &options->dump_frames}, std::pair{"--record", &options->record},
        std::pair{"--sauce", &options->sauce}, std::pair{"--sauce-json", &options->sauce_json}}) {
    if (error.empty() && app.count(option) > 0) error = CheckFileName(option, *name);
  }
  if (error.empty()) error = CheckCombinations(app, *options);
  if (!error.empty()) {
    text::ReportError(error);
    return 2;
  }
  return -1;
}

}  // namespace host
