// Test support for driving the real program: shell commands, files, and
// waiting for a condition with a time limit.
#ifndef ANSILOADER_TESTS_DISPLAY_PROCESS_SUPPORT_H
#define ANSILOADER_TESTS_DISPLAY_PROCESS_SUPPORT_H

#include <functional>
#include <string>
#include <vector>

namespace display_test {

struct CommandResult {
  int status = -1;  // exit code, or 128 + signal
  std::string output;
};

// Runs `command` with sh -c and returns its standard output.
CommandResult RunCommand(const std::string& command);

// Quotes a word for sh.
std::string ShellQuote(const std::string& word);

// A new empty directory under TMPDIR, removed with its files at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

bool FileExists(const std::string& path);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text, bool executable = false);

// A program started with fork and exec, killed at the end if still running.
class ChildProcess {
 public:
  // `environment`: NAME=VALUE to set, or NAME alone to unset. stdout and
  // stderr go to the files named (empty: /dev/null). stdin is /dev/null.
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& stdout_path, const std::string& stderr_path);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  int pid() const { return pid_; }
  bool running();
  // The exit code (128 + signal when killed), or -1 when it is still
  // running after `seconds`.
  int Wait(double seconds);

 private:
  int pid_ = -1;
  int status_ = -1;
};

// Polls `condition` every 20 ms until it holds or `seconds` have passed.
bool WaitUntil(const std::function<bool()>& condition, double seconds);

}  // namespace display_test

#endif
