// The palette store and the fades, observed on the emulated PC.
#include "palette/palette.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "machine/emulated/emulated_pc.h"
#include "tests/support/show_capture.h"

using emu::DacEntry;
using emu::EmulatedPc;
using emu::MachineEvent;

namespace {

std::vector<MachineEvent> Only(const std::vector<MachineEvent>& events, MachineEvent::Kind kind) {
  std::vector<MachineEvent> out;
  std::copy_if(events.begin(), events.end(), std::back_inserter(out),
               [kind](const MachineEvent& e) { return e.kind == kind; });
  return out;
}

TEST(SetPaletteLevel, ScalesWithWholeNumberDivision) {
  struct Case {
    uint8_t level;
    DacEntry want;
  };
  // Saved entry 5 is (63, 1, 32).
  const Case cases[] = {
      {63, {63, 1, 32}}, {62, {62, 0, 31}}, {32, {32, 0, 16}}, {1, {1, 0, 0}}, {0, {0, 0, 0}}};
  for (const Case& c : cases) {
    EmulatedPc pc;
    pc.SetDacEntry(5, {63, 1, 32});
    pc.Run([&c] {
      SavePalette();
      SetPaletteLevel(c.level);
    });
    EXPECT_EQ(pc.vga().dac.Entry(5), c.want) << int(c.level);
  }
}

TEST(SetPaletteLevel, FullLevelWritesWhatRestorePaletteWrites) {
  std::vector<MachineEvent> level_log, restore_log;
  {
    EmulatedPc pc;
    pc.Run(SavePalette);
    pc.SetEventLog(&level_log);
    pc.Run([] { SetPaletteLevel(63); });
  }
  {
    EmulatedPc pc;
    pc.Run(SavePalette);
    pc.SetEventLog(&restore_log);
    pc.Run(RestorePalette);
  }
  const auto a = Only(level_log, MachineEvent::kDacWrite);
  const auto b = Only(restore_log, MachineEvent::kDacWrite);
  ASSERT_EQ(a.size(), 64u);
  ASSERT_EQ(b.size(), 64u);
  for (size_t i = 0; i < 64; ++i) {
    EXPECT_EQ(a[i].index, i);
    EXPECT_EQ(std::tie(a[i].index, a[i].red, a[i].green, a[i].blue),
              std::tie(b[i].index, b[i].red, b[i].green, b[i].blue));
  }
}

TEST(Fades, SixtyFourStepsEachFollowedByOneWait) {
  struct Case {
    void (*fade)();
    uint32_t delay_us;
    uint8_t first_level_entry7;
  };
  const Case cases[] = {{[] { FadeOut(15); }, 15000, 42},
                        {[] { FadeIn(40); }, 40000, 0},
                        {[] { FadeOut(0); }, 0, 42}};
  for (const Case& c : cases) {
    EmulatedPc pc;
    pc.Run(SavePalette);
    std::vector<MachineEvent> log;
    pc.SetEventLog(&log);
    const uint64_t start = pc.NowNs();
    pc.Run(c.fade);
    const auto waits = Only(log, MachineEvent::kWait);
    ASSERT_EQ(waits.size(), 64u);
    for (const MachineEvent& w : waits) EXPECT_EQ(w.microseconds, c.delay_us);
    // Each step writes entries 0-63 and then waits.
    ASSERT_EQ(Only(log, MachineEvent::kDacWrite).size(), 64u * 64u);
    EXPECT_EQ(log[64].kind, MachineEvent::kWait);
    EXPECT_EQ(log[0].red, 0u);
    EXPECT_EQ(log[7].red, c.first_level_entry7);
    // Virtual time: the waits plus one microsecond per port access.
    EXPECT_EQ(pc.NowNs() - start, 64ull * c.delay_us * 1000 + 64ull * 64 * 4 * 1000);
  }
}

TEST(Fades, DacEntriesAbove63AreNeverTouched) {
  EmulatedPc pc;
  for (int i = 64; i < 256; ++i)
    pc.SetDacEntry(i, {static_cast<uint8_t>(i & 63), 7, static_cast<uint8_t>(63 - (i & 63))});
  const auto before = pc.vga().dac.Entries();
  const int null_fd = open("/dev/null", O_WRONLY);
  testing_support::ShowRun run = testing_support::RunShow(null_fd, 0, &pc);
  close(null_fd);
  for (const MachineEvent& e : run.events)
    if (e.kind == MachineEvent::kDacWrite || e.kind == MachineEvent::kDacRead) {
      ASSERT_LT(e.index, 64u);
    }
  for (int i = 64; i < 256; ++i) EXPECT_EQ(pc.vga().dac.Entry(i), before[i]) << i;
}

// Finds the level L with dac == saved * L / 63 for every entry, or -1.
int LevelOf(const std::array<DacEntry, 64>& dac, const std::array<DacEntry, 64>& saved) {
  for (int level = 0; level <= 63; ++level) {
    bool all = true;
    for (int i = 0; i < 64 && all; ++i) {
      const DacEntry want{static_cast<uint8_t>(saved[i].red * level / 63),
                          static_cast<uint8_t>(saved[i].green * level / 63),
                          static_cast<uint8_t>(saved[i].blue * level / 63)};
      all = dac[i] == want;
    }
    if (all) return level;
  }
  return -1;
}

TEST(Fades, TheShowFadesOutThenInThroughWholeLevels) {
  EmulatedPc pc;
  std::array<DacEntry, 64> saved;
  for (int i = 0; i < 64; ++i) saved[i] = pc.vga().dac.Entry(i);
  const int out = open("/dev/null", O_WRONLY);
  const testing_support::ShowRun run = testing_support::RunShow(out, 0, &pc);
  close(out);
  ASSERT_EQ(run.exit_code, 0);
  // Opening fade: the frames until the picture is lit.
  int last = 64;
  size_t i = 0;
  for (; i < run.frames.size() && run.frames[i].max_scan_line == 0x4F; ++i) {
    const int level = LevelOf(run.frames[i].dac, saved);
    ASSERT_GE(level, 0) << "frame " << i;
    EXPECT_LE(level, last) << "frame " << i;
    last = level;
  }
  EXPECT_EQ(last, 0);
  EXPECT_NEAR(static_cast<double>(run.frames[i].time_ns) / 1e9, 0.96, 0.04);
  // Closing fade-in: from the frame with the credit line to the end.
  size_t credit = run.frames.size();
  while (credit > 0 && run.frames[credit - 1].page[0] == 'C') --credit;
  last = -1;
  for (size_t k = credit; k < run.frames.size(); ++k) {
    const int level = LevelOf(run.frames[k].dac, saved);
    ASSERT_GE(level, 0) << "frame " << k;
    EXPECT_GE(level, last) << "frame " << k;
    last = level;
  }
  const double fade_in_s =
      static_cast<double>(run.frames.back().time_ns - run.frames[credit].time_ns) / 1e9;
  EXPECT_NEAR(fade_in_s, 2.56, 0.05);
  for (int k = 0; k < 64; ++k) EXPECT_EQ(pc.vga().dac.Entry(k), saved[k]) << "exit palette " << k;
}

TEST(DelayMs, AsksTheBiosForThatManyThousandMicroseconds) {
  struct Case {
    uint16_t ms;
    uint32_t us;
  };
  for (const Case& c : {Case{0, 0}, Case{15, 15000}, Case{65535, 65535000}}) {
    EmulatedPc pc;
    std::vector<MachineEvent> log;
    pc.SetEventLog(&log);
    pc.Run([&c] { DelayMs(c.ms); });
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].microseconds, c.us);
    EXPECT_EQ(pc.NowNs(), c.us * 1000ull);
  }
}

}  // namespace
