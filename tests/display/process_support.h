// Test support for driving the real program: shell commands, files, and
// waiting for a condition with a time limit.
#ifndef ANSILOADER_TESTS_DISPLAY_PROCESS_SUPPORT_H
#define ANSILOADER_TESTS_DISPLAY_PROCESS_SUPPORT_H

#include <functional>
#include <string>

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

// Polls `condition` every 20 ms until it holds or `seconds` have passed.
bool WaitUntil(const std::function<bool()>& condition, double seconds);

}  // namespace display_test

#endif
