#include "tests/support/program_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/files.h"

namespace testing_support {
namespace {

// Where a child's standard files go; empty paths are inherited.
struct StandardFiles {
  std::string in;
  std::string out;
  std::string err;
};

// Opens `path` as fd `target`: a device as it is, a file created afresh.
void Redirect(const std::string& path, int target) {
  if (path.empty()) return;
  const bool device = path.rfind("/dev/", 0) == 0;
  const int flags = target == 0 ? O_RDONLY : O_WRONLY | (device ? 0 : O_CREAT | O_TRUNC);
  const int fd = open(path.c_str(), flags, 0644);
  if (fd < 0) _exit(126);
  dup2(fd, target);
  if (fd != target) close(fd);
}

void ApplyEnvironment(const std::vector<std::string>& environment) {
  for (const std::string& entry : environment) {
    const size_t equals = entry.find('=');
    if (equals == std::string::npos)
      unsetenv(entry.c_str());
    else
      setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }
}

// Forks and execs; in the child: the files, the environment, a new
// session when asked, then `in_child`. Exit code 127 when exec fails.
pid_t Start(std::vector<std::string> argv, const StandardFiles& files,
            const std::vector<std::string>& environment, bool new_session,
            const std::function<void()>& in_child) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  Redirect(files.in, 0);
  Redirect(files.out, 1);
  Redirect(files.err, 2);
  ApplyEnvironment(environment);
  if (new_session) setsid();
  if (in_child) in_child();
  execvp(args[0], args.data());
  _exit(127);
}

int ExitCodeOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ProgramRun RunProgram(std::vector<std::string> argv, const ProgramSetup& setup) {
  static int runs = 0;
  const std::string prefix =
      ::testing::TempDir() + "run-" + std::to_string(getpid()) + "-" + std::to_string(++runs);
  const bool own_stdout = setup.stdout_path.empty();
  const std::string out_path = own_stdout ? prefix + "-stdout" : setup.stdout_path;
  const std::string err_path = prefix + "-stderr";
  const bool device = out_path.rfind("/dev/", 0) == 0;
  const pid_t pid =
      Start(std::move(argv), {"", out_path, err_path}, setup.environment, false, setup.in_child);
  ProgramRun run;
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return run;
  }
  if (setup.while_running) setup.while_running(pid);
  int status = 0;
  waitpid(pid, &status, 0);
  run.exit_code = ExitCodeOf(status);
  if (!device) run.out = ReadFile(out_path);
  run.err = ReadFile(err_path);
  if (own_stdout) unlink(out_path.c_str());
  unlink(err_path.c_str());
  return run;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment,
                           const std::string& stdout_path, const std::string& stderr_path) {
  pid_ = Start(argv,
               {"/dev/null", stdout_path.empty() ? "/dev/null" : stdout_path,
                stderr_path.empty() ? "/dev/null" : stderr_path},
               environment, true, nullptr);
  if (pid_ < 0) ADD_FAILURE() << "fork failed";
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && running()) {
    kill(pid_, SIGKILL);
    Wait(5);
  }
}

bool ChildProcess::running() {
  if (status_ >= 0 || pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  status_ = ExitCodeOf(status);
  return false;
}

int ChildProcess::Wait(double seconds) {
  WaitUntil([&] { return !running(); }, seconds);
  return status_;
}

bool WaitUntil(const std::function<bool()>& condition, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace testing_support
