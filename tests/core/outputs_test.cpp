// Every output of a run as a user meets it: targets checked before the show,
// two outputs on one file refused, options that a run would ignore refused,
// failed writes reported with the old file kept, and the text of --help,
// --version and --sauce written in full or reported.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/png_file.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ProgramRun;
using testing_support::ProgramSetup;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Runs ansiloader in `dir` (so relative names land there).
ProgramRun RunIn(const TempDir& dir, std::vector<std::string> args, ProgramSetup setup = {}) {
  args.insert(args.begin(), ANSILOADER_BINARY);
  const std::string where = dir.path();
  const std::function<void()> more = setup.in_child;
  setup.in_child = [where, more] {
    if (chdir(where.c_str()) != 0) _exit(126);
    if (more) more();
  };
  return testing_support::RunProgram(std::move(args), setup);
}

struct RefusedCase {
  std::vector<std::string> args;
  std::string message;
};

// Each of these exits 2 with the message, before the show writes anything:
// no CR LF, no file in the folder but those the test put there.
void ExpectRefused(const RefusedCase& c, const std::vector<std::string>& prepared = {}) {
  TempDir dir;
  for (const std::string& name : prepared) WriteFile(dir.File(name), "mine");
  const std::vector<std::string> before = dir.Names();
  const ProgramRun r = RunIn(dir, c.args);
  const std::string what = c.args.empty() ? "" : c.args.back();
  EXPECT_EQ(r.exit_code, 2) << what << ": " << r.err;
  EXPECT_EQ(r.out, "") << what << ": the show did not run";
  EXPECT_NE(r.err.find("ansiloader: " + c.message), std::string::npos) << what << ": " << r.err;
  EXPECT_EQ(dir.Names(), before) << what << ": nothing written";
}

TEST(OutputChecks, BadTargetsAreRefusedBeforeTheShow) {
  const RefusedCase cases[] = {
      {{"--display=none", "--dump-state=/nonexistent/x"}, "cannot write '/nonexistent/x'"},
      {{"--display=none", "--dump-frames=/nonexistent/x"}, "cannot write '/nonexistent/x'"},
      {{"--display=none", "--dump-state=."}, "cannot write '.'"},
      {{"--display=none", "--screenshot=1:/nonexistent/x.png"}, "--screenshot: cannot write"},
  };
  for (const RefusedCase& c : cases) ExpectRefused(c);
}

TEST(OutputChecks, TwoOutputsOnOneFileAreRefused) {
  const RefusedCase cases[] = {
      {{"--display=none", "--screenshot=1:a.png", "--screenshot=2:a.png"},
       "--screenshot=a.png and --screenshot=a.png name the same file"},
      {{"--display=none", "--dump-state=d.bin", "--dump-frames=d.bin"},
       "--dump-state=d.bin and --dump-frames=d.bin name the same file"},
      {{"--display=none", "--dump-state=d.bin", "--dump-frames=./d.bin"},
       "--dump-state=d.bin and --dump-frames=./d.bin name the same file"},
      {{"--record=show.y4m", "--dump-state=show.y4m"},
       "--dump-state=show.y4m and --record=show.y4m name the same file"},
  };
  for (const RefusedCase& c : cases) ExpectRefused(c);
  // An existing file through a link is the same file.
  TempDir dir;
  WriteFile(dir.File("real.png"), "mine");
  ASSERT_EQ(symlink("real.png", dir.File("link.png").c_str()), 0);
  const ProgramRun r =
      RunIn(dir, {"--display=none", "--screenshot=1:real.png", "--screenshot=2:link.png"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("name the same file"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir.File("real.png")), "mine");
}

TEST(OutputChecks, OptionsThatTheRunWouldIgnoreAreRefused) {
  const RefusedCase cases[] = {
      {{"--display=terminal", "--record=x.gif"},
       "--record runs the show without a display, faster than real time; it cannot also play "
       "it on --display=terminal"},
      {{"--display=window", "--record=x.gif"},
       "--record runs the show without a display, faster than real time; it cannot also play "
       "it on --display=window"},
      {{"--display=none", "--fullscreen"}, "--fullscreen applies to the window"},
      {{"--record=x.gif", "--fullscreen"}, "--fullscreen applies to the window"},
      {{"--display=terminal", "--no-hold"}, "--no-hold applies to the window"},
      {{"--display=window", "--colors=16"}, "--colors applies to the terminal"},
      {{"--record=x.y4m", "--gif-delay=1"}, "--gif-delay applies to GIF recordings"},
      {{"--display=none", "--gif-delay=1"}, "--gif-delay applies to GIF recordings"},
      {{"--record=x.mp4", "--gif-loop=1"}, "--gif-loop applies to GIF recordings"},
      {{"--display=none", "--gif-loop=0"}, "--gif-loop applies to GIF recordings"},
      {{"--record=x.gif", "--fps=30"}, "--fps applies to video recordings"},
      {{"--record=frames/", "--fps=native"}, "--fps applies to video recordings"},
      {{"--display=none", "--fps=60"}, "--fps applies to video recordings"},
      {{"--display=terminal", "--scale=2"},
       "--scale applies to the window, recordings and screenshots only"},
      {{"--display=none", "--scale=2"}, "--scale applies to the window"},
      {{"--sauce=x", "--record=y.gif"}, "--sauce prints a SAUCE record and exits"},
  };
  for (const RefusedCase& c : cases) ExpectRefused(c);
}

// --scale enlarges screenshots as it does recordings and the window.
TEST(OutputChecks, ScreenshotsFollowTheScale) {
  struct Case {
    std::vector<std::string> args;
    int width, height;
  };
  const Case cases[] = {
      {{"--aspect", "--scale=2"}, 1440, 1080},
      {{"--square-pixels", "--scale=3"}, 2160, 1200},
      {{"--scale=1"}, 720, 540},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> args = {"--display=none", "--screenshot=2:shot.png"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun r = RunIn(dir, args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const render::Image image = testing_support::ReadPng(dir.File("shot.png"));
    EXPECT_EQ(image.width, c.width) << c.args[0];
    EXPECT_EQ(image.height, c.height) << c.args[0];
  }
}

// A file size limit makes every write past it fail (EFBIG) as a full disk
// would. The program is started with SIGXFSZ at its default, which would
// kill it: it must report the write instead, keep the old file and leave no
// temporary.
TEST(OutputChecks, AFailedWriteKeepsTheOldFileAndIsReported) {
  const std::vector<std::string> cases[] = {
      {"--screenshot=2:out.png"},
      {"--dump-state=out.png"},
      {"--dump-frames=out.png"},
  };
  for (const std::vector<std::string>& c : cases) {
    TempDir dir;
    WriteFile(dir.File("out.png"), "the file from before");
    ProgramSetup setup;
    setup.in_child = [] {
      signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{1000, 1000};
      setrlimit(RLIMIT_FSIZE, &limit);
    };
    std::vector<std::string> args = {"--display=none", "--key-at=1"};
    args.insert(args.end(), c.begin(), c.end());
    const ProgramRun r = RunIn(dir, args, setup);
    EXPECT_EQ(r.exit_code, 2) << c[0] << ": " << r.err;
    EXPECT_NE(r.err.find("cannot write 'out.png': File too large"), std::string::npos)
        << c[0] << ": " << r.err;
    EXPECT_EQ(ReadFile(dir.File("out.png")), "the file from before") << c[0];
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.png"}) << c[0] << ": no temporary left";
  }
}

// Text that goes to standard output in full or not at all: a closed pipe
// and a full disk are reported with a non-zero exit, as coreutils do.
TEST(OutputChecks, HelpVersionAndSauceReportAFailedWrite) {
  const std::vector<std::string> cases[] = {
      {"--help"}, {"--version"}, {"--sauce=" + std::string(ANSILOADER_BINARY)}};
  for (const std::vector<std::string>& c : cases) {
    std::vector<std::string> argv = {ANSILOADER_BINARY};
    argv.insert(argv.end(), c.begin(), c.end());
    ProgramSetup full;
    full.stdout_path = "/dev/full";
    const ProgramRun on_full = testing_support::RunProgram(argv, full);
    EXPECT_EQ(on_full.exit_code, 2) << c[0] << " on /dev/full";
    EXPECT_NE(on_full.err.find("No space left on device"), std::string::npos)
        << c[0] << ": " << on_full.err;

    ProgramSetup closed_pipe;
    closed_pipe.stdout_path = "/dev/null";
    closed_pipe.in_child = [] {
      // The default a shell gives, under which a careless program dies.
      signal(SIGPIPE, SIG_DFL);
      int ends[2];
      if (pipe(ends) != 0) _exit(126);
      close(ends[0]);
      dup2(ends[1], STDOUT_FILENO);
      close(ends[1]);
    };
    const ProgramRun on_pipe = testing_support::RunProgram(argv, closed_pipe);
    EXPECT_EQ(on_pipe.exit_code, 2) << c[0] << " into a closed pipe";
    EXPECT_NE(on_pipe.err.find("Broken pipe"), std::string::npos) << c[0] << ": " << on_pipe.err;
  }
}

}  // namespace
