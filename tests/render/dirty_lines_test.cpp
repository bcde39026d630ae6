// The changed lines the renderer reports: exactly the scan lines whose
// pixels differ from the frame before, and, carried through the 4:3 and
// integer scaling, every output row that the scaling changes.
#include "host/render/dirty_lines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "host/render/image_scale.h"
#include "host/render/vga_renderer.h"
#include "machine/emulated/emulated_pc.h"

namespace {

using render::DirtyLines;
using render::Image;

std::vector<int> Marked(const DirtyLines& lines) {
  std::vector<int> marked;
  for (int y = 0; y < lines.Height(); ++y)
    if (lines.IsDirty(y)) marked.push_back(y);
  return marked;
}

std::vector<int> DifferingRows(const Image& a, const Image& b) {
  std::vector<int> rows;
  const size_t line = static_cast<size_t>(a.width) * 3;
  for (int y = 0; y < a.height; ++y)
    if (std::memcmp(&a.rgb[line * y], &b.rgb[line * y], line) != 0) rows.push_back(y);
  return rows;
}

TEST(DirtyLines, KeepsTheMarkedLinesAndTheirRange) {
  DirtyLines lines;
  lines.Reset(10, false);
  EXPECT_FALSE(lines.Any());
  EXPECT_EQ(lines.First(), -1);
  lines.Mark(7);
  lines.Mark(3);
  lines.Mark(7);
  lines.Mark(10);  // outside: ignored
  EXPECT_EQ(Marked(lines), (std::vector<int>{3, 7}));
  EXPECT_EQ(lines.First(), 3);
  EXPECT_EQ(lines.Last(), 7);
  EXPECT_TRUE(lines.AnyIn(0, 3));
  EXPECT_FALSE(lines.AnyIn(4, 6));
  EXPECT_TRUE(lines.AnyIn(6, 100));
  EXPECT_FALSE(lines.All());
  lines.Reset(4, true);
  EXPECT_TRUE(lines.All());
  EXPECT_EQ(Marked(lines), (std::vector<int>{0, 1, 2, 3}));
}

TEST(DirtyLines, TheRendererMarksExactlyTheLinesThatChanged) {
  srandom(7);
  emu::EmulatedPc pc;
  render::VgaRenderer renderer;
  Image last = renderer.Render(pc, 0);
  EXPECT_TRUE(renderer.ChangedLines().All()) << "the first frame is all new";
  for (uint64_t frame = 1; frame < 300; ++frame) {
    switch (random() % 5) {
      case 0:
        for (int i = 0; i < 3; ++i)
          pc.SetColourTextByte(static_cast<size_t>(random() % 4000),
                               static_cast<uint8_t>(random()));
        break;
      case 1:
        pc.SetCrtcRegister(emu::VgaCrtc::kMaximumScanLine, static_cast<uint8_t>(random() % 32));
        break;
      case 2:
        pc.SetDacEntry(static_cast<int>(random() % 16),
                       {static_cast<uint8_t>(random() % 64), 0, 9});
        break;
      case 3:
        pc.SetCrtcRegister(emu::VgaCrtc::kCursorLocationLow, static_cast<uint8_t>(random()));
        break;
      default: break;  // blink and cursor phases alone
    }
    const Image& now = renderer.Render(pc, frame);
    ASSERT_EQ(Marked(renderer.ChangedLines()), DifferingRows(last, now)) << "frame " << frame;
    last = now;
  }
}

TEST(DirtyLines, ScalingMarksEveryOutputRowTheScalersChange) {
  srandom(11);
  Image a{720, 400, std::vector<uint8_t>(720 * 400 * 3)};
  for (uint8_t& byte : a.rgb) byte = static_cast<uint8_t>(random());
  // The sharp scaling to 4:3, and to the sizes of a window larger and
  // smaller than the frame; `a` scaled once, each changed copy every time.
  const int sharp_heights[] = {540, 1080, 777, 270};
  const Image aspect_a = render::ScaleToAspect(a);
  std::vector<Image> sharp_a(std::size(sharp_heights));
  for (size_t i = 0; i < std::size(sharp_heights); ++i)
    render::ScaleSharp(a, 720, sharp_heights[i], &sharp_a[i]);
  const Image nearest_a = render::ScaleNearest(a, 3);
  for (int trial = 0; trial < 20; ++trial) {
    Image b = a;
    DirtyLines changed;
    changed.Reset(400, false);
    for (int k = 0; k < 1 + trial % 4; ++k) {
      const int y = static_cast<int>(random() % 400);
      b.rgb[(static_cast<size_t>(y) * 720 + random() % 720) * 3] ^= 0x80;
      changed.Mark(y);
    }
    const std::vector<int> aspect_rows = DifferingRows(aspect_a, render::ScaleToAspect(b));
    const DirtyLines aspect = changed.ScaledTo(540);
    for (const int row : aspect_rows) EXPECT_TRUE(aspect.IsDirty(row)) << "4:3 row " << row;
    for (size_t i = 0; i < std::size(sharp_heights); ++i) {
      const int height = sharp_heights[i];
      Image sharp_b;
      render::ScaleSharp(b, 720, height, &sharp_b);
      const DirtyLines sharp = changed.ScaledTo(height);
      for (const int row : DifferingRows(sharp_a[i], sharp_b))
        EXPECT_TRUE(sharp.IsDirty(row)) << "sharp row " << row << " of " << height;
    }
    const std::vector<int> nearest_rows = DifferingRows(nearest_a, render::ScaleNearest(b, 3));
    EXPECT_EQ(Marked(changed.Repeated(3)), nearest_rows);
  }
}

}  // namespace
