// Test support: a real terminal (a tmux pane on a tmux server of its own)
// running a command, and what it shows, read back with capture-pane.
#ifndef ANSILOADER_TESTS_DISPLAY_TMUX_TERMINAL_H
#define ANSILOADER_TESTS_DISPLAY_TMUX_TERMINAL_H

#include <string>
#include <vector>

namespace display_test {

// One cell as tmux holds it. Colours as the SGR parameters after 38/48,
// e.g. "5;83" or "2;85;255;85"; "" is the terminal's default colour.
struct ShownCell {
  char32_t character = U' ';
  std::string foreground;
  std::string background;
};

class TmuxTerminal {
 public:
  // A pane of columns x rows running `command` under sh, with LANG set to
  // a UTF-8 locale.
  TmuxTerminal(int columns, int rows, const std::string& command);
  ~TmuxTerminal();
  TmuxTerminal(const TmuxTerminal&) = delete;
  TmuxTerminal& operator=(const TmuxTerminal&) = delete;

  bool started() const { return started_; }
  int columns() const { return columns_; }
  // rows x columns cells, row after row.
  std::vector<ShownCell> Capture() const;
  // The text of one row (trailing spaces kept).
  std::string RowText(int row) const;
  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const;
  // The mouse reports the program in the pane has asked for, as tmux
  // holds them: "any standard sgr", each 0 or 1 ("1 1 1": presses in the
  // SGR form; "0 0 0": none).
  std::string MouseReports() const;
  // tmux send-keys: key names ("C-c", "Enter") or, literal, characters.
  void SendKeys(const std::string& keys, bool literal);
  // Makes the pane columns x rows, as a user resizing the terminal does.
  bool Resize(int columns, int rows);
  // Any tmux command on this terminal's server ("list-buffers"), and what
  // it prints.
  std::string Command(const std::string& arguments) const { return Tmux(arguments); }

 private:
  std::string Tmux(const std::string& arguments) const;
  std::string socket_;
  int columns_, rows_;
  bool started_ = false;
};

// Parses capture-pane -p -e -N output into cells.
std::vector<ShownCell> ParseCapture(const std::string& text, int columns, int rows);

}  // namespace display_test

#endif
