// The loader's stages, its end state and its standard output, run on the
// emulated PC.
#include "presentation/loader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

#include "machine/emulated/emulated_pc.h"
#include "presentation/data/data.h"
#include "presentation/runtime.h"
#include "tests/support/error_line.h"
#include "tests/support/show_capture.h"

using emu::EmulatedPc;
using emu::MachineEvent;
using testing_support::IsErrorLine;
using testing_support::RunShow;
using testing_support::ShowRun;

namespace {

// A temporary file that stands in for redirected standard output.
class OutputFile {
 public:
  OutputFile() {
    char name[] = "/tmp/ansiloader-out-XXXXXX";
    fd_ = mkstemp(name);
    path_ = name;
  }
  ~OutputFile() {
    close(fd_);
    unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  std::string Contents() const {
    std::string out;
    char buf[256];
    ssize_t n;
    for (off_t at = 0; (n = pread(fd_, buf, sizeof buf, at)) > 0; at += n) out.append(buf, n);
    return out;
  }

 private:
  int fd_;
  std::string path_;
};

struct EndState {
  uint16_t shape;
  int row, col;
};

EndState CursorOf(const EmulatedPc& pc) {
  uint8_t s, e, r, c;
  pc.GetCursor(&s, &e, &r, &c);
  return {static_cast<uint16_t>(s << 8 | e), r, c};
}

void ExpectCreditPage(const EmulatedPc& pc) {
  for (int i = 0; i < 4000; ++i) {
    const int cell = i / 2;
    if (cell < 70) {
      if (i % 2 == 0)
        EXPECT_EQ(pc.ColourTextByte(i), CreditLine[1 + cell]) << "cell " << cell;
      else
        EXPECT_EQ(pc.ColourTextByte(i), 0x0A) << "cell " << cell;
    } else {
      ASSERT_EQ(pc.ColourTextByte(i), 0) << "byte " << i;
    }
  }
}

TEST(LoaderEndState, RedirectedToAFile) {
  OutputFile out;
  EmulatedPc pc;
  const ShowRun run = RunShow(out.fd(), 0, &pc);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(out.Contents(), "\r\n");
  ExpectCreditPage(pc);
  const EndState cursor = CursorOf(pc);
  EXPECT_EQ(cursor.shape, 0x0506);
  EXPECT_EQ(cursor.row, 0);
  EXPECT_EQ(cursor.col, 0);
  EXPECT_EQ(pc.vga().crtc.Get(emu::VgaCrtc::kMaximumScanLine), 0x4F);
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(pc.vga().dac.Entry(i), emu::VgaDac::EgaColour(i < 64 ? i : 0)) << i;
  EXPECT_EQ(pc.HeapBlocks(), 0u) << "both buffers released";
}

TEST(LoaderEndState, OnTheConsoleTheLineEndMovesTheCursorBelowTheCredit) {
  const int null_fd = open("/dev/null", O_WRONLY);
  ASSERT_GE(null_fd, 0);
  EmulatedPc pc;
  const ShowRun run = RunShow(null_fd, 0, &pc);
  close(null_fd);
  EXPECT_EQ(run.exit_code, 0);
  ExpectCreditPage(pc);
  const EndState cursor = CursorOf(pc);
  EXPECT_EQ(cursor.row, 1);
  EXPECT_EQ(cursor.col, 0);
}

// A write that the host fails on a device comes back as the DOS error the
// loader's DOS build gives for the same failure: a critical error "write
// fault" (device error 0Ah) that its INT 24h handler fails, which it counts
// as 150 + 0Ah; on a handle not open for writing, DOS error 5, access
// denied. The program ends with it, and the host keeps what was lost.
TEST(LoaderOutput, AFailedWriteOnADeviceEndsWithTheDosErrorCode) {
  struct Case {
    const char* name;
    std::function<int()> open_output;  // the descriptor standard output is on
    int exit_code;
    int lost_error;  // the host's error kept for the host to report
  };
  const Case cases[] = {
      {"a full device", [] { return open("/dev/full", O_WRONLY); }, 160, ENOSPC},
      {"a device open to read", [] { return open("/dev/null", O_RDONLY); }, 5, EBADF},
  };
  for (const Case& c : cases) {
    const int fd = c.open_output();
    ASSERT_GE(fd, 0) << c.name;
    EmulatedPc pc;
    const ShowRun run = RunShow(fd, 0, &pc);
    close(fd);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(pc.dos_output().LostError(), c.lost_error) << c.name;
    EXPECT_GE(pc.dos_output().LostBytes(), 2u) << c.name << ": the line end at least";
    // Nothing of the screen is set back: the credit line stays, the cursor
    // is shown, the line end never reached the screen.
    ExpectCreditPage(pc);
    EXPECT_EQ(CursorOf(pc).row, 0) << c.name;
  }
}

TEST(LoaderOutput, AFileThatCannotTakeTheLineEndStillGivesZero) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);  // a closed pipe: EPIPE (SIGPIPE is ignored by the host)
  std::signal(SIGPIPE, SIG_IGN);
  EmulatedPc pc;
  const ShowRun run = RunShow(fds[1], 0, &pc);
  close(fds[1]);
  EXPECT_EQ(run.exit_code, 0);
  // What was lost is kept for the host to say.
  EXPECT_EQ(pc.dos_output().LostBytes(), 2u);
  EXPECT_EQ(pc.dos_output().LostError(), EPIPE);
}

TEST(LoaderOutput, ErrorLineFormat) {
  OutputFile out;
  EmulatedPc pc;
  pc.SetOutputDescriptor(out.fd());
  EXPECT_EQ(pc.Run([] {
    StartUp();
    EndWithError(5);
  }),
            5);
  EXPECT_TRUE(IsErrorLine(out.Contents(), "005")) << out.Contents();
}

TEST(LoaderOutput, TheErrorLineGoesAfterWhatIsBuffered) {
  OutputFile out;
  EmulatedPc pc;
  pc.SetOutputDescriptor(out.fd());
  pc.Run([] {
    StartUp();
    const uint8_t text[] = {'o', 'k'};
    WriteOutput(text, 2);
    EndWithError(203);
  });
  EXPECT_EQ(out.Contents().substr(0, 16), "okRuntime error ");
}

// Operations in order, as tokens, with repeats of one token or of a pair of
// tokens (a fade's writes and waits) merged.
std::string StageSignature(const std::vector<MachineEvent>& events) {
  std::vector<std::string> tokens;
  for (const MachineEvent& e : events) {
    std::string token;
    switch (e.kind) {
      case MachineEvent::kTextFill: token = "fill" + std::to_string(e.count); break;
      case MachineEvent::kTextCopyIn: token = e.count == 3040 ? "picture" : "present"; break;
      case MachineEvent::kTextCopyOut: token = "copyout"; break;
      case MachineEvent::kTextStore: token = "store"; break;
      case MachineEvent::kDacRead: token = "dacread"; break;
      case MachineEvent::kDacWrite: token = "dacwrite"; break;
      case MachineEvent::kCrtcWrite: token = "crtc"; break;
      case MachineEvent::kCursorShape: {
        char buf[16];
        std::snprintf(buf, sizeof buf, "shape%02X%02X", e.start, e.end);
        token = buf;
        break;
      }
      case MachineEvent::kCursorPosition: token = "goto"; break;
      case MachineEvent::kWait: token = "wait"; break;
      case MachineEvent::kReadKey: token = "key"; break;
      case MachineEvent::kOutputWrite: token = "out" + std::to_string(e.count); break;
      case MachineEvent::kHeapGet: token = "get"; break;
      case MachineEvent::kHeapRelease: token = "release"; break;
    }
    tokens.push_back(token);
    // Drop a repeat of the last token or of the last pair.
    const size_t n = tokens.size();
    if (n >= 2 && tokens[n - 1] == tokens[n - 2]) {
      tokens.pop_back();
    } else if (n >= 4 && tokens[n - 1] == tokens[n - 3] && tokens[n - 2] == tokens[n - 4]) {
      tokens.resize(n - 2);
    }
  }
  std::string out;
  for (const std::string& t : tokens) out += (out.empty() ? "" : " ") + t;
  return out;
}

TEST(LoaderStages, RunInTheOrderOfTheStageTable) {
  OutputFile out;
  const ShowRun run = RunShow(out.fd());
  const std::string sig = StageSignature(run.events);
  const std::string want =
      "shape2607 "              // 2
      "dacread dacwrite wait "  // 3: save, fade out
      "fill32000 crtc "         // 4, 6
      "goto fill4000 picture "  // 7
      "dacwrite crtc wait "     // 8, 9
      "key get copyout "        // 10, 11
      "wait present "           // 12, 13: frames
      "fill4000 release "       // 14, 15
      "dacread dacwrite wait "  // 16
      "store dacwrite wait "    // 17, 18
      "shape0506 out2";         // 19, 20
  EXPECT_EQ(sig, want);
}

TEST(LoaderStages, AKeyTypedAheadIsTakenAtOnceAndLaterKeysStayQueued) {
  OutputFile out;
  EmulatedPc pc;
  pc.PushKey(0x1C0D);
  pc.ScheduleKey(4'000'000'000, 0x011B);  // during the closing fade
  pc.ScheduleKey(4'100'000'000, 0x3920);
  const ShowRun run = RunShow(out.fd(), 100'000'000, &pc);  // during the fade
  EXPECT_EQ(run.exit_code, 0);
  // One key consumed; the one typed in the fade and the two later stay.
  EXPECT_EQ(pc.KeysWaiting(), 3);
  // The key wait returned at once: no time passed in it. The show reads
  // exactly one key.
  int key_reads = 0;
  for (size_t i = 1; i < run.events.size(); ++i) {
    if (run.events[i].kind != MachineEvent::kReadKey) continue;
    ++key_reads;
    const MachineEvent& last_wait = run.events[i - 1];
    ASSERT_EQ(last_wait.kind, MachineEvent::kWait);
    EXPECT_EQ(run.events[i].time_ns, last_wait.time_ns + last_wait.microseconds * 1000ull);
  }
  EXPECT_EQ(key_reads, 1);
}

TEST(LoaderStages, TheShowWaitsForTheKeyWithThePictureUp) {
  OutputFile out;
  const ShowRun run = RunShow(out.fd(), 3'000'000'000);
  ASSERT_EQ(run.exit_code, 0);
  // A frame while the show waits: picture at rows 2-20, the rest zero.
  const auto& frame = run.frames[static_cast<size_t>(2.5 * 70.087)];
  EXPECT_EQ(frame.max_scan_line, 0x4F);
  EXPECT_EQ(frame.cursor_shape, 0x2607);
  for (int i = 0; i < 4000; ++i) {
    const int row = i / 160;
    const uint8_t want = row >= 1 && row <= 19 ? Picture[i - 160] : 0;
    ASSERT_EQ(frame.page[i], want) << "byte " << i;
  }
  // The last frame shows the credit line.
  EXPECT_EQ(run.frames.back().page[0], 'C');
  EXPECT_EQ(run.frames.back().page[1], 0x0A);
}

TEST(LoaderStages, ShowPictureWithoutClearKeepsTheRestAndTheCursor) {
  EmulatedPc pc;
  pc.Run([] { BiosSetCursorPosition(0, 7, 9); });
  const auto before = pc.ColourText();
  pc.Run([] { ShowPicture(Picture, 2, 24, false); });
  for (int i = 0; i < 4000; ++i) {
    const uint8_t want = i >= 23 * 160 ? Picture[i - 23 * 160] : before[i];
    ASSERT_EQ(pc.ColourTextByte(i), want) << i;
  }
  EXPECT_EQ(CursorOf(pc).row, 7);
  EXPECT_EQ(CursorOf(pc).col, 9);
}

}  // namespace
