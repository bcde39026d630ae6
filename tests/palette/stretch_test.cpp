// The vertical stretch-in: the Maximum Scan Line register over the show.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "machine/emulated/emulated_pc.h"
#include "presentation/loader.h"
#include "tests/support/show_capture.h"

using emu::EmulatedPc;
using emu::MachineEvent;

namespace {

TEST(SetMaxScanLine, KeepsBitsFiveToSeven) {
  struct Case {
    uint8_t before, value, after;
  };
  const Case cases[] = {{0x4F, 1, 0x41}, {0x4F, 15, 0x4F}, {0xE3, 5, 0xE5}, {0x00, 7, 0x07}};
  for (const Case& c : cases) {
    EmulatedPc pc;
    pc.SetCrtcRegister(emu::VgaCrtc::kMaximumScanLine, c.before);
    pc.Run([&c] { SetMaxScanLine(c.value); });
    EXPECT_EQ(pc.vga().crtc.Get(emu::VgaCrtc::kMaximumScanLine), c.after);
  }
}

TEST(Stretch, FifteenWritesEachFollowedByAFifteenMillisecondWait) {
  const int out = open("/dev/null", O_WRONLY);
  const testing_support::ShowRun run = testing_support::RunShow(out);
  close(out);
  // The register writes after the picture is drawn: the stretch.
  std::vector<const MachineEvent*> stretch;
  bool drawn = false;
  for (const MachineEvent& e : run.events) {
    if (e.kind == MachineEvent::kTextCopyIn) drawn = true;
    if (e.kind == MachineEvent::kReadKey) break;
    if (drawn && (e.kind == MachineEvent::kCrtcWrite || e.kind == MachineEvent::kWait))
      stretch.push_back(&e);
  }
  ASSERT_EQ(stretch.size(), 30u);
  for (size_t i = 0; i < 15; ++i) {
    EXPECT_EQ(stretch[2 * i]->kind, MachineEvent::kCrtcWrite);
    EXPECT_EQ(stretch[2 * i]->index, 9u);
    EXPECT_EQ(stretch[2 * i]->value, 0x41u + i);
    EXPECT_EQ(stretch[2 * i + 1]->kind, MachineEvent::kWait);
    EXPECT_EQ(stretch[2 * i + 1]->microseconds, 15000u);
  }
}

TEST(Stretch, FramesShowTheHeightGrowingFromTwoToSixteenLines) {
  const int out = open("/dev/null", O_WRONLY);
  const testing_support::ShowRun run = testing_support::RunShow(out);
  close(out);
  ASSERT_EQ(run.exit_code, 0);
  std::vector<uint8_t> seen;
  uint64_t first_squeezed = 0, last_squeezed = 0;
  for (const auto& f : run.frames) {
    EXPECT_EQ(f.max_scan_line & 0xE0, 0x40) << "bits 5-7 kept";
    if (seen.empty() || seen.back() != f.max_scan_line) seen.push_back(f.max_scan_line);
    if (f.max_scan_line != 0x4F) {
      if (first_squeezed == 0) first_squeezed = f.time_ns;
      last_squeezed = f.time_ns;
    }
  }
  // 4F before, squeezed to 41, growing by one without going back, 4F after.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), 0x4F);
  EXPECT_EQ(seen[1], 0x41);
  EXPECT_EQ(seen.back(), 0x4F);
  for (size_t i = 2; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  // The height leaves 2 lines after the lighting and its first 15 ms wait,
  // and reaches 16 lines about 225 ms after the lighting.
  const double squeezed_ms = static_cast<double>(last_squeezed - first_squeezed) / 1e6;
  EXPECT_GT(squeezed_ms, 225 - 2 * 14.3);
  EXPECT_LT(squeezed_ms, 225 + 2 * 14.3);
}

}  // namespace
