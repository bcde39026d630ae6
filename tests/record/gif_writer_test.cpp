// The GIF encoder on made-up frames that the show does not produce: many
// colours, long stills, frames closer together than a GIF delay allows.
#include "host/record/gif_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "tests/record/record_support.h"

namespace record_test {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

render::Image Solid(uint32_t colour) {
  render::Image image{kWidth, kHeight, {}};
  for (int i = 0; i < kWidth * kHeight; ++i)
    image.rgb.insert(image.rgb.end(),
                     {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                      static_cast<uint8_t>(colour)});
  return image;
}

// `count` distinct colours starting at colour number `first`, one per
// pixel in turn, on a background of colour 0.
render::Image Colours(int first, int count) {
  render::Image image = Solid(0);
  for (int i = 0; i < count; ++i) {
    const int n = first + i + 1;
    uint8_t* pixel = image.rgb.data() + static_cast<size_t>(i) * 3;
    pixel[0] = static_cast<uint8_t>(n * 37);
    pixel[1] = static_cast<uint8_t>(n >> 3);
    pixel[2] = static_cast<uint8_t>(n * 11 + 1);
  }
  return image;
}

// A gradient of more colours than one GIF table holds: red across, green
// down, one blue.
render::Image Gradient(uint8_t blue) {
  render::Image image = Solid(0);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    uint8_t* pixel = image.rgb.data() + static_cast<size_t>(i) * 3;
    pixel[0] = static_cast<uint8_t>(i % kWidth * 4);
    pixel[1] = static_cast<uint8_t>(i / kWidth * 5);
    pixel[2] = blue;
  }
  return image;
}

// Writes frames as the recorder does, with the rows that changed since the
// frame before (all of them for the first), and decodes the file.
class GifFile {
 public:
  explicit GifFile(int min_delay_cs = 1, int plays = 0) {
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    std::string error;
    writer_ =
        record::GifWriter::Open(fd_, "test.gif", kWidth, kHeight, min_delay_cs, plays, &error);
    EXPECT_NE(writer_, nullptr) << error;
  }
  ~GifFile() { close(fd_); }
  void Show(const render::Image& image, uint64_t frames = 1) {
    std::string error;
    render::DirtyLines rows, none;
    rows.Reset(image.height, count_ == 0);
    none.Reset(image.height, false);
    const size_t line = static_cast<size_t>(image.width) * 3;
    for (int y = 0; count_ > 0 && y < image.height; ++y)
      if (!std::equal(image.rgb.begin() + static_cast<ptrdiff_t>(line * y),
                      image.rgb.begin() + static_cast<ptrdiff_t>(line * (y + 1)),
                      last_.rgb.begin() + static_cast<ptrdiff_t>(line * y)))
        rows.Mark(y);
    const bool changed = count_ == 0 || rows.Any();
    ASSERT_TRUE(writer_->Write(image, changed, rows, false, &error)) << error;
    for (uint64_t i = 1; i < frames; ++i)
      ASSERT_TRUE(writer_->Write(image, false, none, false, &error));
    last_ = image;
    count_ += frames;
  }
  GifPlayback& Finish() {
    std::string error;
    EXPECT_TRUE(writer_->Finish(&error)) << error;
    playback_ = std::make_unique<GifPlayback>(path_);
    return *playback_;
  }
  uint64_t frames() const { return count_; }

 private:
  TempDir dir_;
  std::string path_ = dir_.File("test.gif");
  int fd_ = -1;
  std::unique_ptr<record::GifWriter> writer_;
  render::Image last_;
  uint64_t count_ = 0;
  std::unique_ptr<GifPlayback> playback_;
};

TEST(GifWriter, ColoursBeyondTheGlobalTableAreStillExact) {
  // 100 new colours a frame: the global table is full after the second
  // frame; later frames bring local tables.
  GifFile gif;
  std::vector<render::Image> shown;
  for (int f = 0; f < 6; ++f) {
    shown.push_back(Colours(f * 100, 100));
    gif.Show(shown.back(), 3);
  }
  GifPlayback& playback = gif.Finish();
  ASSERT_EQ(playback.images().size(), shown.size());
  for (size_t f = 0; f < shown.size(); ++f)
    EXPECT_EQ(MaxDifference(playback.ShownAt(FrameStartCs(3 * f)), shown[f]), 0) << "frame " << f;
}

TEST(GifWriter, AFrameWithTooManyColoursIsQuantizedClosely) {
  GifFile gif;
  gif.Show(Solid(0x102030));
  const render::Image many = Gradient(128);
  gif.Show(many, 5);
  const render::Image after = Colours(0, 10);
  gif.Show(after, 5);
  GifPlayback& playback = gif.Finish();
  // Median cut to 255 colours of a 3072-colour gradient: every pixel near
  // its colour, most very near.
  const render::Image& quantized = playback.ShownAt(FrameStartCs(1));
  EXPECT_LE(MaxDifference(quantized, many), 40);
  double total = 0;
  for (size_t i = 0; i < many.rgb.size(); ++i) total += std::abs(quantized.rgb[i] - many.rgb[i]);
  EXPECT_LE(total / static_cast<double>(many.rgb.size()), 6.0);
  // What follows is exact again, whatever the quantized frame left behind.
  EXPECT_EQ(MaxDifference(playback.ShownAt(FrameStartCs(6)), after), 0);
}

TEST(GifWriter, RowsLeftQuantizedAreDrawnAgainWhenOtherRowsChange) {
  // 400 colours, 200 in each half: quantized. Then only the lower half
  // changes, to black; the upper half's 200 colours now fit exactly.
  GifFile gif;
  gif.Show(Solid(0x102030));
  render::Image many = Solid(0);
  for (int i = 0; i < 400; ++i) {
    uint8_t* pixel = many.rgb.data() + static_cast<size_t>(i % 2 == 0 ? i / 2 : 1536 + i / 2) * 3;
    pixel[0] = static_cast<uint8_t>(i * 7);
    pixel[1] = static_cast<uint8_t>(i / 2);
    pixel[2] = static_cast<uint8_t>(255 - i % 5 * 40);
  }
  gif.Show(many, 5);
  render::Image after = many;
  std::fill(after.rgb.begin() + after.rgb.size() / 2, after.rgb.end(), uint8_t{0});
  gif.Show(after, 5);
  GifPlayback& playback = gif.Finish();
  EXPECT_GT(MaxDifference(playback.ShownAt(FrameStartCs(1)), many), 0);  // quantized
  EXPECT_EQ(MaxDifference(playback.ShownAt(FrameStartCs(6)), after), 0);
}

TEST(GifWriter, APictureThatChangesAndComesBackBetweenSamplesAddsNoImage) {
  // Sampled every 10/100 s (7 emulated frames). After a quantized picture,
  // its top row changes for three frames that no sample sees.
  GifFile gif(10);
  const render::Image many = Gradient(77);
  render::Image blip = many;
  std::fill(blip.rgb.begin(), blip.rgb.begin() + kWidth * 3, uint8_t{255});
  const std::vector<std::pair<const render::Image*, uint64_t>> shown = {
      {&many, 15}, {&blip, 3}, {&many, 12}, {&blip, 10}, {&many, 9}};
  std::vector<const render::Image*> frame_of;
  for (const auto& [image, frames] : shown) {
    gif.Show(*image, frames);
    frame_of.insert(frame_of.end(), frames, image);
  }
  GifPlayback& playback = gif.Finish();
  size_t changes = 0;
  for (uint64_t t = 0; t < playback.TotalCs(); t += 10) {
    const render::Image* want = frame_of[t * 70087 / 100000];
    if (t == 0 || want != frame_of[(t - 10) * 70087 / 100000]) ++changes;
    // Quantized, near; the other picture would be off by 100 or more.
    EXPECT_LE(MaxDifference(playback.ShownAt(t), *want), 64) << "at " << t;
  }
  EXPECT_EQ(playback.images().size(), changes);
}

TEST(GifWriter, AStillLongerThanTheDelayFieldKeepsItsLength) {
  // Three hours of one picture: more than 65535/100 s.
  GifFile gif;
  gif.Show(Solid(0x00AA00), 1);
  gif.Show(Solid(0xAA0000), 70087ull * 3 * 3600 / 1000);
  gif.Show(Solid(0x0000AA), 10);
  GifPlayback& playback = gif.Finish();
  EXPECT_EQ(playback.TotalCs(), FrameStartCs(gif.frames()));
  for (const GifImage& image : playback.images()) EXPECT_LE(image.delay_cs, 65535u);
  EXPECT_EQ(MaxDifference(playback.ShownAt(FrameStartCs(gif.frames() - 11)), Solid(0xAA0000)), 0);
  EXPECT_EQ(MaxDifference(playback.ShownAt(FrameStartCs(gif.frames() - 1)), Solid(0x0000AA)), 0);
}

TEST(GifWriter, MinimumDelaySamplesTheFrameOnScreenEveryStep) {
  // Every frame different, 70 a second, sampled every 2/100 s.
  GifFile gif(2);
  std::vector<render::Image> shown;
  for (int f = 0; f < 100; ++f) {
    shown.push_back(Solid(static_cast<uint32_t>(f * 0x020301 + 1)));
    gif.Show(shown.back(), f % 7 == 3 ? 3 : 1);  // some frames held longer
  }
  std::vector<size_t> frame_of;  // the picture of each emulated frame
  for (size_t f = 0; f < shown.size(); ++f)
    for (int i = 0; i < (f % 7 == 3 ? 3 : 1); ++i) frame_of.push_back(f);
  GifPlayback& playback = gif.Finish();
  EXPECT_EQ(playback.TotalCs(), FrameStartCs(gif.frames()));
  const auto& images = playback.images();
  for (size_t i = 0; i + 1 < images.size(); ++i) {
    EXPECT_GE(images[i].delay_cs, 2u) << "image " << i;
    EXPECT_EQ(images[i].start_cs % 2, 0u) << "image " << i;
  }
  // At each step, the frame on screen then: frame floor(t * 70.087).
  for (uint64_t t = 0; t < playback.TotalCs(); t += 2) {
    const uint64_t frame = t * 70087 / 100000;
    EXPECT_EQ(MaxDifference(playback.ShownAt(t), shown[frame_of[frame]]), 0) << "at " << t;
  }
}

// Forever by default; N plays are the first and N - 1 repeats, as
// decoders count them; one play has no loop block at all.
TEST(GifWriter, PlaysAsOftenAsAsked) {
  struct Case {
    int plays;
    bool loops;
    int repeats;
  };
  for (const Case c : {Case{0, true, 0}, Case{1, false, -1}, Case{2, true, 1}, Case{3, true, 2},
                       Case{65535, true, 65534}}) {
    GifFile file(1, c.plays);
    file.Show(Solid(0x102030), 3);
    file.Show(Solid(0x405060), 2);
    const GifPlayback& playback = file.Finish();
    EXPECT_EQ(playback.Loops(), c.loops) << c.plays;
    EXPECT_EQ(playback.Repeats(), c.repeats) << c.plays;
    EXPECT_EQ(playback.images().size(), 2u) << c.plays;
    EXPECT_TRUE(playback.FirstImageIsWhole()) << c.plays;
  }
}

}  // namespace
}  // namespace record_test
