// What the terminal's terminfo entry says about it, read through ncurses as
// tput reads it: whether the entry exists, whether the terminal can move
// its cursor, and how many colours it has.
#ifndef ANSILOADER_HOST_DISPLAY_TERMINAL_TYPE_H
#define ANSILOADER_HOST_DISPLAY_TERMINAL_TYPE_H

#include <string>

namespace display {

struct TerminalType {
  bool known = false;         // terminfo has an entry for the name
  bool moves_cursor = false;  // cursor addressing (cup)
  int colours = -1;           // max_colors; -1 when the entry names none
};

// The entry for `name` (TERM's value).
TerminalType LookUpTerminal(const std::string& name);

}  // namespace display

#endif
