#include "host/display/terminal_type.h"

#include <unistd.h>

// ncurses' low-level terminfo interface; term.h defines macros with common
// names, so it comes last and nothing else is used here.
#include <curses.h>
#include <term.h>

namespace display {

TerminalType LookUpTerminal(const std::string& name) {
  TerminalType type;
  if (name.empty()) return type;
  int status = 0;
  // Nothing is written: with a status to fill, setupterm reports instead
  // of printing. The descriptor is only asked for its size.
  if (setupterm(name.c_str(), STDERR_FILENO, &status) != OK || status != 1) return type;
  type.known = true;
  char cup[] = "cup";
  char colors[] = "colors";
  const char* move = tigetstr(cup);
  type.moves_cursor = move != nullptr && move != reinterpret_cast<char*>(-1) && *move != '\0';
  type.colours = tigetnum(colors);
  if (type.colours < 0) type.colours = -1;
  del_curterm(cur_term);
  return type;
}

}  // namespace display
