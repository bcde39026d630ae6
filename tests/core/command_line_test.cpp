// The ansiloader program as a user runs it: exit codes, standard output in
// its different forms, the dumps and break requests.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host/dump/machine_dump.h"
#include "tests/support/error_line.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::IsErrorLine;
using testing_support::ProgramRun;
using testing_support::ProgramSetup;
using testing_support::TempDir;

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "ansiloader-" + std::to_string(getpid()) + "-" + name;
}

// Runs ansiloader with stdout on `stdout_path` (a temporary file when
// empty) and a file size limit.
ProgramRun RunLoader(std::vector<std::string> args, const std::string& stdout_path = "",
                     rlim_t file_size_limit = RLIM_INFINITY) {
  args.insert(args.begin(), ANSILOADER_BINARY);
  ProgramSetup setup;
  setup.stdout_path = stdout_path;
  if (file_size_limit != RLIM_INFINITY) {
    setup.in_child = [file_size_limit] {
      // At its default, as a shell leaves it: the program must not die of it.
      signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{file_size_limit, file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    };
  }
  return testing_support::RunProgram(std::move(args), setup);
}

std::vector<uint8_t> ReadState(const std::string& path) {
  const std::string s = testing_support::ReadFile(path);
  return {s.begin(), s.end()};
}

// Offsets in the ALSTATE1 layout.
constexpr size_t kPage = 8, kDac = 4008, kReg9 = 4776, kCursor = 4777, kMode = 4781;

TEST(CommandLine, HeadlessShowToAFileEndsWithTheCreditAndCrLf) {
  const std::string state = TempPath("state.bin");
  const ProgramRun r = RunLoader({"--display=none", "--dump-state=" + state});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "\r\n");
  const std::vector<uint8_t> s = ReadState(state);
  ASSERT_EQ(s.size(), host::kStateSize);
  EXPECT_EQ(std::string(s.begin(), s.begin() + 8), "ALSTATE1");
  for (size_t i = 0; i < 4000; ++i) {
    const bool credit = i < 140;
    if (!credit) {
      ASSERT_EQ(s[kPage + i], 0) << i;
    } else if (i % 2 == 1) {
      ASSERT_EQ(s[kPage + i], 0x0A) << i;
    }
  }
  EXPECT_EQ(s[kPage], 'C');
  EXPECT_EQ(s[kDac + 7 * 3], 42) << "DAC entry 7 as found at start";
  EXPECT_EQ(s[kReg9], 0x4F);
  const std::vector<uint8_t> cursor(s.begin() + kCursor, s.begin() + kCursor + 4);
  EXPECT_EQ(cursor, (std::vector<uint8_t>{0x05, 0x06, 0, 0}));
  EXPECT_EQ(s[kMode], 3);
  EXPECT_EQ(s[kMode + 1], 80);
  unlink(state.c_str());
}

TEST(CommandLine, StdoutOnACharacterDevice) {
  const std::string state = TempPath("state-null.bin");
  const ProgramRun null_run = RunLoader({"--display=none", "--dump-state=" + state}, "/dev/null");
  EXPECT_EQ(null_run.exit_code, 0);
  const std::vector<uint8_t> s = ReadState(state);
  ASSERT_EQ(s.size(), host::kStateSize);
  EXPECT_EQ(s[kCursor + 2], 1) << "cursor on the row below the credit";
  EXPECT_EQ(s[kCursor + 3], 0);
  unlink(state.c_str());

  const ProgramRun full_run = RunLoader({"--display=none"}, "/dev/full");
  EXPECT_EQ(full_run.exit_code, 160) << "a device's write fault, as DOS gives it";
  EXPECT_EQ(full_run.err, "");
}

TEST(CommandLine, AFileThatCannotTakeTheBytesIsNotReported) {
  const ProgramRun r = RunLoader({"--display=none"}, TempPath("limited"), 0);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
}

TEST(CommandLine, HeapTooSmallEndsWithRuntimeError203) {
  for (const char* limit : {"0", "7999"}) {
    const std::string state = TempPath("state-203.bin");
    const ProgramRun r =
        RunLoader({"--display=none", "--heap-limit", limit, "--dump-state=" + state});
    EXPECT_EQ(r.exit_code, 203) << limit;
    EXPECT_TRUE(IsErrorLine(r.out, "203")) << r.out;
    const std::vector<uint8_t> s = ReadState(state);
    ASSERT_EQ(s.size(), host::kStateSize);
    EXPECT_EQ(s[kReg9], 0x4F) << "stretched";
    const std::vector<uint8_t> picture = ReadState(PICTURE_BIN);
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), s.begin() + kPage + 160))
        << "the picture still at rows 2-20";
    EXPECT_EQ(std::vector<uint8_t>(s.begin() + kCursor, s.begin() + kCursor + 4),
              (std::vector<uint8_t>{0x26, 0x07, 0, 0}));
    unlink(state.c_str());
  }
}

TEST(CommandLine, FrameDumpHasOneRecordPerRetrace) {
  const std::string frames = TempPath("frames.bin");
  const ProgramRun r = RunLoader({"--display=none", "--key-at=1", "--dump-frames", frames});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string d = testing_support::ReadFile(frames);
  ASSERT_EQ(d.substr(0, 8), "ALFRAME1");
  ASSERT_EQ((d.size() - 8) % host::kFrameRecordSize, 0u);
  const size_t count = (d.size() - 8) / host::kFrameRecordSize;
  auto time_us = [&](size_t i) {
    const auto* p = reinterpret_cast<const uint8_t*>(d.data() + 8 + i * host::kFrameRecordSize);
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
  };
  EXPECT_NEAR(time_us(0), 13092, 1);
  const double n = static_cast<double>(count);
  EXPECT_NEAR(time_us(count - 1) - time_us(0), (n - 1) * 14268.06, 1);
  // Key at 1 s, stretch 0.225 s, wave 2.14 s, fade-in 2.56 s.
  EXPECT_NEAR(n / 70.087, 1.0 + 0.225 + 2.14 + 2.56, 0.1);
  unlink(frames.c_str());
}

// The first retrace shows the screen the program started on: by default
// the DOS prompt that ran it, the cursor below; --start-screen=blank an
// empty screen, the cursor at the top left.
TEST(CommandLine, TheShowStartsOnTheDosPromptOrABlankScreen) {
  struct Case {
    std::vector<std::string> flags;
    std::string first_row;
    int cursor_row;
  };
  const Case cases[] = {{{}, "C:\\>LOADER", 1}, {{"--start-screen=blank"}, "", 0}};
  for (const Case& c : cases) {
    const std::string frames = TempPath("start.bin");
    std::vector<std::string> args = {"--display=none", "--dump-frames=" + frames};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const ProgramRun r = RunLoader(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string d = testing_support::ReadFile(frames);
    unlink(frames.c_str());
    ASSERT_GT(d.size(), 8 + host::kFrameRecordSize);
    const std::string record = d.substr(8, host::kFrameRecordSize);
    const std::string text = record.substr(4 + 1 + 4 + 192);
    std::string first_row, attributes;
    for (int column = 0; column < 80; ++column) {
      first_row += text[2 * column];
      attributes += text[2 * column + 1];
    }
    EXPECT_EQ(first_row, c.first_row + std::string(80 - c.first_row.size(), ' '));
    EXPECT_EQ(attributes, std::string(80, '\x07'));
    EXPECT_EQ(record[4 + 1 + 2], c.cursor_row) << "cursor row";
    EXPECT_EQ(record[4 + 1 + 3], 0) << "cursor column";
  }
}

// A break once the show runs. The show would be over in milliseconds, so it
// records to an ffmpeg stand-in that takes one byte and then nothing more:
// the byte arriving is the sign that the show runs, and the recorder then
// waits for the stand-in until the break.
TEST(CommandLine, BreakRequestEndsWith255AndNoLine) {
  TempDir bin, dir;
  const std::string started = bin.File("started");
  testing_support::WriteFile(bin.File("ffmpeg"),
                             "#!/bin/sh\nhead -c 1 > '" + started + "'\nexec sleep 600\n", true);
  ProgramSetup setup;
  setup.environment = {"PATH=" + bin.path() + ":" + std::getenv("PATH")};
  setup.while_running = [started](pid_t pid) {
    testing_support::WaitUntil([&] { return !testing_support::ReadFile(started).empty(); }, 60);
    kill(pid, SIGINT);
  };
  const ProgramRun r =
      testing_support::RunProgram({ANSILOADER_BINARY, "--record=" + dir.File("break.mp4")}, setup);
  EXPECT_EQ(r.exit_code, 255) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(dir.Names().empty()) << "no recording";
}

TEST(CommandLine, UsageErrorsAndHelp) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* err_has;
  };
  const Case cases[] = {
      {{"--help"}, 0, ""},
      {{"--version"}, 0, ""},
      {{"--bogus"}, 2, "--bogus"},
      {{"--display=sideways"}, 2, "sideways"},
      {{"--key-at=-1"}, 2, "key-at"},
      {{"--key-at=soon"}, 2, "key-at"},
      {{"--heap-limit=lots"}, 2, "heap-limit"},
      {{"--display=none", "--screenshot=soon:x.png"}, 2, "--screenshot: 'soon' is not a number"},
      {{"--display=none", "--screenshot=x.png"}, 2, "SECONDS:FILE"},
      {{"--display=none", "--dump-frames=/nonexistent/dir/f.bin"}, 2, "/nonexistent/dir"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = RunLoader(c.args);
    EXPECT_EQ(r.exit_code, c.code) << c.args[0];
    EXPECT_NE(r.err.find(c.err_has), std::string::npos) << c.args[0] << ": " << r.err;
    if (c.code != 0) {
      EXPECT_EQ(r.out, "") << "nothing of the show ran";
    }
  }
  EXPECT_NE(RunLoader({"--help"}).out.find("--display"), std::string::npos);
}

// Every numeric option takes plain decimal numbers in its documented range
// and names the option, the value and the range when it refuses one. None
// of these may start the show (a value that overflowed the retrace timing
// hung it; NaN spun for ever; a huge value pressed the key at once).
TEST(CommandLine, NumericValuesOutsideTheirRangeAreRefused) {
  struct Case {
    std::string argument;
    std::string message;
  };
  const Case cases[] = {
      {"--key-at=nan", "--key-at: 'nan' is not a number; give 0 to 3600 seconds"},
      {"--key-at=inf", "--key-at: 'inf' is not a number; give 0 to 3600 seconds"},
      {"--key-at=1e300", "--key-at: '1e300' is out of range; give 0 to 3600 seconds"},
      {"--key-at=651400", "--key-at: '651400' is out of range; give 0 to 3600 seconds"},
      {"--key-at=3600.5", "--key-at: '3600.5' is out of range; give 0 to 3600 seconds"},
      {"--key-at=abc", "--key-at: 'abc' is not a number; give 0 to 3600 seconds"},
      {"--key-at=0x10", "--key-at: '0x10' is not a number"},
      {"--key-at=1e", "--key-at: '1e' is not a number"},
      {"--key-at= 1", "--key-at: ' 1' is not a number"},
      {"--screenshot=1e300:x.png", "--screenshot: '1e300' is out of range; give 0 to 3600 seconds"},
      {"--heap-limit=655361", "--heap-limit: '655361' is out of range; give 0 to 655360 bytes"},
      {"--heap-limit=18446744073709551616", "--heap-limit: '18446744073709551616' is out of range"},
      {"--heap-limit=-1", "--heap-limit: '-1' is out of range; give 0 to 655360 bytes"},
      {"--heap-limit=1.5", "--heap-limit: '1.5' is not a whole number; give 0 to 655360 bytes"},
      {"--scale=0", "--scale: '0' is out of range; give 1 to 4"},
      {"--scale=16", "--scale: '16' is out of range; give 1 to 4"},
      {"--gif-delay=101", "--gif-delay: '101' is out of range; give 1 to 100"},
      {"--gif-loop=65536", "--gif-loop: '65536' is out of range; give 0 to 65535 plays"},
      {"--gif-loop=-1", "--gif-loop: '-1' is out of range; give 0 to 65535 plays"},
      {"--gif-loop=2.5", "--gif-loop: '2.5' is not a whole number; give 0 to 65535 plays"},
      {"--fps=0", "--fps: '0' is out of range; give 1 to 240 frames a second, or native"},
      {"--fps=241", "--fps: '241' is out of range; give 1 to 240"},
      {"--fps=29.97", "--fps: '29.97' is not a whole number; give 1 to 240"},
      {"--fps=Native", "--fps: 'Native' is not a whole number"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = RunLoader({"--display=none", c.argument});
    EXPECT_EQ(r.exit_code, 2) << c.argument;
    EXPECT_EQ(r.out, "") << c.argument << ": the show did not run";
    EXPECT_NE(r.err.find("ansiloader: " + c.message), std::string::npos)
        << c.argument << ": " << r.err;
    EXPECT_LT(r.err.size(), 200u) << c.argument << ": one readable line";
  }
}

TEST(CommandLine, TheEdgesOfEachRangeAreAccepted) {
  const std::vector<std::vector<std::string>> runs = {
      {"--key-at=3600"},
      {"--key-at=0"},
      {"--heap-limit=655360"},
      {"--key-at=1e1"},
      // Too small for a double: the tiny value (or 0) strtod gives.
      {"--key-at=1e-320"},
      {"--key-at=1e-400"},
  };
  for (const std::vector<std::string>& args : runs) {
    std::vector<std::string> argv = {"--display=none"};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProgramRun r = RunLoader(argv);
    EXPECT_EQ(r.exit_code, 0) << args[0] << ": " << r.err;
    EXPECT_EQ(r.out, "\r\n") << args[0];
  }
}

// An empty value is an error and never takes the next argument as the
// value; '-' names no file for any option.
TEST(CommandLine, EmptyValuesAndDashAreNoFileNames) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--dump-state=", "--key-at=2"}, "--dump-state: the value is empty"},
      {{"--dump-frames=", "x.bin"}, "--dump-frames: the value is empty"},
      {{"--record=", "--key-at=2"}, "--record: the value is empty"},
      {{"--key-at=", "2"}, "--key-at: the value is empty"},
      {{"--dump-state", ""}, "--dump-state: the file name is empty"},
      {{"--dump-state=-"}, "--dump-state: '-' is not a file name"},
      {{"--dump-frames=-"}, "--dump-frames: '-' is not a file name"},
      {{"--record=-"}, "--record: '-' is not a file name"},
      {{"--screenshot=1:-"}, "--screenshot: '-' is not a file name"},
      {{"--sauce=-"}, "--sauce: '-' is not a file name"},
  };
  for (const Case& c : cases) {
    // In an empty directory, to see that no file was written.
    TempDir cwd;
    std::vector<std::string> argv = {ANSILOADER_BINARY, "--display=none"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ProgramSetup setup;
    const std::string where = cwd.path();
    setup.in_child = [where] { (void)!chdir(where.c_str()); };
    const ProgramRun r = testing_support::RunProgram(argv, setup);
    EXPECT_EQ(r.exit_code, 2) << c.args[0];
    EXPECT_EQ(r.out, "") << c.args[0];
    EXPECT_NE(r.err.find("ansiloader: " + c.message), std::string::npos)
        << c.args[0] << ": " << r.err;
    EXPECT_TRUE(cwd.Names().empty()) << c.args[0] << ": no file written";
  }
}

// Options that contradict each other, or that nothing in the run uses, are
// refused before anything is written, the message naming both sides.
TEST(CommandLine, OptionsThatContradictOrDoNothingAreRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string both = "--square-pixels and --aspect contradict each other";
  const std::string hold = "--hold applies to recordings (--record=FILE) only";
  const Case cases[] = {
      {{"--display=none", "--square-pixels", "--aspect"}, both},
      {{"--display=none", "--aspect", "--square-pixels", "--screenshot=1:x.png"}, both},
      {{"--aspect", "--square-pixels", "--record=x.gif"}, both},
      {{"--display=none", "--hold=3"}, hold},
      {{"--display=none", "--hold=0", "--screenshot=1:x.png"}, hold},
      {{"--display=terminal", "--hold=2"}, hold},
  };
  for (const Case& c : cases) {
    TempDir cwd;
    std::vector<std::string> argv = {ANSILOADER_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ProgramSetup setup;
    const std::string where = cwd.path();
    setup.in_child = [where] { (void)!chdir(where.c_str()); };
    const ProgramRun r = testing_support::RunProgram(argv, setup);
    EXPECT_EQ(r.exit_code, 2) << c.args[1];
    EXPECT_EQ(r.out, "") << c.args[1];
    EXPECT_NE(r.err.find("ansiloader: " + c.message), std::string::npos)
        << c.args[1] << ": " << r.err;
    EXPECT_TRUE(cwd.Names().empty()) << c.args[1] << ": no file written";
  }
}

// An output named by a link to standard output that is a pipe (the link in
// /proc leads to no file): refused, the message saying it is a pipe.
TEST(CommandLine, AnOutputOnAPipeIsCalledAPipe) {
  for (const char* path : {"/proc/self/fd/1", "/dev/stdout"}) {
    const ProgramRun r = testing_support::RunProgram(
        {"/bin/sh", "-c",
         "{ \"$0\" --display=none --dump-state=\"$1\"; echo \"exit $?\" >&2; } | cat",
         ANSILOADER_BINARY, path});
    EXPECT_EQ(r.out, "") << path;
    EXPECT_NE(r.err.find(std::string("ansiloader: cannot write '") + path +
                         "': it is a pipe, not a regular file\nexit 2\n"),
              std::string::npos)
        << path << ": " << r.err;
  }
}

}  // namespace
