// The ansiloader program as a user runs it: exit codes, standard output in
// its different forms, the dumps and break requests.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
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

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "ansiloader-" + std::to_string(getpid()) + "-" + name;
}

// Runs ansiloader with stdout on `stdout_path` (a temporary file when
// empty), a SIGINT after `signal_after_ms` and a file size limit.
ProgramRun RunLoader(std::vector<std::string> args, const std::string& stdout_path = "",
                     int signal_after_ms = 0, rlim_t file_size_limit = RLIM_INFINITY) {
  args.insert(args.begin(), ANSILOADER_BINARY);
  ProgramSetup setup;
  setup.stdout_path = stdout_path;
  if (file_size_limit != RLIM_INFINITY) {
    setup.in_child = [file_size_limit] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{file_size_limit, file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    };
  }
  if (signal_after_ms > 0) {
    setup.while_running = [signal_after_ms](pid_t pid) {
      std::this_thread::sleep_for(std::chrono::milliseconds(signal_after_ms));
      kill(pid, SIGINT);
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
  EXPECT_EQ(full_run.exit_code, 28) << "ENOSPC of the failed write";
  EXPECT_EQ(full_run.err, "");
}

TEST(CommandLine, AFileThatCannotTakeTheBytesIsNotReported) {
  const ProgramRun r = RunLoader({"--display=none"}, TempPath("limited"), 0, 0);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
}

TEST(CommandLine, HeapTooSmallEndsWithRuntimeError203) {
  for (const char* limit : {"0", "7999"}) {
    const std::string state = TempPath("state-203.bin");
    const ProgramRun r = RunLoader({"--display=none", "--heap-limit", limit, "--dump-state=" + state});
    EXPECT_EQ(r.exit_code, 203) << limit;
    EXPECT_TRUE(IsErrorLine(r.out, "203"))
        << r.out;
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

TEST(CommandLine, BreakRequestEndsWith255AndNoLine) {
  const ProgramRun r = RunLoader({"--display=none", "--key-at=100000000"}, "", 300);
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_EQ(r.out, "");
}

TEST(CommandLine, UsageErrorsAndHelp) {
  struct Case { std::vector<std::string> args; int code; const char* err_has; };
  const Case cases[] = {
      {{"--help"}, 0, ""},
      {{"--version"}, 0, ""},
      {{"--bogus"}, 2, "--bogus"},
      {{"--display=sideways"}, 2, "sideways"},
      {{"--key-at=-1"}, 2, "key-at"},
      {{"--key-at=soon"}, 2, "key-at"},
      {{"--heap-limit=lots"}, 2, "heap-limit"},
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

}  // namespace
