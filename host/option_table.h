// The command line's options, each declared once: its name, its value, the
// outputs it applies to, its help and how it is stored. The parser, --help,
// the README's synopsis, the man page and the shell completions are all
// made from this table.
#ifndef ANSILOADER_HOST_OPTION_TABLE_H
#define ANSILOADER_HOST_OPTION_TABLE_H

#include <span>
#include <string>
#include <vector>

#include "host/options.h"

namespace host {

// Where an option applies: its heading in --help and the man page, and the
// runs it works in. An option given to a run that has none of its outputs
// is refused ("--hold applies to recordings (--record=FILE) only").
enum class Section {
  kEveryRun,
  kPictures,    // screenshots and recordings
  kRecordings,  // --record=FILE
  kGif,         // --record=FILE.gif
  kVideo,       // --record=FILE.mp4, .webm, .mkv, .y4m
  kScaled,      // the window, recordings and screenshots
  kWindow,
  kTerminal,
  kSauce,
  kArt,        // FILE and how it is read and shown
  kProgram,    // --make-exe and the SAUCE names of the program it writes
  kThumbnail,  // --thumbnail
};

// What a run has, for the sections' refusals.
struct RunShape {
  bool window = false, terminal = false, recording = false, gif = false, video = false,
       screenshots = false;
};

struct SectionInfo {
  Section section;
  const char* heading;  // "Window"
  // The outputs named in a refusal ("the window (--display=window or auto,
  // without --record)"), and whether a run has them; nullptr for sections
  // that every run can use.
  const char* where;
  bool (*present)(const RunShape& run);
};
const SectionInfo& InfoOf(Section section);

// What an option's value is: for the parser, the help and the completions.
enum class Value {
  kNone,       // a flag
  kChoice,     // one of choices()
  kNumber,     // in range
  kText,       // UTF-8 text
  kArtFile,    // a file to read: art, or any file with a SAUCE record
  kOutput,     // a file (or DIR/) to write
  kTimedFile,  // NUMBER:FILE (SECONDS:FILE.png, SIZE:OUT.png), the number in range
};

// The numbers an option accepts, as refusals state them ("0 to 3600 seconds").
struct Range {
  double min = 0, max = 0;
  const char* unit = "";  // "seconds", or "" for a plain count
  bool whole = false;
};

// Options that stand for the whole run: given one, the others are refused.
enum class Alone {
  kNo,
  kEntirely,         // takes no other option
  kWithArtOnly,      // takes FILE and the options of the Art and DOS program sections
  kWithReadingOnly,  // takes FILE and the options that say how it is read (.reading)
};

struct OptionSpec {
  const char* name;        // "--key-at"; "FILE" for the art named without an option
  const char* value_name;  // "SECONDS"; nullptr for a flag
  Value value;
  Section section;
  const char* help;  // "{choices}" stands for the choices, "{formats}" for the readers' formats
  Range range = {};
  std::vector<std::string> (*choices)() = nullptr;
  bool repeatable = false;
  // The option that must be given too: "FILE" ("--rows needs an art FILE",
  // checked before the value) or an option ("--title requires --make-exe",
  // from the parser).
  const char* needs = nullptr;
  Alone alone = Alone::kNo;
  bool reading = false;        // says how FILE is read (FILE, --format, --width, --encoding)
  const char* does = nullptr;  // with alone: "prints a SAUCE record and exits"
  // Checks the value (once for each, when repeatable; "" for a flag) and
  // stores it; returns the message of a refusal, or "".
  std::string (*store)(const OptionSpec& self, const std::string& value,
                       Options* options) = nullptr;
};

// In the order --help lists them, section by section.
std::span<const OptionSpec> OptionTable();
const OptionSpec* FindOption(const std::string& name);

// Whether the parser refuses other words than the choices itself: not for
// options that need FILE, which say that first.
bool ParserChecksChoices(const OptionSpec& spec);

// "ans, bin or txt".
std::string JoinedChoices(const std::vector<std::string>& choices, const char* last_separator);
// The help with its placeholders filled in.
std::string ExpandedHelp(const OptionSpec& spec);

}  // namespace host

#endif
