// The renderer against an independent dot-by-dot picture of the VGA state,
// at the moments of the real show that matter and at every one of its frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "host/render/vga_renderer.h"
#include "tests/render/render_support.h"

namespace {

using render_test::FirstDifference;
using render_test::Moments;
using render_test::ReferenceFrame;
using render_test::VgaSnapshot;

render::Image RenderSnapshot(const VgaSnapshot& s, uint64_t frame) {
  emu::EmulatedPc pc;
  render_test::LoadSnapshot(s, &pc);
  render::VgaRenderer renderer;
  return renderer.Render(pc, frame);
}

bool IsBlack(const render::Image& image, int x, int y) {
  const uint8_t* p = &image.rgb[(y * image.width + x) * 3];
  return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

// The first and last scan lines holding any non-black dot, or -1.
std::pair<int, int> LitLines(const render::Image& image) {
  int first = -1, last = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (!IsBlack(image, x, y)) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

struct Moment {
  const char* name;
  std::optional<VgaSnapshot> render_test::ShowMoments::*slot;
};

const Moment kMoments[] = {
    {"squeezed and lit", &render_test::ShowMoments::squeezed_lit},
    {"mid-stretch", &render_test::ShowMoments::mid_stretch},
    {"full picture, cursor hidden", &render_test::ShowMoments::full_picture},
    {"wave", &render_test::ShowMoments::wave},
    {"credit fading in", &render_test::ShowMoments::credit_fading},
    {"final credit line", &render_test::ShowMoments::final_state},
};

TEST(ShowFrames, EveryMomentMatchesTheReference) {
  ASSERT_EQ(Moments().exit_code, 0);
  for (const Moment& moment : kMoments) {
    SCOPED_TRACE(moment.name);
    const std::optional<VgaSnapshot>& s = Moments().*moment.slot;
    ASSERT_TRUE(s.has_value()) << "the show never reached this moment";
    // Both blink phases of both the characters and the cursor.
    for (uint64_t frame : {s->frame, s->frame + 8, s->frame + 16, s->frame + 24}) {
      const render::Image image = RenderSnapshot(*s, frame);
      const render::Image reference = ReferenceFrame(*s, frame);
      ASSERT_EQ(image.width, 720);
      ASSERT_EQ(image.height, 400);
      EXPECT_TRUE(image.rgb == reference.rgb)
          << "frame " << frame << ": " << FirstDifference(image, reference);
    }
  }
}

TEST(ShowFrames, SqueezedPictureFillsTwoScanLinesPerRow) {
  const VgaSnapshot& s = *Moments().squeezed_lit;
  ASSERT_EQ(s.CharHeight(), 2);
  // 200 rows; the picture's rows 2-20 take scan lines 2 to 41 and the rest
  // of text memory is cleared to black.
  const auto [first, last] = LitLines(RenderSnapshot(s, s.frame));
  EXPECT_GE(first, 2);
  EXPECT_LE(last, 41);
  EXPECT_GE(first, 0) << "the lit picture shows nothing";
}

TEST(ShowFrames, MidStretchRowsAreNineScanLines) {
  const VgaSnapshot& s = *Moments().mid_stretch;
  ASSERT_EQ(s.CharHeight(), 9);
  const auto [first, last] = LitLines(RenderSnapshot(s, s.frame));
  EXPECT_GE(first, 9);
  EXPECT_LE(last, 9 * 21 - 1);
  EXPECT_GT(last, 9 * 15) << "the picture should reach its lower rows";
}

TEST(ShowFrames, FullPictureShowsNoCursor) {
  const VgaSnapshot& s = *Moments().full_picture;
  ASSERT_EQ(s.CharHeight(), 16);
  ASSERT_NE(s.crtc[emu::VgaCrtc::kCursorStart] & 0x20, 0);
  const uint64_t shown = s.frame / 32 * 32;  // cursor and blink both shown
  EXPECT_TRUE(RenderSnapshot(s, shown).rgb == RenderSnapshot(s, shown + 8).rgb);
  const auto [first, last] = LitLines(RenderSnapshot(s, shown));
  EXPECT_GE(first, 16);
  EXPECT_LE(last, 16 * 20 - 1);
}

TEST(ShowFrames, WaveMovesTheRows) {
  const VgaSnapshot& wave = *Moments().wave;
  const VgaSnapshot& still = *Moments().full_picture;
  EXPECT_FALSE(RenderSnapshot(wave, wave.frame).rgb == RenderSnapshot(still, wave.frame).rgb);
}

TEST(ShowFrames, CreditFadesInToLightGreen) {
  const VgaSnapshot& fading = *Moments().credit_fading;
  const VgaSnapshot& final_state = *Moments().final_state;
  const render::Image dim = RenderSnapshot(fading, 0);
  const render::Image full = RenderSnapshot(final_state, 0);
  // The brightest dot of the top row: light green (DAC 21,63,21 -> 85,255,85)
  // at the end, dimmer while fading.
  auto brightest = [](const render::Image& image) {
    uint8_t green = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 720; ++x) green = std::max(green, image.rgb[(y * 720 + x) * 3 + 1]);
    return green;
  };
  EXPECT_EQ(brightest(full), 255);
  EXPECT_GT(brightest(dim), 0);
  EXPECT_LT(brightest(dim), 255);
}

TEST(ShowFrames, FinalCursorBlinksUnderTheCreditLine) {
  VgaSnapshot s = *Moments().final_state;
  // Shape 0506h, which the BIOS moves to lines 13-14 of the 16-line cell.
  ASSERT_EQ(s.crtc[emu::VgaCrtc::kCursorStart], 0x0D);
  ASSERT_EQ(s.crtc[emu::VgaCrtc::kCursorEnd], 0x0E);
  const int location = s.crtc[0x0E] << 8 | s.crtc[0x0F];
  const int row = location / 80, column = location % 80;
  EXPECT_EQ(row, 1) << "the line end on the console moves the cursor below the credit line";
  EXPECT_EQ(column, 0);
  const uint64_t shown = (s.frame / 16 + 1) * 16;
  // The cell under the cursor was cleared to black on black, and the cursor
  // takes the cell's foreground colour: it blinks invisibly.
  EXPECT_EQ(s.text[location * 2 + 1], 0);
  EXPECT_TRUE(RenderSnapshot(s, shown).rgb == RenderSnapshot(s, shown + 8).rgb);

  // With a grey foreground there, the two phases differ exactly in the
  // cursor: lines 13 and 14 of its cell, all nine dots.
  s.text[location * 2 + 1] = 0x07;
  const render::Image on = RenderSnapshot(s, shown);
  const render::Image off = RenderSnapshot(s, shown + 8);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 720; ++x) {
      const bool in_cursor = x / 9 == column && y / 16 == row && (y % 16 == 13 || y % 16 == 14);
      const uint8_t* a = &on.rgb[(y * 720 + x) * 3];
      const uint8_t* b = &off.rgb[(y * 720 + x) * 3];
      ASSERT_EQ(!std::equal(a, a + 3, b), in_cursor) << "x=" << x << " y=" << y;
      if (in_cursor) {
        EXPECT_EQ(a[0], 170) << "grey, DAC 42 expanded";
      }
    }
}

// One renderer follows the whole show, as a display does: its caching must
// never leave a stale line, and Changed must tell exactly when pixels moved.
TEST(ShowFrames, EveryFrameOfTheShowMatchesTheReference) {
  render::VgaRenderer renderer;
  std::vector<uint8_t> previous;
  int frames = 0, changed_frames = 0, failures = 0;
  // The reference depends on the state and the blink and cursor phases
  // alone: where those are the previous frame's, so is the reference.
  std::optional<VgaSnapshot> last;
  render::Image reference;
  const auto phases = [](uint64_t frame) { return std::pair{frame / 8 % 2, frame / 16 % 2}; };
  render_test::ShowHooks hooks;
  hooks.on_retrace = [&](const emu::EmulatedPc& pc, const emu::RetraceEvent& event) {
    const render::Image& image = renderer.Render(pc, event.frame);
    const VgaSnapshot s = render_test::TakeSnapshot(pc, event.frame, event.time_ns);
    if (!last || phases(last->frame) != phases(s.frame) || !render_test::SameState(*last, s))
      reference = ReferenceFrame(s, event.frame);
    last = s;
    if (image.rgb != reference.rgb && failures++ < 3)
      ADD_FAILURE() << "frame " << event.frame << ": " << FirstDifference(image, reference);
    const bool pixels_changed = image.rgb != previous;
    if (renderer.Changed() != pixels_changed && failures++ < 3)
      ADD_FAILURE() << "frame " << event.frame << ": Changed() is " << renderer.Changed();
    changed_frames += pixels_changed;
    previous = image.rgb;
    ++frames;
  };
  ASSERT_EQ(render_test::RunShow(render_test::kKeyAtNs, hooks), 0);
  EXPECT_GT(frames, 300);
  // Fades, stretch, wave and fade-in change the picture; the key wait does not.
  EXPECT_GT(changed_frames, 200);
  EXPECT_LT(changed_frames, frames - 20);
}

}  // namespace
