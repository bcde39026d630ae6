// A break request (SIGINT, SIGTERM, SIGHUP) at chosen moments of a run: in
// the show, at its last write, in a recording's hold, while the encoder
// finishes, for every format and with both dumps and two screenshots
// alongside. Each ends with 255 and writes nothing: every file the run names
// keeps what it held, and no temporary is left. A break or a fatal signal
// arriving right as the encoder is started leaves no temporary either.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// The dump's records: 4201 bytes each after the 8-byte magic. The show
// without --key-at is 486 retraces long.
constexpr size_t kFrameRecord = 4201;
constexpr size_t kShowRetraces = 486;

// Polls `condition` every millisecond until it holds or `seconds` pass: a
// sign of life of the run, seen within a frame or two of the show.
bool WaitFor(const std::function<bool()>& condition, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The size of the hidden temporary of `name` in `dir` (0 when there is none).
size_t TemporarySize(const TempDir& dir, const std::string& name) {
  for (const std::string& entry : dir.Names()) {
    if (entry.rfind("." + name, 0) != 0) continue;
    struct stat info {};
    if (stat(dir.File(entry).c_str(), &info) == 0) return static_cast<size_t>(info.st_size);
  }
  return 0;
}

// True when the file still holds what the test put there.
testing::AssertionResult HoldsMine(const std::string& path) {
  const std::string bytes = ReadFile(path);
  if (bytes == "mine") return testing::AssertionSuccess();
  return testing::AssertionFailure() << "it holds " << bytes.size() << " bytes of another";
}

// Fills the pipe that `fd` writes into until it takes nothing more, and
// leaves it blocking: a write into it waits for a reader that never reads.
void FillPipe(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const std::string block(4096, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  while (write(fd, "x", 1) > 0) {
  }
  fcntl(fd, F_SETFL, flags);
}

// The program running in `dir` with standard output on a pipe the test
// reads and standard error in a file.
class BrokenRun {
 public:
  // Standard error goes to `err_path`; with `full_stdout` the pipe is full
  // before the program starts.
  BrokenRun(const TempDir& dir, std::vector<std::string> args, const std::string& path,
            const std::string& err_path, bool full_stdout)
      : err_path_(err_path) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) ADD_FAILURE() << "pipe: " << std::strerror(errno);
    if (full_stdout) FillPipe(pipe_ends[1]);
    args.insert(args.begin(), ANSILOADER_BINARY);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      close(pipe_ends[0]);
      dup2(pipe_ends[1], STDOUT_FILENO);
      const int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0 || chdir(dir.path().c_str()) != 0) _exit(126);
      dup2(err, STDERR_FILENO);
      setenv("PATH", path.c_str(), 1);
      // A break that is not honoured fails the run here rather than filling
      // the disk.
      const rlimit limit{400'000'000, 400'000'000};
      setrlimit(RLIMIT_FSIZE, &limit);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(pipe_ends[1]);
    out_ = pipe_ends[0];
    // Reads never wait: what the show wrote is taken as it comes.
    fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) | O_NONBLOCK);
    full_stdout_ = full_stdout;
  }
  ~BrokenRun() {
    if (pid_ > 0 && exit_code_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
  }

  pid_t pid() const { return pid_; }
  // True once the show's line end has come through standard output.
  bool LineEndCame(double seconds) {
    return WaitFor(
        [&] {
          Drain();
          return out_text_.find("\r\n") != std::string::npos;
        },
        seconds);
  }
  // The exit code, or -1 when the program still runs after `seconds`; a
  // program held up by its full standard output is then let go.
  int Wait(double seconds) {
    const bool ended = WaitFor(
        [&] {
          Drain();
          int status = 0;
          if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
          exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
          return true;
        },
        seconds);
    if (!ended) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      exit_code_ = 128 + SIGKILL;
      return -1;
    }
    Drain();
    return exit_code_;
  }
  // Standard output: what the show wrote (the filling left out).
  std::string Out() const {
    const std::string& text = out_text_;
    if (!full_stdout_) return text;
    const size_t end = text.find_last_of('x');
    return end == std::string::npos ? text : text.substr(end + 1);
  }
  std::string Err() const { return ReadFile(err_path_); }

 private:
  void Drain() {
    char buffer[65536];
    ssize_t n;
    while ((n = read(out_, buffer, sizeof buffer)) > 0) out_text_.append(buffer, n);
  }

  std::string err_path_;
  pid_t pid_ = -1;
  int out_ = -1;
  bool full_stdout_ = false;
  int exit_code_ = -1;
  std::string out_text_;
};

enum class Moment {
  kShow,       // the frames dump has 100 records: 1.4 s into the show
  kLastWrite,  // the show over, its line end held up by a full standard output
  kHold,       // the line end has come: the recording's final screen is held
  kFinishing,  // the encoder has every frame and has not ended
};

struct BreakCase {
  const char* name;
  const char* recording;  // the --record target, or nullptr
  std::vector<std::string> more;
  Moment moment;
  int signal_number;
};

void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

// An ffmpeg stand-in, first on PATH: it notes its process id, takes every
// frame, says so, and then takes its time to finish.
std::string SlowFinisher(const TempDir& bin) {
  WriteFile(bin.File("ffmpeg"),
            "#!/bin/sh\necho $$ > '" + bin.File("pid") + "'\ncat > /dev/null\n: > '" +
                bin.File("finishing") + "'\nexec sleep 20\n",
            true);
  return bin.path() + ":";
}

class BreakAtAMoment : public testing::TestWithParam<BreakCase> {};

TEST_P(BreakAtAMoment, EndsWith255AndWritesNothing) {
  const BreakCase& c = GetParam();
  TempDir dir, bin;
  // Every output of the run exists already; each must keep what it holds.
  const std::vector<std::string> files = {"frames.bin", "state.bin", "early.png", "late.png"};
  for (const std::string& name : files) WriteFile(dir.File(name), "mine");
  std::vector<std::string> args = {"--dump-frames=frames.bin", "--dump-state=state.bin",
                                   "--screenshot=1:early.png", "--screenshot=3000:late.png"};
  std::string target;
  if (c.recording != nullptr) {
    target = c.recording;
    if (target.back() == '/') {
      ASSERT_EQ(mkdir(dir.File(target).c_str(), 0755), 0);  // new or empty
    } else {
      WriteFile(dir.File(target), "mine");
    }
    args.push_back("--record=" + target);
  } else {
    args.push_back("--display=none");
  }
  args.insert(args.end(), c.more.begin(), c.more.end());
  const std::vector<std::string> before = dir.Names();
  const std::string path =
      (c.moment == Moment::kFinishing ? SlowFinisher(bin) : "") + std::getenv("PATH");

  BrokenRun run(dir, args, path, bin.File("stderr"), c.moment == Moment::kLastWrite);
  bool seen = false;
  switch (c.moment) {
    case Moment::kShow:
      seen =
          WaitFor([&] { return TemporarySize(dir, "frames.bin") >= 8 + 100 * kFrameRecord; }, 60);
      break;
    case Moment::kLastWrite:
      seen = WaitFor(
          [&] { return TemporarySize(dir, "frames.bin") == 8 + kShowRetraces * kFrameRecord; }, 60);
      break;
    case Moment::kHold: seen = run.LineEndCame(60); break;
    case Moment::kFinishing:
      seen = WaitFor([&] { return testing_support::FileExists(bin.File("finishing")); }, 60);
      break;
  }
  ASSERT_TRUE(seen) << "the run never reached the moment: " << run.Err();
  kill(run.pid(), c.signal_number);
  EXPECT_EQ(run.Wait(30), 255) << strsignal(c.signal_number) << ": " << run.Err();

  EXPECT_EQ(dir.Names(), before) << "no temporary left, nothing new";
  for (const std::string& name : files) EXPECT_TRUE(HoldsMine(dir.File(name))) << name;
  if (c.recording != nullptr) {
    if (target.back() == '/') {
      EXPECT_TRUE(std::filesystem::is_empty(dir.File(target))) << target << " got frames";
    } else {
      EXPECT_TRUE(HoldsMine(dir.File(target))) << target;
    }
    EXPECT_NE(
        run.Err().find("ansiloader: recording stopped by a break; " + target + " was not written"),
        std::string::npos)
        << run.Err();
  }
  // The show's line end is written only when the program had ended before
  // the break.
  EXPECT_EQ(run.Out(), c.moment == Moment::kHold || c.moment == Moment::kFinishing ? "\r\n" : "");
  if (c.moment == Moment::kFinishing) {
    const pid_t helper = std::atoi(ReadFile(bin.File("pid")).c_str());
    ASSERT_GT(helper, 0);
    EXPECT_EQ(kill(helper, 0), -1) << "the encoder was ended";
    if (kill(helper, 0) == 0) kill(helper, SIGKILL);
  }
}

// The hold is the longest there is (an hour; for PNG frames, each a file,
// 100 s, half a second of writing), so the break lands in it; the show's
// moments need none.
const std::vector<std::string> kLongHold = {"--hold=3600"};

INSTANTIATE_TEST_SUITE_P(
    Moments, BreakAtAMoment,
    testing::Values(
        BreakCase{"GifShow", "show.gif", {}, Moment::kShow, SIGINT},
        BreakCase{"GifHold", "show.gif", kLongHold, Moment::kHold, SIGTERM},
        BreakCase{"Y4mShow", "show.y4m", {}, Moment::kShow, SIGHUP},
        BreakCase{"Y4mHold", "show.y4m", kLongHold, Moment::kHold, SIGINT},
        // Square pixels: PNG frames of 720 x 540 would take seven times as long.
        BreakCase{"PngShow", "frames/", {"--square-pixels"}, Moment::kShow, SIGTERM},
        BreakCase{"PngHold", "frames/", {"--square-pixels", "--hold=100"}, Moment::kHold, SIGHUP},
        BreakCase{"Mp4Show", "show.mp4", {}, Moment::kShow, SIGINT},
        BreakCase{"Mp4Hold", "show.mp4", kLongHold, Moment::kHold, SIGTERM},
        BreakCase{"WebmHold", "show.webm", kLongHold, Moment::kHold, SIGHUP},
        BreakCase{"MkvHold", "show.mkv", kLongHold, Moment::kHold, SIGINT},
        BreakCase{"MkvFinishing", "show.mkv", {"--hold=0"}, Moment::kFinishing, SIGTERM},
        BreakCase{"DumpsAndScreenshotsShow", nullptr, {"--key-at=3600"}, Moment::kShow, SIGHUP},
        BreakCase{"DumpsAndScreenshotsLastWrite", nullptr, {}, Moment::kLastWrite, SIGINT}),
    [](const testing::TestParamInfo<BreakCase>& param) { return std::string(param.param.name); });

// The program traced until the vfork of its encoder's start is done: the
// child exists and the program does not know its number yet. The signal is
// sent then, and the program let go; the exit code, or -1.
int SignalAsTheEncoderStarts(const TempDir& dir, const std::string& path, int signal_number) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    setenv("PATH", path.c_str(), 1);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execl(ANSILOADER_BINARY, ANSILOADER_BINARY, "--record=a.mkv", nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);  // stopped at its exec
  ptrace(PTRACE_SETOPTIONS, pid, nullptr,
         reinterpret_cast<void*>(intptr_t{PTRACE_O_TRACEVFORKDONE | PTRACE_O_EXITKILL}));
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  for (;;) {
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
      ADD_FAILURE() << "the program ended before it started the encoder";
      return -1;
    }
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_VFORK_DONE << 8))) break;
    // A signal on its way to the program goes on to it.
    const int delivered = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(delivered)));
  }
  kill(pid, signal_number);  // delivered as the program goes on
  ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// An encoder that writes its file after this program has gone (when its
// input ends) would leave the temporary anew: the program kills and reaps
// it before it removes the temporary, however early the signal comes.
TEST(SignalsAsTheEncoderStarts, LeaveNoTemporary) {
  // The stand-in writes its output once its input ends.
  TempDir bin;
  WriteFile(bin.File("ffmpeg"),
            "#!/bin/sh\nfor a; do out=$a; done\ncat > /dev/null\nprintf late > \"${out#file:}\"\n",
            true);
  const std::string path = bin.path() + ":" + std::getenv("PATH");
  struct Case {
    int signal_number;
    int exit_code;
  };
  for (const Case c :
       {Case{SIGINT, 255}, Case{SIGTERM, 255}, Case{SIGHUP, 255}, Case{SIGQUIT, 128 + SIGQUIT}}) {
    TempDir dir;
    // Helpers the program leaves behind come to this process, which waits
    // for them all before it looks.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const int exit_code = SignalAsTheEncoderStarts(dir, path, c.signal_number);
    while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_EQ(exit_code, c.exit_code) << strsignal(c.signal_number);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{}) << strsignal(c.signal_number);
  }
}

}  // namespace
