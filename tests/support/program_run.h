// Test support: runs a program as a user would, either to its end with its
// standard output and error captured, or in the background while the test
// drives it.
#ifndef ANSILOADER_TESTS_SUPPORT_PROGRAM_RUN_H
#define ANSILOADER_TESTS_SUPPORT_PROGRAM_RUN_H

#include <sys/types.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// The program the tests run: $ANSILOADER_BINARY when it is set (the
// sanitized build's program, run by this build's tests), else `built`, the
// one this build made. RUNS_PROGRAM test programs name it ANSILOADER_BINARY
// (cmake/ansiloader.cmake).
inline const char* ProgramUnderTest(const char* built) {
  const char* chosen = std::getenv("ANSILOADER_BINARY");
  return chosen != nullptr && *chosen != '\0' ? chosen : built;
}

struct ProgramRun {
  int exit_code = -1;  // 128 + signal when killed
  std::string out;     // empty when stdout was a device
  std::string err;
};

struct ProgramSetup {
  // Standard output: empty for a temporary file; a path under /dev/ is
  // opened as the device it is, any other path is created and read back.
  std::string stdout_path;
  // Environment changes in the child: NAME=VALUE to set, NAME to unset.
  std::vector<std::string> environment;
  // Runs in the child just before exec (limits, user).
  std::function<void()> in_child;
  // Runs in the parent once the child has started (signals).
  std::function<void(pid_t)> while_running;
};

// Runs argv[0] (a path, or a name looked up on PATH) with the remaining
// arguments and waits for its end. Standard input is inherited.
ProgramRun RunProgram(std::vector<std::string> argv, const ProgramSetup& setup = {});

// A program started in the background in a session of its own (no
// controlling terminal), standard input /dev/null; killed at the end if it
// is still running.
class ChildProcess {
 public:
  // `environment` as in ProgramSetup. stdout and stderr go to the files
  // named (empty: /dev/null).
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

}  // namespace testing_support

#endif
