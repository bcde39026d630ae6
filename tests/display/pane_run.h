// Test support: the real program in a real terminal (a tmux pane), run as
// a user runs it: straight from a script that records its exit code and the
// terminal's settings before and after (PaneRun), or as a job of an
// interactive shell (ShellJob). Header only: the program's path is the test
// binary's ANSILOADER_BINARY.
#ifndef ANSILOADER_TESTS_DISPLAY_PANE_RUN_H
#define ANSILOADER_TESTS_DISPLAY_PANE_RUN_H

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/display/process_support.h"
#include "tests/display/tmux_terminal.h"

namespace display_test {

// One run of a program in a tmux pane, with its terminal settings recorded
// before and after, its exit code, and optionally its stdout and stderr in
// files.
class PaneRun {
 public:
  struct Setup {
    std::vector<std::string> arguments;
    std::string environment;  // e.g. "COLORTERM=truecolor"
    bool stdout_to_file = false;
    int columns = 80;
    int rows = 25;
    std::string program = ANSILOADER_BINARY;
  };

  explicit PaneRun(const Setup& setup) {
    std::string command = "env " + (setup.environment.empty() ? "" : setup.environment + " ") +
                          "sh -c 'echo $$ > pid; exec \"$0\" \"$@\"' " + ShellQuote(setup.program);
    for (const std::string& a : setup.arguments) command += " " + ShellQuote(a);
    command += setup.stdout_to_file ? " > out 2> err" : " 2> err";
    WriteFile(dir_.File("run.sh"), "cd " + ShellQuote(dir_.path()) +
                                       "\n"
                                       "stty -g > stty_before\n" +
                                       command +
                                       "\n"
                                       "echo $? > rc\n"
                                       "stty -g > stty_after\n"
                                       "touch done\n"
                                       "exec sleep 1000\n");
    terminal_ = std::make_unique<TmuxTerminal>(setup.columns, setup.rows,
                                               "sh " + ShellQuote(dir_.File("run.sh")));
  }

  TmuxTerminal& terminal() { return *terminal_; }
  std::string File(const std::string& name) const { return ReadFile(dir_.File(name)); }
  bool WaitDone(double seconds) {
    return WaitUntil([&] { return FileExists(dir_.File("done")); }, seconds);
  }
  int ExitCode() const { return std::atoi(File("rc").c_str()); }
  int Pid() const { return std::atoi(File("pid").c_str()); }
  // True once something other than blanks is drawn.
  bool WaitForDrawing(double seconds) {
    return WaitUntil(
        [&] {
          for (const ShownCell& cell : terminal_->Capture())
            if (cell.character != U' ') return true;
          return false;
        },
        seconds);
  }

 private:
  TempDir dir_;
  std::unique_ptr<TmuxTerminal> terminal_;
};

// The program run by a script from an interactive shell (bash with job
// control) in a tmux pane: the script records the program's pid, its exit
// code and the terminal's settings before and after, and touches `done`.
class ShellJob {
 public:
  explicit ShellJob(const std::vector<std::string>& arguments)
      : terminal_(80, 25, "env PS1='$ ' bash --norc --noprofile -i") {
    std::string command =
        "sh -c 'echo $$ > pid; exec \"$0\" \"$@\"' " + ShellQuote(ANSILOADER_BINARY);
    for (const std::string& a : arguments) command += " " + ShellQuote(a);
    WriteFile(dir_.File("run.sh"), "cd " + ShellQuote(dir_.path()) +
                                       "\n"
                                       "stty -g > stty_before\n" +
                                       command +
                                       " 2> err\n"
                                       "echo $? > rc\n"
                                       "stty -g > stty_after\n"
                                       "touch done\n");
  }

  // False when the shell never showed its prompt.
  bool Start() {
    if (!terminal_.started() || !WaitUntil([&] { return Shows("$ "); }, 30)) return false;
    Type("sh " + dir_.File("run.sh"));
    return true;
  }
  TmuxTerminal& terminal() { return terminal_; }
  // A line typed at the shell, ended with Enter.
  void Type(const std::string& line) {
    terminal_.SendKeys(line, true);
    terminal_.SendKeys("Enter", false);
  }
  bool Shows(const std::string& text) const {
    for (int row = 0; row < 25; ++row)
      if (terminal_.RowText(row).find(text) != std::string::npos) return true;
    return false;
  }
  std::string File(const std::string& name) const { return ReadFile(dir_.File(name)); }
  std::string Path(const std::string& name) const { return dir_.File(name); }
  bool Done() const { return FileExists(dir_.File("done")); }
  int Pid() const { return std::atoi(File("pid").c_str()); }
  std::string Pane() const {
    std::string text;
    for (int row = 0; row < 25; ++row) text += terminal_.RowText(row) + "\n";
    return text;
  }

 private:
  TempDir dir_;
  TmuxTerminal terminal_;
};

}  // namespace display_test

#endif
