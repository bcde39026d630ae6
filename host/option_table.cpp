#include "host/option_table.h"

#include <utility>

#include "host/art/format.h"
#include "host/option_values.h"
#include "host/text/quote.h"

namespace host {

namespace {

// The words of a choice and what each stands for.
template <typename T>
using Words = std::pair<const char*, T>;
constexpr Words<DisplayChoice> kDisplays[] = {{"auto", DisplayChoice::kAuto},
                                              {"window", DisplayChoice::kWindow},
                                              {"terminal", DisplayChoice::kTerminal},
                                              {"none", DisplayChoice::kNone}};
constexpr Words<StartScreen> kStartScreens[] = {{"dos", StartScreen::kDosPrompt},
                                                {"blank", StartScreen::kBlank}};
constexpr Words<ColourChoice> kColours[] = {{"16", ColourChoice::k16},
                                            {"256", ColourChoice::k256},
                                            {"truecolor", ColourChoice::kTrueColour}};
constexpr Words<art::Encoding> kEncodings[] = {{"cp437", art::Encoding::kCp437},
                                               {"utf-8", art::Encoding::kUtf8}};

template <typename T, size_t N>
std::vector<std::string> WordsOf(const Words<T> (&words)[N]) {
  std::vector<std::string> names;
  for (const auto& [word, meaning] : words) names.push_back(word);
  return names;
}

// The meaning of a word the parser has checked.
template <typename T, size_t N>
T MeaningOf(const Words<T> (&words)[N], const std::string& word) {
  for (const auto& [name, meaning] : words)
    if (word == name) return meaning;
  return words[0].second;
}

// A number in the option's range; a message when it is not one.
std::optional<double> Number(const OptionSpec& spec, const std::string& text, std::string* error) {
  const NumberRule rule{spec.name, spec.range.min, spec.range.max, spec.range.unit};
  if (spec.range.whole) {
    int64_t whole = 0;
    if (!ParseWhole(text, rule, &whole, error)) return std::nullopt;
    return static_cast<double>(whole);
  }
  double value = 0;
  if (!ParseDecimal(text, rule, &value, error)) return std::nullopt;
  return value;
}

// A file name given to an option: not empty, and not "-", which names no
// file here (no option of this program reads or writes standard streams).
std::string CheckFileName(const char* option, const std::string& name) {
  if (name.empty()) return std::string(option) + ": the file name is empty";
  if (name == "-")
    return std::string(option) + ": '-' is not a file name here (write ./- for a file called '-')";
  return "";
}

// Stores for each kind of value: the option's number, checked against its
// range; a file name, checked; a flag. kSet puts the value into Options.
template <auto kSet>
std::string StoreNumber(const OptionSpec& self, const std::string& value, Options* options) {
  std::string error;
  if (const std::optional<double> number = Number(self, value, &error)) kSet(options, *number);
  return error;
}
template <auto kField>
std::string StoreFileName(const OptionSpec& self, const std::string& value, Options* options) {
  kField(options) = value;
  return CheckFileName(self.name, value);
}
template <auto kSet>
std::string StoreFlag(const OptionSpec&, const std::string&, Options* options) {
  kSet(options);
  return "";
}

// "SECONDS:FILE" with SECONDS in the option's range.
std::string StoreScreenshot(const OptionSpec& spec, const std::string& text, Options* options) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
    return std::string(spec.name) + ": expected " + spec.value_name + ", got '" + text + "'";
  std::string error;
  const std::optional<double> seconds = Number(spec, text.substr(0, colon), &error);
  if (!seconds) return error;
  ScreenshotRequest request{*seconds, text.substr(colon + 1)};
  error = CheckFileName(spec.name, request.path);
  options->screenshots.push_back(request);
  return error;
}

constexpr Range kSeconds{0, kMaxSeconds, "seconds"};

using S = Section;
using V = Value;

// Adding an option: one entry here, in the section whose outputs it applies
// to (a new section goes into Section and kSections), with
//   .name, .value_name ("N"; nullptr for a flag) and .value (what the
//   completions offer: a choice, a file, a number, text),
//   .help (one sentence or a few; the defaults in it, the range not: --help
//   and the man page add .range),
//   .range for numbers, .choices for words (refused by the parser; options
//   that need FILE refuse them in .store, with the list),
//   .repeatable, .needs, .alone as the option is,
//   .store: checks the value and puts it into Options (a field there too);
//   StoreNumber, StoreFileName and StoreFlag do it for most.
// --help, the man page, the shell completions and the README's synopsis
// follow (tests/options holds the README's to the table's).
const OptionSpec kOptions[] = {
    {.name = "--display",
     .value_name = "MODE",
     .value = V::kChoice,
     .section = S::kEveryRun,
     .help = "Where the show plays: auto (a window when a graphical display is reachable, else "
             "the terminal), window, terminal, or none (headless, as fast as possible)",
     .choices = [] { return WordsOf(kDisplays); },
     .store =
         [](const OptionSpec&, const std::string& value, Options* options) {
           options->display = MeaningOf(kDisplays, value);
           return std::string();
         }},
    {.name = "--key-at",
     .value_name = "SECONDS",
     .value = V::kNumber,
     .section = S::kEveryRun,
     .help = "The virtual time in seconds at which the one key press arrives. Without it, runs "
             "without a window or terminal (--display=none, --record) press it 1 s after the "
             "show begins waiting for it (after the automatic scroll of art larger than the "
             "screen has reached its end), so screenshots, dumps and recordings show the same "
             "moments; 0 types it ahead",
     .range = kSeconds,
     .store = StoreNumber<[](Options* options, double seconds) { options->key_at = seconds; }>},
    {.name = "--start-screen",
     .value_name = "SCREEN",
     .value = V::kChoice,
     .section = S::kEveryRun,
     .help = "What the screen shows when the program starts: dos (the DOS prompt that started "
             "it, default) or blank (an empty screen)",
     .choices = [] { return WordsOf(kStartScreens); },
     .store =
         [](const OptionSpec&, const std::string& value, Options* options) {
           options->start_screen = MeaningOf(kStartScreens, value);
           return std::string();
         }},
    {.name = "--dump-state",
     .value_name = "FILE",
     .value = V::kOutput,
     .section = S::kEveryRun,
     .help = "At program end write the machine state (ALSTATE1) to FILE",
     .store = StoreFileName<[](Options* options) -> std::string& { return options->dump_state; }>},
    {.name = "--dump-frames",
     .value_name = "FILE",
     .value = V::kOutput,
     .section = S::kEveryRun,
     .help = "Write one record per vertical retrace (ALFRAME1) to FILE",
     .store = StoreFileName<[](Options* options) -> std::string& { return options->dump_frames; }>},
    {.name = "--heap-limit",
     .value_name = "BYTES",
     .value = V::kNumber,
     .section = S::kEveryRun,
     .help = "Bytes of heap the emulated DOS grants the program",
     .range = {0, kMaxHeapBytes, "bytes", true},
     .store = StoreNumber<[](Options* options, double bytes) {
       options->heap_limit = static_cast<size_t>(bytes);
     }>},
    {.name = "--screenshot",
     .value_name = "SECONDS:FILE.png",
     .value = V::kTimedFile,
     .section = S::kEveryRun,
     .help = "Write the frame shown at virtual time SECONDS as a PNG, the size of a "
             "recording's frames (720x540; 640x480 for art in 8-dot cells); repeatable",
     .range = kSeconds,
     .repeatable = true,
     .store = StoreScreenshot},
    {.name = "--square-pixels",
     .value_name = nullptr,
     .value = V::kNone,
     .section = S::kPictures,
     .help = "The VGA's 720x400 pixels, square, with no aspect tag (default: GIF and PNG "
             "resampled to 720x540, videos 720x400 tagged to play at 4:3)",
     .store = StoreFlag<[](Options* options) { options->square_pixels = true; }>},
    {.name = "--aspect",
     .value_name = nullptr,
     .value = V::kNone,
     .section = S::kPictures,
     .help = "Every output resampled to 720x540 square pixels, videos too",
     .store = StoreFlag<[](Options* options) { options->aspect = true; }>},
    {.name = "--record",
     .value_name = "FILE",
     .value = V::kOutput,
     .section = S::kRecordings,
     .help = "Record the show to FILE (.gif .mp4 .webm .mkv .y4m, or DIR/ for numbered PNGs), "
             "faster than real time",
     .store = StoreFileName<[](Options* options) -> std::string& { return options->record; }>},
    {.name = "--hold",
     .value_name = "SECONDS",
     .value = V::kNumber,
     .section = S::kRecordings,
     .help = "Seconds the final screen is held at the end (default 2; 0: the show's exact "
             "length)",
     .range = kSeconds,
     .store =
         StoreNumber<[](Options* options, double seconds) { options->hold_seconds = seconds; }>},
    {.name = "--gif-delay",
     .value_name = "CS",
     .value = V::kNumber,
     .section = S::kGif,
     .help = "Shortest image in 1/100 s: 2 (default) samples the show 50 times a second and "
             "plays right in browsers; 1 keeps every changed frame at its own time",
     .range = {1, kMaxGifDelay, "hundredths of a second", true},
     .store = StoreNumber<[](Options* options, double delay) {
       options->gif_delay_cs = static_cast<int>(delay);
     }>},
    {.name = "--gif-loop",
     .value_name = "COUNT",
     .value = V::kNumber,
     .section = S::kGif,
     .help = "Times the GIF plays, each ending on the final screen for --hold's time before "
             "the next starts at the first frame; 0 (default) loops forever",
     .range = {0, kMaxGifLoop, "plays", true},
     .store = StoreNumber<[](Options* options, double plays) {
       options->gif_plays = static_cast<int>(plays);
     }>},
    {.name = "--fps",
     .value_name = "N|native",
     .value = V::kNumber,
     .section = S::kVideo,
     .help = "Frames a second, each the screen at its time; native: every retrace, 70.087 a "
             "second (default 60 for .mp4, .webm and .mkv, native for .y4m)",
     .range = {1, kMaxFps, "frames a second, or native", true},
     .store =
         [](const OptionSpec& self, const std::string& value, Options* options) {
           if (value == "native") {
             options->fps = kNativeFps;
             return std::string();
           }
           std::string error;
           if (const std::optional<double> fps = Number(self, value, &error))
             options->fps = static_cast<int>(*fps);
           return error;
         }},
    {.name = "--scale",
     .value_name = "N",
     .value = V::kNumber,
     .section = S::kScaled,
     .help = "Integer scale factor (window default: the largest that fits the screen; files: 1)",
     .range = {1, kMaxScale, "", true},
     .store = StoreNumber<[](Options* options, double scale) {
       options->scale = static_cast<int>(scale);
     }>},
    {.name = "--fullscreen",
     .value_name = nullptr,
     .value = V::kNone,
     .section = S::kWindow,
     .help = "Start full screen",
     .store = StoreFlag<[](Options* options) { options->fullscreen = true; }>},
    {.name = "--no-hold",
     .value_name = nullptr,
     .value = V::kNone,
     .section = S::kWindow,
     .help = "Close as soon as the show ends (default: stay on the final screen until a key, a "
             "click or closing it)",
     .store = StoreFlag<[](Options* options) { options->hold_window = false; }>},
    {.name = "--colors",
     .value_name = "DEPTH",
     .value = V::kChoice,
     .section = S::kTerminal,
     .help = "Colours to use: 16 (the terminal's own palette), 256 or truecolor (default: what "
             "COLORTERM and the terminal's terminfo entry say)",
     .choices = [] { return WordsOf(kColours); },
     .store =
         [](const OptionSpec&, const std::string& value, Options* options) {
           options->colours = MeaningOf(kColours, value);
           return std::string();
         }},
    {.name = "--sauce",
     .value_name = "FILE",
     .value = V::kArtFile,
     .section = S::kSauce,
     .help = "Print the SAUCE record of FILE and exit",
     .alone = Alone::kEntirely,
     .does = "prints a SAUCE record and exits",
     .store = StoreFileName<[](Options* options) -> std::string& { return options->sauce; }>},
    {.name = "--sauce-json",
     .value_name = "FILE",
     .value = V::kArtFile,
     .section = S::kSauce,
     .help = "Print the SAUCE record of FILE as JSON and exit",
     .alone = Alone::kEntirely,
     .does = "prints a SAUCE record and exits",
     .store = StoreFileName<[](Options* options) -> std::string& { return options->sauce_json; }>},
    {.name = "FILE",
     .value_name = "FILE",
     .value = V::kArtFile,
     .section = S::kArt,
     .help = "Art to present instead of the built-in picture: {formats}, with its SAUCE record",
     .reading = true,
     .store = StoreFileName<[](Options* options) -> std::string& { return options->art.file; }>},
    {.name = "--format",
     .value_name = "FORMAT",
     .value = V::kChoice,
     .section = S::kArt,
     .help = "Read FILE as this format: {choices} (default: found from its content, its SAUCE "
             "record, then its name)",
     .choices = art::FormatNames,
     .needs = "FILE",
     .reading = true,
     .store =
         [](const OptionSpec& self, const std::string& value, Options* options) {
           options->art.format = art::FormatFromName(value);
           if (options->art.format) return std::string();
           return std::string(self.name) + ": '" + value + "' is none of " +
                  JoinedChoices(self.choices(), ", ");
         }},
    {.name = "--width",
     .value_name = "COLUMNS",
     .value = V::kNumber,
     .section = S::kArt,
     .help = "The columns of BinaryText and the wrap column of ANSI, PCBoard, TundraDraw and "
             "plain text, over the SAUCE record's (default: the record's, else 160 for "
             "BinaryText, 80 for the others)",
     .range = {1, art::kMaxWidth, "columns", true},
     .needs = "FILE",
     .reading = true,
     .store = StoreNumber<[](Options* options, double width) {
       options->art.width = static_cast<int>(width);
     }>},
    {.name = "--encoding",
     .value_name = "ENCODING",
     .value = V::kChoice,
     .section = S::kArt,
     .help = "How text and ANSI files store their characters: {choices} (default: UTF-8 for a "
             "file without a SAUCE record, not an .nfo, that is valid UTF-8 with characters of "
             "more than one byte; else cp437)",
     .choices = [] { return WordsOf(kEncodings); },
     .needs = "FILE",
     .reading = true,
     .store =
         [](const OptionSpec& self, const std::string& value, Options* options) {
           for (const auto& [word, encoding] : kEncodings) {
             if (value != word) continue;
             options->art.encoding = encoding;
             return std::string();
           }
           return std::string(self.name) + ": '" + text::Printable(value) + "' is none of " +
                  JoinedChoices(self.choices(), ", ");
         }},
    {.name = "--rows",
     .value_name = "FIRST",
     .value = V::kNumber,
     .section = S::kArt,
     .help = "The art row at the view's second screen row when the show waits for its key "
             "(default 1; art taller than 24 rows)",
     .range = {1, kMaxArtLines, "", true},
     .needs = "FILE",
     .store = StoreNumber<[](Options* options, double row) {
       options->art.fit.first_row = static_cast<int>(row);
     }>},
    {.name = "--columns",
     .value_name = "FIRST",
     .value = V::kNumber,
     .section = S::kArt,
     .help = "The art column at the view's left then (default 1; art wider than 80 columns)",
     .range = {1, kMaxArtLines, "", true},
     .needs = "FILE",
     .store = StoreNumber<[](Options* options, double column) {
       options->art.fit.first_column = static_cast<int>(column);
     }>},
    {.name = "--scroll-speed",
     .value_name = "ROWS_PER_SECOND",
     .value = V::kNumber,
     .section = S::kArt,
     .help = "Rows a second the view of taller or wider art scrolls on its own (down the left "
             "80 columns, right at the bottom, up the next 80, ...) after standing 2 s at its "
             "start; 0: no automatic scroll. Arrow keys, PgUp, PgDn, Home, End and the mouse "
             "wheel scroll by hand. Runs nobody watches press the key 1 s after the scroll's "
             "end (default 8)",
     .range = {0, 1000, "rows a second"},
     .needs = "FILE",
     .store =
         StoreNumber<[](Options* options, double speed) { options->art.scroll_speed = speed; }>},
    {.name = "--credit",
     .value_name = "TEXT",
     .value = V::kText,
     .section = S::kArt,
     .help = "The closing credit line, in UTF-8: at most 80 characters that code page 437 has "
             "(default with FILE: its SAUCE title, author and group, or its name)",
     .store =
         [](const OptionSpec&, const std::string& value, Options* options) {
           options->art.credit = value;
           return std::string();
         }},
    {.name = "--make-exe",
     .value_name = "OUT.EXE",
     .value = V::kOutput,
     .section = S::kProgram,
     .help = "Write a DOS program that presents the show (with FILE: that art, --rows, "
             "--columns and --credit as for the show) to OUT.EXE (NAME.EXE or NAME.COM, NAME "
             "at most 8 characters) and exit; it runs in DOSBox and on a PC with a VGA card",
     .alone = Alone::kWithArtOnly,
     .does = "writes a DOS program and shows nothing",
     .store =
         [](const OptionSpec&, const std::string& value, Options* options) {
           options->make_exe = value;
           return std::string();
         }},
    {.name = "--title",
     .value_name = "TEXT",
     .value = V::kText,
     .section = S::kProgram,
     .help = "The program's SAUCE title (default: the art's, else the loader's)",
     .needs = "--make-exe",
     .store =
         [](const OptionSpec&, const std::string& value, Options* options) {
           options->title = value;
           return std::string();
         }},
    {.name = "--author",
     .value_name = "TEXT",
     .value = V::kText,
     .section = S::kProgram,
     .help = "The program's SAUCE author (default: the art's, else the loader's)",
     .needs = "--make-exe",
     .store =
         [](const OptionSpec&, const std::string& value, Options* options) {
           options->author = value;
           return std::string();
         }},
    {.name = "--group",
     .value_name = "TEXT",
     .value = V::kText,
     .section = S::kProgram,
     .help = "The program's SAUCE group (default: the art's, else the loader's)",
     .needs = "--make-exe",
     .store =
         [](const OptionSpec&, const std::string& value, Options* options) {
           options->group = value;
           return std::string();
         }},
    {.name = "--thumbnail",
     .value_name = "SIZE:OUT.png",
     .value = V::kTimedFile,
     .section = S::kThumbnail,
     .help = "Write a PNG of the whole piece (without FILE: the built-in picture), scaled to "
             "fit SIZE x SIZE pixels in the shape the show gives it, to OUT.png and exit; for "
             "file managers' thumbnails",
     .range = {1, kMaxThumbnail, "pixels", true},
     .alone = Alone::kWithReadingOnly,
     .does = "writes a picture of the art and exits",
     .store =
         [](const OptionSpec& self, const std::string& text, Options* options) {
           const size_t colon = text.find(':');
           if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
             return std::string(self.name) + ": expected " + self.value_name + ", got '" +
                    text::Printable(text) + "'";
           std::string error;
           const std::optional<double> size = Number(self, text.substr(0, colon), &error);
           if (!size) return error;
           // Any name: file managers give temporary names, not all ending in .png.
           const std::string path = text.substr(colon + 1);
           options->thumbnail = {static_cast<int>(*size), path};
           return CheckFileName(self.name, path);
         }},
};

bool Window(const RunShape& run) { return run.window; }
bool Terminal(const RunShape& run) { return run.terminal; }
bool Recording(const RunShape& run) { return run.recording; }
bool Gif(const RunShape& run) { return run.gif; }
bool Video(const RunShape& run) { return run.video; }
bool Pictures(const RunShape& run) { return run.window || run.recording || run.screenshots; }

constexpr SectionInfo kSections[] = {
    {S::kEveryRun, "Every run", nullptr, nullptr},
    {S::kPictures, "Screenshots and recordings", nullptr, nullptr},
    {S::kRecordings, "Recordings", "recordings (--record=FILE)", Recording},
    {S::kGif, "GIF recordings", "GIF recordings (--record=FILE.gif)", Gif},
    {S::kVideo, "Video recordings", "video recordings (--record=FILE.mp4, .webm, .mkv or .y4m)",
     Video},
    {S::kScaled, "Window, recordings and screenshots", "the window, recordings and screenshots",
     Pictures},
    {S::kWindow, "Window", "the window (--display=window or auto, without --record)", Window},
    {S::kTerminal, "Terminal", "the terminal (--display=terminal or auto, without --record)",
     Terminal},
    {S::kSauce, "SAUCE records", nullptr, nullptr},
    {S::kArt, "Art", nullptr, nullptr},
    {S::kProgram, "DOS program", nullptr, nullptr},
    {S::kThumbnail, "Thumbnails", nullptr, nullptr},
};

}  // namespace

const SectionInfo& InfoOf(Section section) {
  for (const SectionInfo& info : kSections)
    if (info.section == section) return info;
  return kSections[0];
}

std::span<const OptionSpec> OptionTable() { return kOptions; }

const OptionSpec* FindOption(const std::string& name) {
  for (const OptionSpec& spec : kOptions)
    if (name == spec.name) return &spec;
  return nullptr;
}

bool ParserChecksChoices(const OptionSpec& spec) {
  return spec.value == Value::kChoice &&
         (spec.needs == nullptr || std::string(spec.needs) != "FILE");
}

std::string JoinedChoices(const std::vector<std::string>& choices, const char* last_separator) {
  std::string joined;
  for (size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) joined += i + 1 == choices.size() ? last_separator : ", ";
    joined += choices[i];
  }
  return joined;
}

std::string ExpandedHelp(const OptionSpec& spec) {
  std::string help = spec.help;
  auto fill = [&help](const std::string& mark, const std::string& with) {
    if (const size_t at = help.find(mark); at != std::string::npos)
      help.replace(at, mark.size(), with);
  };
  if (spec.choices) fill("{choices}", JoinedChoices(spec.choices(), " or "));
  std::vector<std::string> titles;
  for (const art::Format format : art::Formats()) titles.push_back(art::FormatTitle(format));
  fill("{formats}", JoinedChoices(titles, " or "));
  return help;
}

}  // namespace host
