#include "tests/display/tmux_terminal.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "host/cp437/cp437.h"
#include "tests/display/process_support.h"

namespace display_test {
namespace {

std::atomic<int> g_servers{0};

// Applies one SGR sequence's parameters to the current colours.
void ApplySgr(const std::string& parameters, std::string* fg, std::string* bg) {
  std::vector<std::string> p;
  size_t start = 0;
  for (;;) {
    const size_t semicolon = parameters.find(';', start);
    p.push_back(parameters.substr(start, semicolon - start));
    if (semicolon == std::string::npos) break;
    start = semicolon + 1;
  }
  for (size_t i = 0; i < p.size(); ++i) {
    const int n = p[i].empty() ? 0 : std::atoi(p[i].c_str());
    if (n == 0) {
      fg->clear();
      bg->clear();
    } else if (n == 39) {
      fg->clear();
    } else if (n == 49) {
      bg->clear();
    } else if ((n == 38 || n == 48) && i + 1 < p.size()) {
      std::string* target = n == 38 ? fg : bg;
      const size_t count = p[i + 1] == "5" ? 2 : p[i + 1] == "2" ? 4 : 1;
      *target = p[i + 1];
      for (size_t k = 2; k <= count && i + k < p.size(); ++k) *target += ";" + p[i + k];
      i += count;
    } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) {
      *fg = std::to_string(n);
    } else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) {
      *bg = std::to_string(n);
    }
  }
}

}  // namespace

std::vector<ShownCell> ParseCapture(const std::string& text, int columns, int rows) {
  std::vector<ShownCell> cells(static_cast<size_t>(columns * rows));
  std::string fg, bg;
  int row = 0, column = 0;
  for (size_t i = 0; i < text.size() && row < rows;) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if (byte == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      size_t end = i + 2;
      while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
      if (end < text.size() && text[end] == 'm')
        ApplySgr(text.substr(i + 2, end - i - 2), &fg, &bg);
      i = end + 1;
      continue;
    }
    if (byte == '\n') {
      ++row;
      column = 0;
      ++i;
      continue;
    }
    // One UTF-8 character.
    char32_t c = byte;
    size_t length = 1;
    if (byte >= 0xF0) {
      c = byte & 0x07;
      length = 4;
    } else if (byte >= 0xE0) {
      c = byte & 0x0F;
      length = 3;
    } else if (byte >= 0xC0) {
      c = byte & 0x1F;
      length = 2;
    }
    for (size_t k = 1; k < length && i + k < text.size(); ++k)
      c = c << 6 | (static_cast<uint8_t>(text[i + k]) & 0x3F);
    i += length;
    if (column < columns) cells[static_cast<size_t>(row * columns + column)] = {c, fg, bg};
    ++column;
  }
  return cells;
}

TmuxTerminal::TmuxTerminal(int columns, int rows, const std::string& command)
    : socket_("ansiloader-test-" + std::to_string(getpid()) + "-" + std::to_string(g_servers++)),
      columns_(columns),
      rows_(rows) {
  const CommandResult result =
      RunCommand("LANG=C.UTF-8 tmux -u -L " + socket_ + " -f /dev/null new-session -d -s show -x " +
                 std::to_string(columns) + " -y " + std::to_string(rows) + " " +
                 ShellQuote("LANG=C.UTF-8; export LANG; " + command) + " 2>&1");
  started_ = result.status == 0;
  // No status line: the pane is the whole terminal.
  if (started_) Tmux("set-option -t show status off");
}

TmuxTerminal::~TmuxTerminal() { Tmux("kill-server"); }

bool TmuxTerminal::Resize(int columns, int rows) {
  Tmux("resize-window -t show -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  columns_ = columns;
  rows_ = rows;
  const std::string size = Tmux("display-message -p -t show '#{pane_width}x#{pane_height}'");
  return size.rfind(std::to_string(columns) + "x" + std::to_string(rows), 0) == 0;
}

std::string TmuxTerminal::Tmux(const std::string& arguments) const {
  return RunCommand("tmux -L " + socket_ + " " + arguments + " 2>/dev/null").output;
}

std::vector<ShownCell> TmuxTerminal::Capture() const {
  return ParseCapture(Tmux("capture-pane -t show -p -e -N"), columns_, rows_);
}

std::string TmuxTerminal::RowText(int row) const {
  const std::vector<ShownCell> cells = Capture();
  std::string text;
  for (int column = 0; column < columns_; ++column)
    cp437::AppendUtf8(&text, cells[static_cast<size_t>(row * columns_ + column)].character);
  return text;
}

int TmuxTerminal::CursorRow() const {
  return std::atoi(Tmux("display -p -t show '#{cursor_y}'").c_str());
}

int TmuxTerminal::CursorColumn() const {
  return std::atoi(Tmux("display -p -t show '#{cursor_x}'").c_str());
}

bool TmuxTerminal::CursorVisible() const {
  return std::atoi(Tmux("display -p -t show '#{cursor_flag}'").c_str()) == 1;
}

std::string TmuxTerminal::MouseReports() const {
  std::string flags =
      Tmux("display -p -t show '#{mouse_any_flag} #{mouse_standard_flag} #{mouse_sgr_flag}'");
  while (!flags.empty() && (flags.back() == '\n' || flags.back() == '\r')) flags.pop_back();
  return flags;
}

void TmuxTerminal::SendKeys(const std::string& keys, bool literal) {
  Tmux(std::string("send-keys -t show ") + (literal ? "-l " : "") + ShellQuote(keys));
}

}  // namespace display_test
