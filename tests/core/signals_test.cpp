// The program under signals, closed descriptors and memory limits: a break
// at any moment ends it with 255, a signal that ends it takes the outputs'
// temporaries with it, and no output ever lands on a standard descriptor.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ProgramRun;
using testing_support::ProgramSetup;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WaitUntil;
using testing_support::WriteFile;

// An ffmpeg stand-in, first on PATH: it notes its process id, takes one
// byte of the first frame (the sign that the show runs and the recording's
// temporary exists) and then takes nothing more, so the recorder waits.
std::string StuckFfmpeg(const TempDir& bin) {
  WriteFile(bin.File("ffmpeg"),
            "#!/bin/sh\necho $$ > '" + bin.File("pid") + "'\nhead -c 1 > '" + bin.File("started") +
                "'\nexec sleep 600\n",
            true);
  return "PATH=" + bin.path() + ":" + std::getenv("PATH");
}

void EndStandIn(const TempDir& bin) {
  const pid_t pid = std::atoi(ReadFile(bin.File("pid")).c_str());
  if (pid > 0) kill(pid, SIGKILL);
}

// A signal whose default action ends the program arrives while a recording
// is half made: the program still ends of that signal, and the hidden
// temporary of the recording is gone with it.
TEST(FatalSignals, EndTheProgramAndRemoveTheTemporary) {
  for (const int signal_number : {SIGQUIT, SIGABRT, SIGSEGV, SIGUSR1, SIGALRM}) {
    TempDir bin, dir;
    ProgramSetup setup;
    // Sanitizers would report the signal themselves and exit otherwise.
    setup.environment = {StuckFfmpeg(bin),
                         "ASAN_OPTIONS=handle_segv=0:handle_abort=0:handle_sigbus=0"};
    setup.in_child = [] {
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
    };
    const std::string started = bin.File("started");
    setup.while_running = [&](pid_t pid) {
      WaitUntil([&] { return !ReadFile(started).empty(); }, 60);
      kill(pid, signal_number);
    };
    const ProgramRun r =
        testing_support::RunProgram({ANSILOADER_BINARY, "--record=" + dir.File("show.mkv")}, setup);
    EndStandIn(bin);
    EXPECT_EQ(r.exit_code, 128 + signal_number) << strsignal(signal_number) << ": " << r.err;
    EXPECT_TRUE(dir.Names().empty())
        << strsignal(signal_number) << ": " << dir.Names().size() << " files left";
  }
}

// More outputs than the first table of temporaries holds (32): a signal
// takes every one of their temporaries with it.
TEST(FatalSignals, RemoveTheTemporariesOfEveryOutput) {
  TempDir bin, dir;
  ProgramSetup setup;
  setup.environment = {StuckFfmpeg(bin)};
  const std::string started = bin.File("started");
  setup.while_running = [&](pid_t pid) {
    WaitUntil([&] { return !ReadFile(started).empty(); }, 60);
    kill(pid, SIGUSR1);
  };
  std::vector<std::string> args = {ANSILOADER_BINARY, "--record=" + dir.File("show.mkv")};
  for (int i = 0; i < 40; ++i)
    args.push_back("--screenshot=5:" + dir.File("shot" + std::to_string(i) + ".png"));
  const ProgramRun r = testing_support::RunProgram(args, setup);
  EndStandIn(bin);
  EXPECT_EQ(r.exit_code, 128 + SIGUSR1) << r.err;
  EXPECT_TRUE(dir.Names().empty()) << dir.Names().size() << " files left";
}

// The folder of the recording renamed while the encoder works: the stand-in
// then cannot write its file and fails, and the temporary is removed from
// the folder under its new name.
TEST(FatalSignals, AFolderRenamedMidRecordingKeepsNoTemporary) {
  TempDir bin, top;
  const std::string before = top.File("before"), after = top.File("after");
  ASSERT_EQ(mkdir(before.c_str(), 0755), 0);
  WriteFile(bin.File("ffmpeg"),
            "#!/bin/sh\nfor a; do out=$a; done\nout=${out#file:}\n"
            "head -c 1 > /dev/null\n: > '" +
                bin.File("started") +
                "'\n"
                "while [ ! -e '" +
                bin.File("go") +
                "' ]; do sleep 0.01; done\n"
                "cat > /dev/null\nprintf data > \"$out\" || exit 1\n",
            true);
  ProgramSetup setup;
  setup.environment = {"PATH=" + bin.path() + ":" + std::getenv("PATH")};
  setup.while_running = [&](pid_t) {
    WaitUntil([&] { return testing_support::FileExists(bin.File("started")); }, 60);
    rename(before.c_str(), after.c_str());
    WriteFile(bin.File("go"), "");
  };
  const ProgramRun r =
      testing_support::RunProgram({ANSILOADER_BINARY, "--record=" + before + "/show.mkv"}, setup);
  EXPECT_EQ(r.exit_code, 2) << r.err;
  EXPECT_NE(r.err.find("ffmpeg failed"), std::string::npos) << r.err;
  std::string left;
  if (FILE* list = popen(("ls -A '" + after + "'").c_str(), "r")) {
    char line[512];
    while (fgets(line, sizeof line, list) != nullptr) left += line;
    pclose(list);
  }
  EXPECT_EQ(left, "") << "nothing left in the renamed folder";
}

// An X server that takes the connection and never answers: the program is
// then inside its start-up, opening the window, when the break comes.
class SilentXServer {
 public:
  SilentXServer() {
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A display number of this test's own, in the abstract namespace (the X
    // library tries it first), so no file is left anywhere.
    for (int number = 700 + getpid() % 200; number < 1000 && display_.empty(); ++number) {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
      std::memcpy(address.sun_path + 1, name.data(), name.size());
      const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
      if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0)
        display_ = ":" + std::to_string(number);
    }
    listen(listener_, 4);
  }
  ~SilentXServer() {
    if (client_ >= 0) close(client_);
    close(listener_);
  }
  const std::string& display() const { return display_; }
  // True once a client has connected, within `seconds`.
  bool WaitForClient(int seconds) {
    pollfd ready{listener_, POLLIN, 0};
    if (poll(&ready, 1, seconds * 1000) != 1) return false;
    client_ = accept(listener_, nullptr, nullptr);
    return client_ >= 0;
  }

 private:
  int listener_ = -1;
  int client_ = -1;
  std::string display_;
};

TEST(BreakRequests, DuringStartUpEndWith255AndLeaveNothing) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SilentXServer server;
    ASSERT_FALSE(server.display().empty());
    TempDir dir;
    ProgramSetup setup;
    setup.environment = {"DISPLAY=" + server.display(), "WAYLAND_DISPLAY"};
    bool connected = false;
    setup.while_running = [&](pid_t pid) {
      connected = server.WaitForClient(60);
      kill(pid, signal_number);
    };
    const ProgramRun r = testing_support::RunProgram(
        {ANSILOADER_BINARY, "--display=window", "--dump-state=" + dir.File("state.bin")}, setup);
    EXPECT_TRUE(connected) << "the program never reached its window";
    EXPECT_EQ(r.exit_code, 255) << strsignal(signal_number) << ": " << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(dir.Names().empty()) << strsignal(signal_number) << ": the dump's temporary";
  }
}

// Descriptors 0-2 closed at start: the outputs must not take their numbers,
// or the show's CR LF would be written into them.
TEST(StandardDescriptors, ClosedAtStartAreNeverAnOutput) {
  for (const int closed : {0, 1, 2}) {
    TempDir dir;
    ProgramSetup setup;
    setup.in_child = [closed] { close(closed); };
    const ProgramRun r = testing_support::RunProgram(
        {ANSILOADER_BINARY, "--display=none", "--dump-state=" + dir.File("state.bin"),
         "--record=" + dir.File("show.gif")},
        setup);
    EXPECT_EQ(r.exit_code, 0) << closed << ": " << r.err;
    const std::string state = ReadFile(dir.File("state.bin"));
    ASSERT_EQ(state.size(), 4783u) << closed;
    const std::string gif = ReadFile(dir.File("show.gif"));
    ASSERT_GT(gif.size(), 6u) << closed;
    EXPECT_EQ(gif.substr(0, 6), "GIF89a") << closed;
    EXPECT_EQ(gif.back(), ';') << closed << ": the GIF ends with its trailer";
    // Standard output closed behaves as NUL, a character device: the line
    // end moved the cursor below the credit line.
    if (closed == 1) {
      EXPECT_EQ(state[4777 + 2], 1) << "cursor row";
    }
  }
}

// Running out of memory: a message and exit 2, whatever the format, and no
// temporary left. The frames are made large so that the limit is met in the
// middle of the show, well above what starting the program takes.
// Not in the sanitized build: there the limit starves AddressSanitizer's
// shadow memory at start-up, and its operator new ends the process on a
// failed allocation instead of throwing std::bad_alloc, the failure this
// case checks. The normal build runs it.
#ifndef SANITIZED_BUILD
TEST(OutOfMemory, IsAnErrorMessageAndLeavesNothing) {
  for (const char* target : {"show.y4m", "show.gif", "frames/"}) {
    TempDir dir;
    ProgramSetup setup;
    setup.in_child = [] {
      const rlimit limit{60'000'000, 60'000'000};
      setrlimit(RLIMIT_AS, &limit);
    };
    const ProgramRun r = testing_support::RunProgram(
        {ANSILOADER_BINARY, "--record=" + dir.File(target), "--scale=4", "--aspect"}, setup);
    EXPECT_EQ(r.exit_code, 2) << target << ": " << r.err;
    EXPECT_NE(r.err.find("ansiloader: out of memory"), std::string::npos)
        << target << ": " << r.err;
    EXPECT_TRUE(dir.Names().empty()) << target;
  }
}
#endif  // SANITIZED_BUILD

}  // namespace
