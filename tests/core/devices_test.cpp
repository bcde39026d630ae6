// The emulated PC's devices: DAC, CRTC, retrace timing, keyboard buffer and
// the BIOS teletype.
#include <gtest/gtest.h>

#include "machine/emulated/emulated_pc.h"
#include "machine/emulated/vga_timing.h"
#include "machine/machine.h"

using emu::DacEntry;
using emu::EmulatedPc;
using emu::VgaTiming;

namespace {

// The index of the first retrace that starts at or after `ns`, found by
// stepping through the retrace starts from a frame before it.
uint64_t FirstRetraceAtOrAfter(uint64_t ns) {
  // The period is cut to whole nanoseconds, but over an hour that adds up to well under a
  // millisecond, too little to push the starting frame below past the answer.
  const uint64_t period = VgaTiming::RetraceStart(1) - VgaTiming::RetraceStart(0);
  // One frame is taken off because the quotient ignores the 13.092 ms before retrace 0, and the
  // clamp at 0 keeps the unsigned value from wrapping. For 500 ms the quotient is 35, the search
  // starts at 34 (about 498.2 ms) and stops at 35 (about 512.5 ms).
  uint64_t frame = ns / period > 0 ? ns / period - 1 : 0;
  while (VgaTiming::RetraceStart(frame) < ns) ++frame;
  // Counting from 0, this index is also the number of retraces that started before ns, which is
  // why the keyboard tests compare it with RetracesStarted().
  return frame;
}

TEST(Dac, StartsWithTheEgaColoursAndBlackAbove63) {
  EmulatedPc pc;
  struct Case {
    int index;
    DacEntry colour;
  };
  // Index bits 0 to 2 add 42 to blue, green and red, bits 3 to 5 add 21 in the same order. So 0x14
  // is red 42 plus green 21, and 0x3A is 21 in all three with another 42 on green.
  const Case cases[] = {{0x00, {0, 0, 0}},    {0x01, {0, 0, 42}},   {0x07, {42, 42, 42}},
                        {0x14, {42, 21, 0}},  {0x38, {21, 21, 21}}, {0x3A, {21, 63, 21}},
                        {0x3F, {63, 63, 63}}, {0x40, {0, 0, 0}},    {0xFF, {0, 0, 0}}};
  for (const Case& c : cases) EXPECT_EQ(pc.vga().dac.Entry(c.index), c.colour) << c.index;
}

TEST(Dac, ReadAndWriteIndexesAreSeparateAndAutoIncrement) {
  EmulatedPc pc;
  pc.Run([] {
    PortOut(PortDacWriteIndex, 10);
    for (int v = 1; v <= 6; ++v) PortOut(PortDacData, static_cast<uint8_t>(v));
    // Set after the writes, so that a shared index would show: the later write would then not land
    // in entry 12.
    PortOut(PortDacReadIndex, 0x3F);
  });
  EXPECT_EQ(pc.vga().dac.Entry(10), (DacEntry{1, 2, 3}));
  EXPECT_EQ(pc.vga().dac.Entry(11), (DacEntry{4, 5, 6}));
  // Reading from 3Fh did not move the write index (12 next).
  uint8_t read[6];
  pc.Run([&read] {
    // Six reads cover two entries, 3Fh and then 40h, which is black.
    for (uint8_t& v : read) v = PortIn(PortDacData);
    PortOut(PortDacData, 0x7F);  // 6 bits kept
    PortOut(PortDacData, 0);
    PortOut(PortDacData, 0);
  });
  EXPECT_EQ(read[0], 63);
  EXPECT_EQ(read[1], 63);
  EXPECT_EQ(read[2], 63);
  EXPECT_EQ(read[3], 0) << "read index moved on to entry 40h";
  EXPECT_EQ(pc.vga().dac.Entry(12), (DacEntry{0x3F, 0, 0}));
}

TEST(Dac, AnEntryChangesOnlyWithItsThirdComponent) {
  EmulatedPc pc;
  pc.Run([] {
    PortOut(PortDacWriteIndex, 1);
    PortOut(PortDacData, 9);
    PortOut(PortDacData, 9);
  });
  // Two components leave the entry at its starting blue; they are held until a third arrives.
  EXPECT_EQ(pc.vga().dac.Entry(1), (DacEntry{0, 0, 42}));
  // A new write index restarts the component count.
  pc.Run([] {
    // Without the restart, the 7 would complete the pending pair and entry 1 would become 9, 9, 7.
    PortOut(PortDacWriteIndex, 1);
    PortOut(PortDacData, 7);
    PortOut(PortDacData, 8);
    PortOut(PortDacData, 9);
  });
  EXPECT_EQ(pc.vga().dac.Entry(1), (DacEntry{7, 8, 9}));
}

TEST(Crtc, MaximumScanLineStartsAt4FAndIsReadAndWrittenThroughTheIndex) {
  EmulatedPc pc;
  EXPECT_EQ(pc.vga().crtc.Get(emu::VgaCrtc::kMaximumScanLine), 0x4F);
  // The height is the low five bits plus one: 0x4F gives 15 + 1, and 0x41 below gives 1 + 1.
  EXPECT_EQ(pc.vga().crtc.CharacterHeight(), 16);
  uint8_t seen = 0;
  pc.Run([&seen] {
    PortOut(PortCrtcIndex, 9);
    seen = PortIn(PortCrtcData);
    PortOut(PortCrtcData, 0x41);
  });
  EXPECT_EQ(seen, 0x4F);
  EXPECT_EQ(pc.vga().crtc.CharacterHeight(), 2);
}

TEST(RetraceTiming, SeventyHertzWithARetraceOfTwoLines) {
  // Averaged over 1000 frames, so that rounding each start to a whole nanosecond does not matter.
  const double period_ns =
      static_cast<double>(VgaTiming::RetraceStart(1000) - VgaTiming::RetraceStart(0)) / 1000;
  EXPECT_NEAR(1e9 / period_ns, 70.087, 0.001);
  const uint64_t start = VgaTiming::RetraceStart(3);
  EXPECT_TRUE(VgaTiming::InRetrace(start));
  EXPECT_FALSE(VgaTiming::InRetrace(start - 1));
  uint64_t end = start;
  while (VgaTiming::InRetrace(end)) ++end;
  EXPECT_NEAR(static_cast<double>(end - start), 63'555, 5);  // 1800 dots
}

// The conversions between nanoseconds and dot clocks against 128-bit
// arithmetic, from the first retraces to times far beyond any show, where a
// 64-bit product of nanoseconds and the dot clock would overflow.
TEST(RetraceTiming, DotsAndTimesAreExactAtEveryMagnitude) {
  __extension__ using Wide = unsigned __int128;
  constexpr Wide kKhz = VgaTiming::kDotClockHz / 1000;
  const uint64_t hour_ns = 3'600'000'000'000;
  // At about 28'322 kHz, even nanoseconds times kilohertz passes 64 bits near 651'300 seconds, so
  // the 651'400 second entry lies just beyond that point.
  const uint64_t times[] = {0,
                            1,
                            999'999,
                            13'092'000,
                            hour_ns,
                            hour_ns + 123'456'789,
                            651'400 * 1'000'000'000ull,
                            1ull << 62,
                            ~0ull};
  for (const uint64_t ns : times) {
    const Wide dots = static_cast<Wide>(ns) * kKhz / 1'000'000;
    EXPECT_EQ(VgaTiming::DotsAt(ns), static_cast<uint64_t>(dots)) << ns;
    // The first nanosecond of that dot count is at or before ns, and one
    // nanosecond earlier the count was smaller.
    const uint64_t first = VgaTiming::TimeOfDot(static_cast<uint64_t>(dots));
    // Rounded up, where DotsAt rounds down. Dot 1 falls at about 35.3 ns, so its time is 36:
    // DotsAt(36) is 1 and DotsAt(35) is still 0.
    EXPECT_EQ(first, static_cast<uint64_t>((dots * 1'000'000 + kKhz - 1) / kKhz)) << ns;
    EXPECT_LE(first, ns);
    // Dot 0 starts at time 0, where first - 1 would wrap to the largest 64-bit value.
    if (first > 0) {
      EXPECT_LT(VgaTiming::DotsAt(first - 1), static_cast<uint64_t>(dots)) << ns;
    }
  }
  // The last retrace of an hour starts an hour in.
  const uint64_t frame = FirstRetraceAtOrAfter(hour_ns);
  EXPECT_GE(VgaTiming::RetraceStart(frame), hour_ns);
  EXPECT_LT(VgaTiming::RetraceStart(frame - 1), hour_ns);
}

TEST(Keyboard, AKeyAnHourLateStillArrivesAtItsTime) {
  EmulatedPc pc;
  const uint64_t hour_ns = 3'600'000'000'000;
  // A BIOS key word has the scan code in the high byte and the character in the low one: 0x1C0D is
  // Enter.
  pc.ScheduleKey(hour_ns, 0x1C0D);
  uint16_t key = 0;
  pc.Run([&key] { key = BiosReadKey(); });
  EXPECT_EQ(key, 0x1C0D);
  EXPECT_EQ(pc.NowNs(), hour_ns);
  EXPECT_EQ(pc.RetracesStarted(), FirstRetraceAtOrAfter(hour_ns));
}

TEST(RetraceTiming, StatusBitThreeFollowsTheVirtualClock) {
  EmulatedPc pc;
  // Port reads take a microsecond each, so polling reaches the retrace.
  int reads_until_set = 0;
  uint64_t set_at = 0;
  pc.Run([&] {
    while (!(PortIn(PortInputStatus1) & 0x08)) ++reads_until_set;
    set_at = pc.NowNs();
  });
  EXPECT_GE(set_at, VgaTiming::RetraceStart(0));
  // The clock moves in steps of one read, so the bit is seen slightly after the retrace starts.
  EXPECT_LT(set_at, VgaTiming::RetraceStart(0) + 2000);
  EXPECT_NEAR(reads_until_set, 13092, 2);
}

TEST(Keyboard, BufferHoldsFifteenKeysInOrder) {
  EmulatedPc pc;
  for (uint16_t k = 1; k <= 15; ++k) EXPECT_TRUE(pc.PushKey(k));
  EXPECT_FALSE(pc.PushKey(16)) << "the sixteenth key does not fit";
  uint16_t first = 0, second = 0;
  pc.Run([&] {
    first = BiosReadKey();
    second = BiosReadKey();
  });
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  // Two of the fifteen were read, so exactly two more fit before the buffer refuses again.
  EXPECT_EQ(pc.KeysWaiting(), 13);
  EXPECT_TRUE(pc.PushKey(16));
  EXPECT_TRUE(pc.PushKey(17));
  EXPECT_FALSE(pc.PushKey(18));
}

TEST(Keyboard, KeyWaitAdvancesTheClockToTheScheduledKey) {
  EmulatedPc pc;
  pc.ScheduleKey(500'000'000, 0x1C0D);
  // This later key must stay out of the buffer: the wait stops the clock at 500 ms, so no key is
  // waiting afterwards.
  pc.ScheduleKey(600'000'000, 0x011B);
  uint16_t key = 0;
  pc.Run([&key] { key = BiosReadKey(); });
  EXPECT_EQ(key, 0x1C0D);
  EXPECT_EQ(pc.NowNs(), 500'000'000u);
  EXPECT_EQ(pc.KeysWaiting(), 0);
  EXPECT_EQ(pc.RetracesStarted(), FirstRetraceAtOrAfter(500'000'000));
}

TEST(Keyboard, AKeyWaitWithNothingToTypeIsAHostFault) {
  EmulatedPc pc;
  // With no key buffered or scheduled the wait could never end, so the run stops with a fault
  // whose text points to the option that supplies a key.
  EXPECT_EQ(pc.Run([] { BiosReadKey(); }), EmulatedPc::kExitHostFault);
  EXPECT_NE(pc.HostFault().find("--key-at"), std::string::npos);
}

class Teletype : public ::testing::Test {
 protected:
  // A cell is two bytes, the character at the even offset and its attribute at the odd one after
  // it.
  uint8_t Char(int row, int col) const { return pc.ColourTextByte((row * 80 + col) * 2); }
  uint8_t Attr(int row, int col) const { return pc.ColourTextByte((row * 80 + col) * 2 + 1); }
  void Cursor(int* row, int* col) const {
    uint8_t s, e, r, c;
    pc.GetCursor(&s, &e, &r, &c);
    *row = r;
    *col = c;
  }
  EmulatedPc pc;
};

TEST_F(Teletype, CarriageReturnLineFeedAndWrap) {
  for (uint8_t ch : {'A', 'B', '\r', 'C', '\n'}) pc.TeletypeOutput(ch);
  int row, col;
  Cursor(&row, &col);
  // CR went back to column 0 without erasing, so C replaced A and B stayed.
  EXPECT_EQ(Char(0, 0), 'C');
  EXPECT_EQ(Char(0, 1), 'B');
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 1) << "LF keeps the column";
  pc.Run([] { BiosSetCursorPosition(0, 3, 79); });
  pc.TeletypeOutput('Z');
  Cursor(&row, &col);
  EXPECT_EQ(Char(3, 79), 'Z');
  EXPECT_EQ(row, 4);
  EXPECT_EQ(col, 0);
}

TEST_F(Teletype, LineFeedOnTheLastRowScrollsWithTheAttributeUnderTheCursor) {
  pc.SetColourTextByte(0, 'T');
  // Offset 160 is the start of row 1, so the U must move up to row 0 and push out the T.
  pc.SetColourTextByte(160, 'U');
  pc.SetColourTextByte((24 * 80 + 5) * 2 + 1, 0x1E);
  pc.Run([] { BiosSetCursorPosition(0, 24, 5); });
  pc.TeletypeOutput('\n');
  int row, col;
  Cursor(&row, &col);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(col, 5);
  EXPECT_EQ(Char(0, 0), 'U');
  EXPECT_EQ(Char(24, 0), ' ');
  // Checked at the far end of the row, to show that the attribute from column 5 fills the whole
  // new line.
  EXPECT_EQ(Attr(24, 79), 0x1E);
}

TEST(Heap, GrantsUpToItsLimitAndChecksReleases) {
  EmulatedPc pc;
  // One byte short of two 4000-byte blocks, so the first request fits and the second gets null.
  pc.SetHeapLimit(7999);
  void* a = nullptr;
  void* b = nullptr;
  pc.Run([&] {
    a = HeapGet(4000);
    b = HeapGet(4000);
  });
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(pc.HeapInUse(), 4000u);
  // A release must give the size that was requested; one byte less is a fault.
  EXPECT_EQ(pc.Run([a] { HeapRelease(a, 3999); }), EmulatedPc::kExitHostFault);
  pc.Run([a] { HeapRelease(a, 4000); });
  EXPECT_EQ(pc.HeapBlocks(), 0u);
}

}  // namespace
