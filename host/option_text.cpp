/*
 * Walks the options table in order, once per text, and builds each text as one string that it
 * returns, so that a change to the table shows up in them without edits here. The first half
 * spells an option in plain text and wraps it to columns for the synopsis and --help. The second
 * half reuses those pieces, FullHelp above all, and adds the quoting that roff, bash, zsh and fish
 * each need. --help and --version have no table entry that this code relies on: each text writes
 * them in by hand. Nothing is kept between calls, so the functions can be called in whatever
 * order.
 */
#include "host/option_text.h"

#include <algorithm>
#include <cctype>

#include "host/art/format.h"
#include "host/option_values.h"

namespace host {

// Flags have to return first, because their value_name is nullptr and must not reach the
// concatenation. A choice option spells out its choices in place of value_name, so its choices
// function must be set.
std::string SynopsisTerm(const OptionSpec& spec) {
  if (spec.value == Value::kNone || std::string(spec.name) == "FILE") return spec.name;
  std::string term = std::string(spec.name) + "=";
  if (spec.value == Value::kChoice) {
    const std::vector<std::string> choices = spec.choices();
    for (size_t i = 0; i < choices.size(); ++i) term += (i > 0 ? "|" : "") + choices[i];
    return term;
  }
  return term + spec.value_name;
}

// Unlike SynopsisTerm, this uses value_name for choice options too, so they need one even though
// their synopsis does not show it.
std::string HelpTerm(const OptionSpec& spec) {
  if (spec.value == Value::kNone || std::string(spec.name) == "FILE") return spec.name;
  return std::string(spec.name) + "=" + spec.value_name;
}

// The closing full stop is added here, so help in the table goes without one.
std::string FullHelp(const OptionSpec& spec) {
  std::string help = ExpandedHelp(spec) + ".";
  if (spec.value == Value::kNumber || spec.value == Value::kTimedFile) {
    const NumberRule rule{spec.name, spec.range.min, spec.range.max, spec.range.unit};
    std::string of;
    if (spec.value == Value::kTimedFile) {
      const std::string value_name = spec.value_name;
      // Only the part before the colon is the number that the range limits: "SECONDS:FILE.png"
      // gives "Range of SECONDS: ...". Without a colon, find returns npos and substr keeps the
      // whole name.
      of = " of " + value_name.substr(0, value_name.find(':'));
    }
    help += " Range" + of + ": " + RangeText(rule) + ".";
  }
  return help;
}

// Greedy filling that breaks at spaces alone. A word longer than `width` is not split but gets a
// line of its own, which then exceeds the width. Empty text gives no lines at all.
std::vector<std::string> Wrapped(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t space = text.find(' ', at);
    const size_t end = space == std::string::npos ? text.size() : space;
    const std::string word = text.substr(at, end - at);
    // Steps past the space before the empty-word test below, so the loop still advances over runs
    // of spaces. After the last word this is size + 1, which ends the loop.
    at = end + 1;
    if (word.empty()) continue;
    // The 1 is the joining space: at width 10, "alpha" and "beta" make 5 + 1 + 4 = 10 and share a
    // line. The test for an empty line keeps an overlong word from pushing a blank line ahead of
    // itself.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// `width` must be larger than the 11 columns of "ansiloader ", since the subtraction below is
// unsigned and would wrap to a huge number. At width 80 the terms are wrapped to 69 columns.
std::string Synopsis(size_t width) {
  const std::string first = "ansiloader ";
  std::string terms;
  std::string file;
  for (const OptionSpec& spec : OptionTable()) {
    const std::string term = "[" + SynopsisTerm(spec) + "]" + (spec.repeatable ? "..." : "");
    if (std::string(spec.name) == "FILE") {
      // Held back, so that FILE ends the synopsis wherever it stands in the table.
      file = term;
    } else {
      terms += term + " ";
    }
  }
  terms += "[--help] [--version] " + file;
  std::string text;
  const std::string indent(first.size(), ' ');
  bool first_line = true;
  for (const std::string& line : Wrapped(terms, width - first.size())) {
    text += (first_line ? first : indent) + line + "\n";
    first_line = false;
  }
  return text;
}

std::string HelpText() {
  constexpr size_t kWidth = 79, kTermColumns = 26;
  // Two columns before the term, 26 for it and two after it: help text starts after 30 columns,
  // which leaves 49 of the 79 for each line of it.
  const std::string indent(kTermColumns + 4, ' ');
  std::string text =
      std::string("Usage: ansiloader [OPTION]... [FILE]\nansiloader - ") + kProgramSummary + ".\n";
  for (const std::string& line : Wrapped(kProgramDescription, kWidth)) text += line + "\n";
  auto entry = [&](const std::string& term, const std::string& help) {
    std::string lead = "  " + term;
    // A term of up to 26 characters (2 + 26 + 2 = 30) shares its line with the help. A longer one
    // is written on a line of its own, and clearing `lead` makes the first help line take the
    // plain indent.
    if (lead.size() + 2 > indent.size()) {
      text += lead + "\n";
      lead.clear();
    }
    bool first = true;
    for (const std::string& line : Wrapped(help, kWidth - indent.size())) {
      text +=
          (first && !lead.empty() ? lead + std::string(indent.size() - lead.size(), ' ') : indent) +
          line + "\n";
      first = false;
    }
  };
  text += "\n";
  entry("-h, --help", "Print this help and exit.");
  entry("--version", "Print the version and exit.");
  const OptionSpec* previous = nullptr;
  for (const OptionSpec& spec : OptionTable()) {
    // A heading is written whenever the section changes, so the options of one section must stand
    // together in the table or their heading would appear twice.
    if (previous == nullptr || previous->section != spec.section)
      text += std::string("\n") + InfoOf(spec.section).heading + ":\n";
    entry(HelpTerm(spec), FullHelp(spec));
    previous = &spec;
  }
  return text;
}

}  // namespace host

namespace host {

namespace {

// Plain text, since ManPage passes it through Roff: a roff escape written here would be printed
// literally.
constexpr const char* kExitStatus =
    "The show's own: 0; 203 when the heap is too small; 255 after a break (Ctrl-C, SIGTERM, "
    "SIGHUP); 160 or 5 when standard output is a device that refuses the bytes, as DOS gives "
    "them. 2 for a usage error or a host fault (a bad option value, an output that cannot be "
    "written, out of memory), with the message on standard error, and when --help, --version "
    "or --sauce cannot write their text. 128 + N after signal N.";

// Text for the man macros: backslashes doubled, option names with real
// minus signs, no line taken for a request.
std::string Roff(const std::string& text) {
  // Apply this once, and before adding any font escapes: a second pass would turn their
  // backslashes into visible ones.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A '-' is escaped at the start of a word or beside another '-', so both dashes of "--display"
    // are, while the one in "text-art" stays a hyphen.
    const bool word_start = i == 0 || text[i - 1] == ' ' || text[i - 1] == '(' ||
                            text[i - 1] == '-' || text[i - 1] == '[' || text[i - 1] == ',';
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && (word_start || (i + 1 < text.size() && text[i + 1] == '-'))) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // roff reads a line that begins with '.' or a quote as a request; the zero-width \& in front
  // makes it text. Only the first character is checked, so `text` should hold no line breaks.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

// The font escapes go around the Roff results, not through them. Flags return before value_name is
// read, as it is nullptr for them.
std::string RoffTerm(const OptionSpec& spec) {
  if (spec.value == Value::kNone) return std::string("\\fB") + Roff(spec.name) + "\\fR";
  if (std::string(spec.name) == "FILE") return "\\fIFILE\\fR";
  return std::string("\\fB") + Roff(spec.name) + "\\fR=\\fI" + Roff(spec.value_name) + "\\fR";
}

// The help's first clause, for the shells' short descriptions.
std::string Summary(const OptionSpec& spec) {
  // Starts from ExpandedHelp rather than FullHelp, which leaves the range out of the short
  // description.
  std::string help = ExpandedHelp(spec);
  size_t end = help.size();
  // The earliest stop wins whatever its place in this list: "Write frames, then exit (slow)"
  // becomes "Write frames".
  for (const char* stop : {": ", "; ", " (", ". ", ", "})
    end = std::min(end, help.find(stop) == std::string::npos ? end : help.find(stop));
  help = help.substr(0, end);
  // Cuts at the last space at or before position 57, so the text with its "..." is at most 60
  // bytes long.
  if (help.size() > 60) help = help.substr(0, help.rfind(' ', 57)) + "...";
  return help;
}

// `text` inside single quotes for a shell.
std::string Quoted(const std::string& text) {
  // A single quote cannot be written inside single quotes, so each one closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Compared as a string, since == on the char pointers would compare addresses.
bool IsFile(const OptionSpec& spec) { return std::string(spec.name) == "FILE"; }

std::string Words(const std::vector<std::string>& words, const char* separator) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : separator) + word;
  return out;
}

}  // namespace

// Keeps the readers' order and does not remove repeats; the scripts below join the result into
// alternations, where a repeat changes nothing.
std::vector<std::string> ArtExtensions() {
  std::vector<std::string> extensions;
  for (const art::Format format : art::Formats())
    for (const std::string& extension : art::Extensions(format)) extensions.push_back(extension);
  return extensions;
}

// .TP takes the next line as the term and what follows as its description, so each term must stay
// on one line. `version` is placed inside a quoted .TH argument without escaping and so must not
// contain a double quote.
std::string ManPage(const std::string& version) {
  std::string page = ".TH ANSILOADER 1 \"\" \"ansiloader " + version +
                     "\" \"User Commands\"\n"
                     ".SH NAME\n"
                     "ansiloader \\- " +
                     Roff(kProgramSummary) +
                     "\n"
                     ".SH SYNOPSIS\n"
                     ".B ansiloader\n"
                     "[\\fIOPTION\\fR]... [\\fIFILE\\fR]\n"
                     ".SH DESCRIPTION\n" +
                     Roff(kProgramDescription) +
                     "\n"
                     ".PP\n"
                     "Each option applies to some of the outputs of a run, as the headings "
                     "below say; one given to a run without them is refused, as are options "
                     "that contradict each other.\n"
                     ".SH OPTIONS\n"
                     ".TP\n"
                     "\\fB\\-h\\fR, \\fB\\-\\-help\\fR\n"
                     "Print the help and exit.\n"
                     ".TP\n"
                     "\\fB\\-\\-version\\fR\n"
                     "Print the version and exit.\n";
  const OptionSpec* previous = nullptr;
  for (const OptionSpec& spec : OptionTable()) {
    if (previous == nullptr || previous->section != spec.section)
      page += std::string(".SS ") + InfoOf(spec.section).heading + "\n";
    page += ".TP\n" + RoffTerm(spec) + "\n" + Roff(FullHelp(spec)) + "\n";
    previous = &spec;
  }
  page += ".SH EXIT STATUS\n" + Roff(kExitStatus) +
          "\n"
          ".SH SEE ALSO\n"
          ".BR dosbox (1),\n"
          ".BR ffmpeg (1)\n";
  return page;
}

// One pass over the table gathers three pieces for the script: the words to offer, the names that
// take a value, and a case branch for each of those names.
std::string BashCompletion() {
  std::vector<std::string> all = {"--help", "--version"};
  std::string with_values, cases;
  for (const OptionSpec& spec : OptionTable()) {
    // FILE has no option name to complete; the script's last line offers art for it.
    if (IsFile(spec)) continue;
    // The trailing '=' also serves as a mark: the script looks for it to leave out the space after
    // a completed name, so that the value can follow directly.
    all.push_back(spec.value == Value::kNone ? spec.name : std::string(spec.name) + "=");
    if (spec.value == Value::kNone) continue;
    with_values += (with_values.empty() ? "" : "|") + std::string(spec.name);
    std::string action;
    switch (spec.value) {
      case Value::kChoice:
        // compgen splits its -W list into words, so a choice containing a space would be offered
        // as separate pieces.
        action = "COMPREPLY=($(compgen -W " + Quoted(Words(spec.choices(), " ")) + " -- \"$cur\"))";
        break;
      case Value::kArtFile: action = "_ansiloader_art \"$cur\""; break;
      case Value::kOutput:
        action = "compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- \"$cur\"))";
        break;
      // Numbers, text and timed files get an empty reply rather than no branch, as the branch's
      // return keeps the script from going on to offer art files as the value.
      default: action = "COMPREPLY=()"; break;
    }
    cases += "        " + std::string(spec.name) + ") " + action + "; return ;;\n";
  }
  std::string pattern;
  for (const std::string& extension : ArtExtensions()) {
    pattern += pattern.empty() ? "" : "|";
    // Spells out both cases of each letter, "ans" as [aA][nN][sS], so the match ignores case
    // without changing a shell option for it. Digits have no upper case and stay single. The cast
    // is needed because toupper is undefined for negative char values.
    for (const char c : extension) {
      const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      pattern += upper != c ? std::string("[") + c + upper + "]" : std::string(1, c);
    }
  }
  // In _ansiloader_art, IFS is a newline so that file names with spaces stay whole, and extglob,
  // needed for the @(...) pattern, is put back afterwards as the user had it. The '!' makes -X
  // drop the names that do not match. Errors from compopt are discarded, so a bash without it
  // still gets the names. In _ansiloader, the option is worked out first; its branch returns, and
  // the lines after esac run only when no option with a value was found.
  return "# bash completion for ansiloader, made from its options table\n"
         "\n"
         "# Folders, and files named as art.\n"
         "_ansiloader_art() {\n"
         "    local restore IFS=$'\\n'\n"
         "    restore=$(shopt -p extglob)\n"
         "    shopt -s extglob\n"
         "    compopt -o filenames 2>/dev/null\n"
         "    COMPREPLY=($(compgen -d -- \"$1\") $(compgen -f -X '!*.@(" +
         pattern +
         ")' -- \"$1\"))\n"
         "    eval \"$restore\"\n"
         "}\n"
         "\n"
         "_ansiloader() {\n"
         "    local cur=${COMP_WORDS[COMP_CWORD]} option=\n"
         "    # \"--display=w\": bash splits at the '=' (COMP_WORDBREAKS), so the\n"
         "    # option is the word before it; else the value follows in the word\n"
         "    # itself or is the word after the option.\n"
         "    if [[ $cur == = ]]; then\n"
         "        option=${COMP_WORDS[COMP_CWORD-1]} cur=\n"
         "    elif ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[COMP_CWORD-1]} == = ]]; then\n"
         "        option=${COMP_WORDS[COMP_CWORD-2]}\n"
         "    elif [[ $cur == --*=* ]]; then\n"
         "        option=${cur%%=*} cur=${cur#*=}\n"
         "    elif ((COMP_CWORD > 1)); then\n"
         "        case ${COMP_WORDS[COMP_CWORD-1]} in\n"
         "            " +
         with_values +
         ") option=${COMP_WORDS[COMP_CWORD-1]} ;;\n"
         "        esac\n"
         "    fi\n"
         "    case $option in\n" +
         cases +
         "    esac\n"
         "    if [[ $cur == -* ]]; then\n"
         "        COMPREPLY=($(compgen -W " +
         Quoted(Words(all, " ")) +
         " -- \"$cur\"))\n"
         "        [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace "
         "2>/dev/null\n"
         "        return\n"
         "    fi\n"
         "    _ansiloader_art \"$cur\"\n"
         "}\n"
         "complete -F _ansiloader ansiloader\n";
}

std::string ZshCompletion() {
  // Brackets, colons and backslashes structure an _arguments spec and so need a backslash in a
  // description. Quoted would not do here, as the text lands in the middle of a string that is
  // already single-quoted.
  const auto escaped = [](const std::string& text) {
    std::string out;
    for (const char c : text) {
      if (c == '[' || c == ']' || c == ':' || c == '\\') out += '\\';
      out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out;
  };
  // Inside the spec's single quotes; _arguments takes the action's words
  // apart itself.
  const std::string art_glob = "\"*.(#i)(" + Words(ArtExtensions(), "|") + ")\"";
  // "(- *)" rules out the other options and arguments once help or version is given. The braces
  // stand outside the quotes so that zsh expands them into one spec for -h and one for --help.
  std::string text =
      "#compdef ansiloader\n"
      "# zsh completion for ansiloader, made from its options table\n"
      "\n"
      "_arguments -s -S \\\n"
      "  '(- *)'{-h,--help}'[print the help and exit]' \\\n"
      "  '(- *)--version[print the version and exit]' \\\n";
  for (const OptionSpec& spec : OptionTable()) {
    std::string action;
    switch (spec.value) {
      case Value::kChoice: action = "(" + Words(spec.choices(), " ") + ")"; break;
      case Value::kArtFile: action = "_files -g " + art_glob; break;
      case Value::kOutput: action = "_files"; break;
      // A single space makes _arguments show the value's name as a hint and offer no matches.
      default: action = " "; break;
    }
    if (IsFile(spec)) {
      // A spec that starts with a colon describes a plain argument, not an option.
      text += "  ':" + escaped(Summary(spec)) + ":" + action + "' \\\n";
    } else if (spec.value == Value::kNone) {
      text += "  '" + std::string(spec.name) + "[" + escaped(Summary(spec)) + "]' \\\n";
    } else {
      // The leading "*" lets a repeatable option be offered again after its first use. The '='
      // after the name accepts the value in the same word or in the next one.
      text += "  '" + std::string(spec.repeatable ? "*" : "") + spec.name + "=[" +
              escaped(Summary(spec)) + "]:" + escaped(spec.value_name) + ":" + action + "' \\\n";
    }
  }
  // Drops the final space, backslash and newline, which would continue the command onto a line
  // that does not exist. Each branch above must therefore end with exactly these three characters.
  return text.substr(0, text.size() - 3) + "\n";
}

std::string FishCompletion() {
  // The -f on the FILE line turns off fish's own file completion, so __ansiloader_art supplies the
  // names. It prints folders with a trailing slash, so that completion can go on inside them, and
  // matches extensions without regard to case.
  std::string text =
      "# fish completion for ansiloader, made from its options table\n"
      "\n"
      "# Folders, and files named as art, beginning with the token.\n"
      "function __ansiloader_art\n"
      "    set -l token (commandline -ct)\n"
      "    for file in $token*\n"
      "        if test -d $file\n"
      "            echo $file/\n"
      "        else if string match -qir '\\.(" +
      Words(ArtExtensions(), "|") +
      ")$' -- $file\n"
      "            echo $file\n"
      "        end\n"
      "    end\n"
      "end\n"
      "\n"
      "complete -c ansiloader -f -a '(__ansiloader_art)'\n"
      "complete -c ansiloader -s h -l help -d 'Print the help and exit'\n"
      "complete -c ansiloader -l version -d 'Print the version and exit'\n";
  for (const OptionSpec& spec : OptionTable()) {
    if (IsFile(spec)) continue;
    // fish takes long names without their dashes, so the pointer skips two characters; a name in
    // the table must begin with "--".
    std::string line = "complete -c ansiloader -l " + std::string(spec.name + 2);
    switch (spec.value) {
      case Value::kNone: break;
      case Value::kChoice: line += " -x -a " + Quoted(Words(spec.choices(), " ")); break;
      case Value::kArtFile: line += " -x -a '(__ansiloader_art)'"; break;
      // -r demands a value and -F brings back the file completion that -f switched off. The -x of
      // the other kinds demands a value too but offers no files of its own.
      case Value::kOutput: line += " -r -F"; break;
      default: line += " -x"; break;
    }
    text += line + " -d " + Quoted(Summary(spec)) + "\n";
  }
  return text;
}

}  // namespace host
