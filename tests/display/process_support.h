// Test support for driving the real program: shell commands, and the shared
// helpers for files, programs and waiting under the names these tests use.
#ifndef ANSILOADER_TESTS_DISPLAY_PROCESS_SUPPORT_H
#define ANSILOADER_TESTS_DISPLAY_PROCESS_SUPPORT_H

#include <string>

#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace display_test {

using testing_support::ChildProcess;
using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WaitUntil;
using testing_support::WriteFile;

struct CommandResult {
  int status = -1;  // exit code, or 128 + signal
  std::string output;
};

// Runs `command` with sh -c and returns its standard output.
CommandResult RunCommand(const std::string& command);

// Quotes a word for sh.
std::string ShellQuote(const std::string& word);

}  // namespace display_test

#endif
