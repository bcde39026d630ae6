// The text-screen services on the emulated PC.
#include "textscreen/textscreen.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/emulated/emulated_pc.h"
#include "machine/emulated/vga_timing.h"
#include "machine/machine.h"

using emu::EmulatedPc;

namespace {

struct CursorState {
  uint16_t shape;
  int row;
  int col;
};

CursorState CursorOf(const EmulatedPc& pc) {
  uint8_t s, e, r, c;
  pc.GetCursor(&s, &e, &r, &c);
  return {static_cast<uint16_t>(s << 8 | e), r, c};
}

// The count takes a single byte, so the text must stay within 255 characters. No terminator
// follows it.
std::vector<uint8_t> LengthPrefixed(const std::string& s) {
  std::vector<uint8_t> out{static_cast<uint8_t>(s.size())};
  for (char ch : s) out.push_back(static_cast<uint8_t>(ch));
  return out;
}

// WriteXY of `text` at column, row (counted from 1) in fg on bg, run on the
// machine.
void RunWriteXY(EmulatedPc& pc, uint8_t column, uint8_t row, const std::string& text, uint8_t fg,
                uint8_t bg) {
  // Held in a local so that the bytes outlive the lambda, which only borrows them.
  const std::vector<uint8_t> counted = LengthPrefixed(text);
  pc.Run([&] { WriteXY(column, row, counted.data(), fg, bg); });
}

TEST(GotoXY, ClampsToTheScreen) {
  struct Case {
    uint8_t col, row;
    int want_row, want_col;
  };
  // Inputs are column first, expectations row first. Zero is raised to 1 and larger values cut to
  // 80 and 25, so 200,30 ends at row 24, column 79, while 40,12 is only shifted to counting from
  // 0.
  const Case cases[] = {{0, 0, 0, 0},     {200, 30, 24, 79}, {1, 1, 0, 0},
                        {80, 25, 24, 79}, {81, 26, 24, 79},  {40, 12, 11, 39}};
  for (const Case& c : cases) {
    // A new machine per case, since several cases expect the same corner and a cursor left there
    // would hide a call that did nothing.
    EmulatedPc pc;
    pc.Run([&c] { GotoXY(c.col, c.row); });
    const CursorState cursor = CursorOf(pc);
    EXPECT_EQ(cursor.row, c.want_row) << int(c.col) << "," << int(c.row);
    EXPECT_EQ(cursor.col, c.want_col) << int(c.col) << "," << int(c.row);
  }
}

TEST(CursorShape, HideAndShowSetTheBiosShape) {
  EmulatedPc pc;
  pc.Run(HideCursor);
  EXPECT_EQ(CursorOf(pc).shape, 0x2607);
  EXPECT_TRUE(pc.vga().crtc.Get(emu::VgaCrtc::kCursorStart) & 0x20);
  pc.Run(ShowCursor);
  EXPECT_EQ(CursorOf(pc).shape, 0x0506);
}

TEST(CursorShape, TheBiosScalesEightLineShapesIntoTheSixteenLineCell) {
  struct Case {
    uint8_t start, end, crtc_start, crtc_end;
  };
  const Case cases[] = {
      {0x06, 0x07, 0x0D, 0x0E},                            // the usual underline
      {0x05, 0x06, 0x0D, 0x0E}, {0x00, 0x07, 0x00, 0x0F},  // a full block
      {0x04, 0x07, 0x08, 0x0F},                            // the lower half
      {0x00, 0x02, 0x00, 0x02},                            // at the top: unchanged
      {0x0C, 0x0D, 0x0C, 0x0D},                            // already in 16-line terms
      {0x26, 0x07, 0x26, 0x07},                            // hidden
  };
  for (const Case& c : cases) {
    EmulatedPc pc;
    pc.Run([&c] { BiosSetCursorShape(c.start, c.end); });
    // The shape reads back as the caller gave it; only the CRTC registers hold scaled lines. For 4
    // to 7 that is 0x0407 here and 8 to 15 in the card.
    EXPECT_EQ(CursorOf(pc).shape, c.start << 8 | c.end);
    EXPECT_EQ(pc.vga().crtc.Get(emu::VgaCrtc::kCursorStart), c.crtc_start) << int(c.start);
    EXPECT_EQ(pc.vga().crtc.Get(emu::VgaCrtc::kCursorEnd), c.crtc_end) << int(c.start);
  }
}

TEST(WriteXY, WritesCharactersAndAttributeWithoutMovingTheCursor) {
  EmulatedPc pc;
  const CursorState before = CursorOf(pc);
  RunWriteXY(pc, 1, 1, "Hi!", 10, 0);
  // The last pair is the untouched fourth cell: the write stops at the count, and the count byte
  // itself is not shown.
  const uint8_t want[] = {'H', 0x0A, 'i', 0x0A, '!', 0x0A, ' ', 0x07};
  EXPECT_TRUE(std::equal(std::begin(want), std::end(want), pc.ColourText().begin()));
  const CursorState after = CursorOf(pc);
  EXPECT_EQ(after.row, before.row);
  EXPECT_EQ(after.col, before.col);
}

TEST(WriteXY, AttributeIsBackgroundTimesSixteenPlusForegroundInEightBits) {
  struct Case {
    uint8_t fg, bg, attribute;
  };
  // The sum wraps at 256: 2 on 17 is 274, which leaves 0x12, and 255 on 1 is 271, which leaves
  // 0x0F. A foreground of 16 carries into the background, giving 0x10.
  const Case cases[] = {{14, 1, 0x1E}, {2, 17, 0x12}, {10, 0, 0x0A},
                        {16, 0, 0x10}, {15, 7, 0x7F}, {255, 1, 0x0F}};
  for (const Case& c : cases) {
    EmulatedPc pc;
    RunWriteXY(pc, 5, 3, "x", c.fg, c.bg);
    // Column 5, row 3 is cell 2 * 80 + 4 = 164; its attribute is the odd byte, 329.
    EXPECT_EQ(pc.ColourTextByte((2 * 80 + 4) * 2 + 1), c.attribute)
        << int(c.fg) << " on " << int(c.bg);
  }
}

TEST(WriteXY, EmptyStringChangesNothing) {
  EmulatedPc pc;
  const auto before = pc.ColourText();
  RunWriteXY(pc, 1, 1, "", 10, 0);
  EXPECT_EQ(pc.ColourText(), before);
}

TEST(WriteXY, RunsPastColumn80IntoTheNextRow) {
  EmulatedPc pc;
  // Columns 79 and 80 take the first two letters, and the third goes on at column 1 of row 3.
  RunWriteXY(pc, 79, 2, "abc", 7, 0);
  EXPECT_EQ(pc.ColourTextByte((1 * 80 + 78) * 2), 'a');
  EXPECT_EQ(pc.ColourTextByte((1 * 80 + 79) * 2), 'b');
  EXPECT_EQ(pc.ColourTextByte((2 * 80 + 0) * 2), 'c');
}

TEST(WriteXY, ModeSevenWritesMonochromeMemoryOnly) {
  EmulatedPc pc;
  pc.SetVideoModeByte(7);
  const auto colour_before = pc.ColourText();
  RunWriteXY(pc, 2, 1, "M", 15, 0);
  EXPECT_EQ(pc.ColourText(), colour_before);
  // Column 2 of row 1 is cell 1, so its character is at byte 2 and its attribute at byte 3.
  EXPECT_EQ(pc.mono_text()[2], 'M');
  EXPECT_EQ(pc.mono_text()[3], 0x0F);
}

TEST(WriteXY, UsesTheColumnsByteOfTheBiosDataArea) {
  EmulatedPc pc;
  pc.SetBiosWord(emu::BiosDataArea::kScreenColumns, 40);
  RunWriteXY(pc, 1, 2, "w", 7, 0);
  // With 40 columns row 2 starts at cell 40, not 80.
  EXPECT_EQ(pc.ColourTextByte(40 * 2), 'w');
}

TEST(WaitRetrace, ReturnsAtTheStartOfTheNextRetrace) {
  using emu::VgaTiming;
  EmulatedPc pc;
  pc.Run(WaitRetrace);
  const uint64_t first = pc.NowNs();
  // The two bounds catch a return before the retrace and one more than a microsecond after its
  // start.
  EXPECT_GE(first, VgaTiming::RetraceStart(0));
  EXPECT_LE(first, VgaTiming::RetraceStart(0) + 1000);
  // Called during that retrace, it waits for the following one.
  pc.Run(WaitRetrace);
  // The clock runs on between runs of one machine, so a call satisfied by the retrace already
  // under way would leave the time near RetraceStart(0) and fail here.
  EXPECT_GE(pc.NowNs(), VgaTiming::RetraceStart(1));
  EXPECT_LE(pc.NowNs(), VgaTiming::RetraceStart(1) + 1000);
}

TEST(WaitKey, ConsumesOneKeyAndLeavesTheRest) {
  EmulatedPc pc;
  // Each key word has the scan code in the high byte and the character in the low byte: this is
  // the space bar, and the next, Up, has character 0.
  pc.PushKey(0x3920);
  pc.PushKey(0x4800);  // an extended key stays queued
  pc.Run(WaitKey);
  EXPECT_EQ(pc.KeysWaiting(), 1);
}

}  // namespace
