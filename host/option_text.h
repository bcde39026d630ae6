// Texts made from the options table: --help, the synopsis the README shows,
// the man page and the shell completions.
#ifndef ANSILOADER_HOST_OPTION_TEXT_H
#define ANSILOADER_HOST_OPTION_TEXT_H

#include <string>
#include <vector>

#include "host/option_table.h"

namespace host {

// What the program is, in one line and in a few sentences.
inline constexpr const char* kProgramSummary =
    "the 1996 text-art loader show on an emulated VGA PC";
inline constexpr const char* kProgramDescription =
    "Plays the show in a window or the terminal, or runs it headless for recordings, "
    "screenshots and machine-state dumps. With FILE it presents that art instead of the "
    "built-in picture; with --make-exe it writes a DOS program that does.";

// "--display=auto|window|terminal|none", "--screenshot=SECONDS:FILE.png",
// "--fullscreen", "FILE": the option as a synopsis spells it.
std::string SynopsisTerm(const OptionSpec& spec);
// "--key-at=SECONDS", "--display=MODE": as --help heads its entry.
std::string HelpTerm(const OptionSpec& spec);
// The help with the range added ("... Range: 0 to 3600 seconds.").
std::string FullHelp(const OptionSpec& spec);

// "ansiloader [--display=...] ... [FILE]" in lines of at most `width`
// columns, the later ones indented under the first option.
std::string Synopsis(size_t width);

// Words of `text` in lines of at most `width` columns, each after `indent`.
std::vector<std::string> Wrapped(const std::string& text, size_t width);

// The text --help prints.
std::string HelpText();

// ansiloader.1, in the man macros.
std::string ManPage(const std::string& version);

// The file name extensions (lower case) of art FILE names, from the readers.
std::vector<std::string> ArtExtensions();

// Completion scripts: bash (share/bash-completion/completions/ansiloader),
// zsh (_ansiloader) and fish (ansiloader.fish). Each completes the options,
// the choices of their values, files for file values and art files (and
// folders) for FILE.
std::string BashCompletion();
std::string ZshCompletion();
std::string FishCompletion();

}  // namespace host

#endif
