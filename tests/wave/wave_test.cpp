// The row wave and slide-out on the emulated PC: every frame's page against
// a page rebuilt cell by cell from the copy taken at the key press.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "machine/emulated/emulated_pc.h"
#include "machine/emulated/vga_timing.h"
#include "presentation/data/data.h"
#include "presentation/loader.h"
#include "tests/support/show_capture.h"

using emu::EmulatedPc;
using Page = std::array<uint8_t, 4000>;

namespace {

// The displacement of one row step, as the loader computes it.
int OffsetFor(uint16_t angle, uint8_t frame, uint8_t drift) {
  Angle = angle;
  Frame = frame;
  ComputeShift();
  return drift + Shift;
}

// One frame rebuilt from the pristine page: rows 1-23 top to bottom, each
// cleared and then given the run of cells starting at its own pristine row,
// placed `offset` cells to the right (the run crosses row boundaries).
void RebuildFrame(const Page& pristine, Page* work, uint16_t* angle, uint8_t frame, uint8_t drift) {
  for (int row = 1; row <= 23; ++row) {
    const int offset = OffsetFor(*angle, frame, drift);
    for (int cell = 0; cell < 80; ++cell)
      (*work)[row * 160 + cell * 2] = (*work)[row * 160 + cell * 2 + 1] = 0;
    const int cells = 80 - offset;
    for (int i = 0; i < cells; ++i) {
      const int to = row * 80 + offset + i;
      const int from = row * 80 + i;
      (*work)[to * 2] = pristine[from * 2];
      (*work)[to * 2 + 1] = pristine[from * 2 + 1];
    }
    *angle = static_cast<uint16_t>(*angle + 15);
  }
}

class Wave : public ::testing::Test {
 protected:
  void SetUp() override {
    pc.Run([] { ShowPicture(Picture, 19, 2, true); });
    pc.TextRead(ColourTextMemory, 0, pristine.data(), 4000);
    // Something on screen row 25, which the wave must leave alone.
    for (int i = 24 * 160; i < 4000; ++i) pc.SetColourTextByte(i, static_cast<uint8_t>(i));
    pc.TextRead(ColourTextMemory, 0, pristine.data(), 4000);
    pc.AddObserver(&capture);
    start_ns = pc.NowNs();
    pc.Run([] {
      TakeBuffers();
      RowWave();
      SlideOut();
    });
    pc.TextRead(ColourTextMemory, 0, last.data(), 4000);
  }

  EmulatedPc pc;
  testing_support::FrameCapture capture;
  Page pristine{};
  Page last{};
  uint64_t start_ns = 0;
};

TEST_F(Wave, EveryFrameIsThePageRebuiltFromThePristineCopy) {
  // The retrace that ends frame k's wait shows frame k - 1 complete; the last
  // frame is still on screen after the slide-out.
  ASSERT_EQ(capture.frames.size(), 150u);
  Page work = pristine;
  uint16_t angle = 0;
  for (int k = 1; k <= 150; ++k) {
    const bool wave = k <= 75;
    const uint8_t frame = static_cast<uint8_t>(wave ? k : 151 - k);
    const uint8_t drift = static_cast<uint8_t>(wave ? 0 : k - 75);
    RebuildFrame(pristine, &work, &angle, frame, drift);
    const Page& shown = k < 150 ? capture.frames[k].page : last;
    for (int i = 0; i < 4000; ++i)
      ASSERT_EQ(shown[i], work[i])
          << "frame " << k << " row " << i / 160 << " column " << i % 160 / 2 + 1;
  }
}

TEST_F(Wave, TheScreenAtTheEndOfTheSlideOut) {
  // Row 1: columns 1-13 stay zero; columns 14-80 hold cells pushed up from
  // the start of pristine row 1 (the farthest push is 67 cells). The exact
  // cells are checked frame by frame above.
  for (int col = 0; col < 80; ++col) {
    const uint8_t ch = last[col * 2], attr = last[col * 2 + 1];
    if (col < 13) {
      EXPECT_EQ(ch | attr, 0) << "row 1 column " << col + 1;
      continue;
    }
    bool from_row_start = false;
    for (int j = 0; j <= col - 13; ++j)
      from_row_start |= pristine[160 + j * 2] == ch && pristine[161 + j * 2] == attr;
    EXPECT_TRUE(from_row_start) << "row 1 column " << col + 1;
  }
  // Rows 2-24: picture cells only in columns 76-80, the first five of each
  // pristine row.
  for (int row = 1; row <= 23; ++row) {
    for (int col = 0; col < 80; ++col) {
      for (int b = 0; b < 2; ++b) {
        const uint8_t want = col < 75 ? 0 : pristine[row * 160 + (col - 75) * 2 + b];
        ASSERT_EQ(last[row * 160 + col * 2 + b], want) << "row " << row + 1 << " col " << col + 1;
      }
    }
  }
  // Row 25 is never touched.
  EXPECT_TRUE(std::equal(last.begin() + 3840, last.end(), pristine.begin() + 3840));
  for (const auto& f : capture.frames)
    ASSERT_TRUE(std::equal(f.page.begin() + 3840, f.page.end(), pristine.begin() + 3840));
}

TEST_F(Wave, OneFramePerRefreshEachAfterARetraceAndFiveMilliseconds) {
  using emu::VgaTiming;
  // Frame 150 is built 5 ms after the 150th retrace.
  const uint64_t want = VgaTiming::RetraceStart(149) + 5'000'000;
  EXPECT_NEAR(static_cast<double>(pc.NowNs() - start_ns), static_cast<double>(want), 2000);
  EXPECT_NEAR(static_cast<double>(pc.NowNs() - start_ns) / 1e9, 2.14, 0.01);
  EXPECT_EQ(Angle, 150 * 23 * 15);
  EXPECT_EQ(pc.HeapBlocks(), 2u) << "released only at stage 15";
  pc.Run(ReleaseBuffers);
  EXPECT_EQ(pc.HeapBlocks(), 0u);
}

TEST(WaveOffsets, StayInsideTheBuffers) {
  int lowest = 0, highest = 0;
  uint16_t angle = 0;
  for (int k = 1; k <= 150; ++k) {
    const bool wave = k <= 75;
    for (int row = 1; row <= 23; ++row, angle = static_cast<uint16_t>(angle + 15)) {
      const int offset = OffsetFor(angle, static_cast<uint8_t>(wave ? k : 151 - k),
                                   static_cast<uint8_t>(wave ? 0 : k - 75));
      lowest = std::min(lowest, offset);
      highest = std::max(highest, offset);
    }
  }
  EXPECT_EQ(lowest, -74);
  EXPECT_EQ(highest, 75);
}

}  // namespace
