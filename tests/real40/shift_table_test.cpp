// The row displacements of the whole show, as the wave computes them, against
// a long double reference of trunc(sin(Angle * pi / 180) * Frame).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "presentation/loader.h"

namespace {

const int Rows = 23;
const int FramesPerPart = 75;
const int Frames = 2 * FramesPerPart;
const long double PiLong = 3.141592653589793238462643383279502884L;

struct RowOffset {
  int angle;
  int frame;  // the amplitude
  int drift;
  int offset;
};

using OffsetTable = std::array<std::array<RowOffset, Rows + 1>, Frames>;

// Runs the wave's loops with its own Shift computation, without the screen:
// the 75 wave frames and the 75 slide-out frames, rows 1 to 23 each.
OffsetTable ComputeShowOffsets() {
  OffsetTable table{};
  Angle = 0;
  for (int index = 0; index < Frames; ++index) {
    const bool slideOut = index >= FramesPerPart;
    Frame = static_cast<uint8_t>(slideOut ? Frames - index : index + 1);
    Drift = static_cast<uint8_t>(slideOut ? index - FramesPerPart + 1 : 0);
    for (Row = 1; Row <= Rows; ++Row) {
      const int angle = Angle;
      ComputeShift();
      Offset = static_cast<int16_t>(Drift + Shift);
      table[index][Row] = RowOffset{angle, Frame, Drift, Offset};
      Angle = static_cast<uint16_t>(Angle + 15);
    }
  }
  return table;
}

const OffsetTable& ShowOffsets() {
  static const OffsetTable table = ComputeShowOffsets();
  return table;
}

// Shift values a row may get: exactly one, except at the phases where the
// exact product is +-Frame/2 (the 40-bit value lands on either side) and at
// the peaks (the 40-bit sine stays short of +-1).
struct Allowed {
  int first;
  int second;
};

Allowed AllowedShifts(int angle, int frame) {
  const int phase = angle % 360;
  if (phase == 90) return {frame - 1, frame - 1};
  if (phase == 270) return {1 - frame, 1 - frame};
  const bool halfway = phase == 30 || phase == 150 || phase == 210 || phase == 330;
  if (halfway && frame % 2 == 0) {
    const int half = phase < 180 ? frame / 2 : -frame / 2;
    return {half, half > 0 ? half - 1 : half + 1};
  }
  const long double exact = std::sin(phase * PiLong / 180) * frame;
  const int truncated = static_cast<int>(std::trunc(exact));
  return {truncated, truncated};
}

TEST(ShowOffsets, EveryRowMatchesTheExactSineTruncated) {
  int halfwayRows = 0;
  for (const auto& frame : ShowOffsets()) {
    for (int row = 1; row <= Rows; ++row) {
      const RowOffset& r = frame[row];
      const Allowed allowed = AllowedShifts(r.angle, r.frame);
      const int shift = r.offset - r.drift;
      EXPECT_TRUE(shift == allowed.first || shift == allowed.second)
          << "angle " << r.angle << " frame " << r.frame << " row " << row << ": shift " << shift
          << ", expected " << allowed.first << " or " << allowed.second;
      if (allowed.first != allowed.second) ++halfwayRows;
    }
  }
  EXPECT_GT(halfwayRows, 0);
}

TEST(ShowOffsets, PeaksGiveOneLessThanTheAmplitudeOnEveryTurn) {
  int peaks = 0;
  for (const auto& frame : ShowOffsets()) {
    for (int row = 1; row <= Rows; ++row) {
      const RowOffset& r = frame[row];
      const int phase = r.angle % 360;
      if (phase != 90 && phase != 270) continue;
      const int magnitude = r.frame - 1;
      EXPECT_EQ(phase == 90 ? magnitude : -magnitude, r.offset - r.drift)
          << "angle " << r.angle << " frame " << r.frame;
      ++peaks;
    }
  }
  EXPECT_EQ(287, peaks);  // 144 rows at 90, 143 at 270
}

TEST(ShowOffsets, StayBetweenMinus74And75) {
  int lowest = 0;
  int highest = 0;
  for (const auto& frame : ShowOffsets()) {
    for (int row = 1; row <= Rows; ++row) {
      lowest = std::min(lowest, frame[row].offset);
      highest = std::max(highest, frame[row].offset);
    }
  }
  EXPECT_EQ(-74, lowest);
  EXPECT_EQ(75, highest);
}

TEST(ShowOffsets, EdgeFramesHoldTheirKnownValues) {
  const OffsetTable& table = ShowOffsets();
  const auto& firstWave = table[0];
  const auto& lastWave = table[FramesPerPart - 1];
  const auto& firstSlide = table[FramesPerPart];
  const auto& lastSlide = table[Frames - 1];

  for (int row = 1; row <= Rows; ++row) {
    EXPECT_EQ(0, firstWave[row].offset) << "row " << row;
    EXPECT_EQ(75, lastSlide[row].offset) << "row " << row;
  }
  EXPECT_EQ(90, firstWave[7].angle);
  EXPECT_EQ(270, firstWave[19].angle);

  EXPECT_EQ(330, lastWave[1].angle % 360);
  EXPECT_EQ(-37, lastWave[1].offset);
  EXPECT_EQ(270, lastWave[21].angle % 360);
  EXPECT_EQ(-74, lastWave[21].offset);

  EXPECT_EQ(75, firstSlide[1].frame);
  EXPECT_EQ(1, firstSlide[1].drift);
  EXPECT_EQ(315, firstSlide[1].angle % 360);
  EXPECT_EQ(-52, firstSlide[1].offset);
  EXPECT_EQ(90, firstSlide[10].angle % 360);
  EXPECT_EQ(75, firstSlide[10].offset);

  EXPECT_EQ(1, lastSlide[12].frame);
  EXPECT_EQ(90, lastSlide[12].angle % 360);
  EXPECT_EQ(51735, lastSlide[Rows].angle);
}

TEST(ShowOffsets, DeepestPushIntoTheTopRowIs67) {
  // Row 1's negative offsets push cells into screen row 1.
  const OffsetTable& table = ShowOffsets();
  int deepest = 0;
  for (const auto& frame : table) deepest = std::min(deepest, frame[1].offset);
  EXPECT_EQ(-67, deepest);
  EXPECT_EQ(-67, table[FramesPerPart + 2][1].offset);
  EXPECT_EQ(-67, table[FramesPerPart + 3][1].offset);
}

}  // namespace
