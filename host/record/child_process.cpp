#include "host/record/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace record {
namespace {

constexpr int kPipeBytes = 1 << 20;  // room for about one frame in flight

// The children running, by process id (0: a free entry), for the handlers
// of signals that end the program: plain data, each entry set with the
// signals held back.
volatile std::sig_atomic_t g_children[8];

void Remember(pid_t pid) {
  for (volatile std::sig_atomic_t& child : g_children) {
    if (child != 0) continue;
    child = pid;
    return;
  }
  // More children than entries: this one is not killed on a signal.
}

void Forget(pid_t pid) {
  for (volatile std::sig_atomic_t& child : g_children)
    if (child == pid) child = 0;
}

// Every signal that may come at any moment (not those a fault raises).
sigset_t AsynchronousSignals() {
  sigset_t set;
  sigfillset(&set);
  for (const int synchronous : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS})
    sigdelset(&set, synchronous);
  return set;
}

sigset_t BreakSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal_number);
  return set;
}

// Waits until `fd` shows one of `events`: kDone; kFailed with errno set when
// the wait cannot be made. kInterrupted once `flag` is set: the break
// signals are held back from looking at it until the wait starts, so one
// arriving in between still ends the wait; other signals wait on. Without a
// flag any signal ends the wait with kInterrupted.
ChildProcess::Result WaitFor(int fd, short events, const volatile std::sig_atomic_t* flag) {
  const sigset_t breaks = BreakSignals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &breaks, &before);
  ChildProcess::Result result = ChildProcess::Result::kInterrupted;
  while (flag == nullptr || *flag == 0) {
    pollfd ready{fd, events, 0};
    const int polled = ppoll(&ready, 1, nullptr, &before);
    const int poll_error = errno;
    if (polled >= 0) {
      result = ChildProcess::Result::kDone;
      break;
    }
    if (poll_error != EINTR) {
      result = ChildProcess::Result::kFailed;
      sigprocmask(SIG_SETMASK, &before, nullptr);
      errno = poll_error;
      return result;
    }
    if (flag == nullptr) break;
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return result;
}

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

void KillChildrenForSignal() {
  const int saved = errno;
  for (volatile std::sig_atomic_t& child : g_children) {
    const pid_t pid = child;
    if (pid <= 0) continue;
    kill(-pid, SIGKILL);  // its group: programs it started too
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    child = 0;
  }
  errno = saved;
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
  // A group of its own: the terminal's Ctrl-C is this program's break, not
  // the child's (this program ends it then).
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // Signals are held back until the child is in the table, so no handler
  // that ends the program misses it.
  const sigset_t held = AsynchronousSignals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &held, &before);
  const int result =
      posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
  if (result == 0) Remember(pid_);
  sigprocmask(SIG_SETMASK, &before, nullptr);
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

ChildProcess::Result ChildProcess::Write(const void* data, size_t size, std::string* error) {
  if (input_ < 0) {
    *error = name_ + " is not running";
    return Result::kFailed;
  }
  // The pipe does not block: waiting happens in ppoll, which a break
  // request always ends, so one is seen even when the program is stuck.
  const auto* bytes = static_cast<const char*>(data);
  int number = 0;
  while (size > 0) {
    const ssize_t n = write(input_, bytes, size);
    if (n > 0) {
      bytes += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      const Result waited = WaitFor(input_, POLLOUT, break_flag_);
      if (waited == Result::kDone) continue;
      if (waited == Result::kInterrupted) return Result::kInterrupted;
      number = errno;
      break;
    }
    number = n < 0 ? errno : EIO;
    break;
  }
  if (number == 0) return Result::kDone;
  close(input_);
  input_ = -1;
  if (number != EPIPE) {
    Kill();
    *error = "cannot feed " + name_ + ": " + ErrnoText(number);
    return Result::kFailed;
  }
  const std::string ending = Reap();
  *error = name_ + " stopped before the recording ended (" +
           (ending.empty() ? "it exited with status 0" : ending) + ")";
  return Result::kFailed;
}

ChildProcess::Result ChildProcess::Finish(std::string* error) {
  if (input_ >= 0) {
    close(input_);
    input_ = -1;
  }
  if (pid_ < 0) {
    *error = name_ + " is not running";
    return Result::kFailed;
  }
  if (!WaitForEnd()) {
    Kill();
    return Result::kInterrupted;
  }
  const std::string ending = Reap();
  if (ending.empty()) return Result::kDone;
  *error = name_ + " failed (" + ending + ")";
  return Result::kFailed;
}

bool ChildProcess::WaitForEnd() {
  // Without a break to watch for, Reap waits.
  if (break_flag_ == nullptr) return true;
  // A process descriptor turns readable when the child ends; a kernel
  // without them (before Linux 5.3) leaves the wait to Reap.
  const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  if (handle < 0) return true;
  const Result waited = WaitFor(handle, POLLIN, break_flag_);
  close(handle);
  return waited != Result::kInterrupted;
}

void ChildProcess::Kill() {
  if (input_ >= 0) {
    close(input_);
    input_ = -1;
  }
  if (pid_ > 0) {
    kill(-pid_, SIGKILL);  // its group: programs it started too
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    Forget(pid_);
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
  const int wait_error = errno;
  Forget(pid_);
  pid_ = -1;
  if (got < 0) return "cannot wait for it: " + ErrnoText(wait_error);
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
