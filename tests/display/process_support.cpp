#include "tests/display/process_support.h"

namespace display_test {

CommandResult RunCommand(const std::string& command) {
  const testing_support::ProgramRun run = testing_support::RunProgram({"/bin/sh", "-c", command});
  return {run.exit_code, run.out};
}

std::string ShellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace display_test
