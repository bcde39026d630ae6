// Test support: runs a program as a user would, with its standard output
// and error captured and its exit code.
#ifndef ANSILOADER_TESTS_SUPPORT_PROGRAM_RUN_H
#define ANSILOADER_TESTS_SUPPORT_PROGRAM_RUN_H

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
  int exit_code = -1;  // 128 + signal when killed
  std::string out;     // empty when stdout was a device
  std::string err;
};

struct ProgramSetup {
  // Standard output: empty for a temporary file; a path under /dev/ is
  // opened as the device it is, any other path is created and read back.
  std::string stdout_path;
  // Runs in the child just before exec (limits, environment, user).
  std::function<void()> in_child;
  // Runs in the parent once the child has started (signals).
  std::function<void(pid_t)> while_running;
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs argv[0] (a path) with the remaining arguments.
inline ProgramRun RunProgram(std::vector<std::string> argv, const ProgramSetup& setup = {}) {
  static int runs = 0;
  const std::string prefix =
      ::testing::TempDir() + "run-" + std::to_string(getpid()) + "-" + std::to_string(++runs);
  const bool own_stdout = setup.stdout_path.empty();
  const std::string out_path = own_stdout ? prefix + "-stdout" : setup.stdout_path;
  const std::string err_path = prefix + "-stderr";
  const bool device = out_path.rfind("/dev/", 0) == 0;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(open(out_path.c_str(), O_WRONLY | (device ? 0 : O_CREAT | O_TRUNC), 0644), 1);
    dup2(open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    if (setup.in_child) setup.in_child();
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  if (setup.while_running) setup.while_running(pid);
  int status = 0;
  waitpid(pid, &status, 0);
  ProgramRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (!device) run.out = ReadText(out_path);
  run.err = ReadText(err_path);
  if (own_stdout) unlink(out_path.c_str());
  unlink(err_path.c_str());
  return run;
}

}  // namespace testing_support

#endif
