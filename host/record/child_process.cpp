#include "host/record/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace record {
namespace {

constexpr int kPipeBytes = 1 << 20;  // room for about one frame in flight

std::string ErrnoText(int number) { return std::strerror(number); }

// An unnamed file in TMPDIR (or /tmp) for the child's error output.
int OpenPrivateFile() {
  const char* tmpdir = std::getenv("TMPDIR");
  for (const std::string& directory :
       {std::string(tmpdir != nullptr ? tmpdir : ""), std::string("/tmp")}) {
    if (directory.empty()) continue;
    std::string pattern = directory + "/ansiloader-child-XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) {
      unlink(pattern.c_str());
      return fd;
    }
  }
  return -1;
}

}  // namespace

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  const std::string directories = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= directories.size()) {
    size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    std::string directory = directories.substr(start, end - start);
    if (directory.empty()) directory = ".";
    const std::string candidate = directory + "/" + name;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return "";
}

ChildProcess::~ChildProcess() { Kill(); }

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                         std::string* error) {
  name_ = arguments.empty() ? program : arguments[0];
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) {
    *error = "cannot start " + name_ + ": " + ErrnoText(errno);
    return false;
  }
  fcntl(pipe_ends[1], F_SETPIPE_SZ, kPipeBytes);  // a larger pipe if allowed
  error_output_ = OpenPrivateFile();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (error_output_ >= 0) {
    posix_spawn_file_actions_adddup2(&actions, error_output_, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  // The child starts with default signal handling, whatever this program
  // ignores (a closed pipe, for one).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int result =
      posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pipe_ends[0]);
  if (result != 0) {
    pid_ = -1;
    close(pipe_ends[1]);
    *error = "cannot start " + program + ": " + ErrnoText(result);
    return false;
  }
  input_ = pipe_ends[1];
  fcntl(input_, F_SETFL, fcntl(input_, F_GETFL) | O_NONBLOCK);
  return true;
}

ChildProcess::WriteResult ChildProcess::Write(const void* data, size_t size, std::string* error) {
  if (input_ < 0) {
    *error = name_ + " is not running";
    return WriteResult::kFailed;
  }
  // The pipe does not block: waiting happens in poll, which a signal always
  // interrupts, so a break request is seen even when the program is stuck.
  const auto* bytes = static_cast<const char*>(data);
  int number = 0;
  while (size > 0) {
    const ssize_t n = write(input_, bytes, size);
    if (n > 0) {
      bytes += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) return WriteResult::kInterrupted;
    if (n < 0 && errno == EAGAIN) {
      // The break signals are held back from checking the flag until the
      // wait starts, so one arriving in between still ends the wait.
      sigset_t breaks, before;
      sigemptyset(&breaks);
      for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&breaks, signal_number);
      sigprocmask(SIG_BLOCK, &breaks, &before);
      if (break_flag_ != nullptr && *break_flag_ != 0) {
        sigprocmask(SIG_SETMASK, &before, nullptr);
        return WriteResult::kInterrupted;
      }
      pollfd ready{input_, POLLOUT, 0};
      const int polled = ppoll(&ready, 1, nullptr, &before);
      const int poll_error = errno;
      sigprocmask(SIG_SETMASK, &before, nullptr);
      if (polled < 0) {
        if (poll_error == EINTR) return WriteResult::kInterrupted;
        number = poll_error;
        break;
      }
      continue;
    }
    number = n < 0 ? errno : EIO;
    break;
  }
  if (number == 0) return WriteResult::kDone;
  close(input_);
  input_ = -1;
  if (number != EPIPE) {
    Kill();
    *error = "cannot feed " + name_ + ": " + ErrnoText(number);
    return WriteResult::kFailed;
  }
  const std::string ending = Reap();
  *error = name_ + " stopped before the recording ended (" +
           (ending.empty() ? "it exited with status 0" : ending) + ")";
  return WriteResult::kFailed;
}

bool ChildProcess::Finish(std::string* error) {
  if (input_ >= 0) {
    close(input_);
    input_ = -1;
  }
  if (pid_ < 0) {
    *error = name_ + " is not running";
    return false;
  }
  const std::string ending = Reap();
  if (ending.empty()) return true;
  *error = name_ + " failed (" + ending + ")";
  return false;
}

void ChildProcess::Kill() {
  if (input_ >= 0) {
    close(input_);
    input_ = -1;
  }
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  if (error_output_ >= 0) {
    close(error_output_);
    error_output_ = -1;
  }
}

std::string ChildProcess::Reap() {
  int status = 0;
  pid_t got;
  while ((got = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (got < 0) return "cannot wait for it: " + ErrnoText(errno);
  std::string ending;
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == 0) return "";
    ending = "exit status " + std::to_string(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    ending =
        "killed by signal " + std::to_string(WTERMSIG(status)) + ", " + strsignal(WTERMSIG(status));
  } else {
    ending = "ended with status " + std::to_string(status);
  }
  const std::string said = LastErrorLine();
  if (!said.empty()) ending += ": " + said;
  return ending;
}

std::string ChildProcess::LastErrorLine() const {
  if (error_output_ < 0) return "";
  const off_t size = lseek(error_output_, 0, SEEK_END);
  if (size <= 0) return "";
  constexpr off_t kTail = 4096;
  const off_t from = size > kTail ? size - kTail : 0;
  std::string tail(static_cast<size_t>(size - from), '\0');
  const ssize_t got = pread(error_output_, tail.data(), tail.size(), from);
  if (got <= 0) return "";
  tail.resize(static_cast<size_t>(got));
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' '))
    tail.pop_back();
  const size_t newline = tail.find_last_of("\r\n");
  if (newline != std::string::npos) tail = tail.substr(newline + 1);
  return tail;
}

}  // namespace record
