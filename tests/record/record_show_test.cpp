// Recordings of the whole show, made by the program as a user runs it and
// checked frame by frame against the renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "host/record/png_sequence_writer.h"
#include "host/render/image_scale.h"
#include "machine/emulated/vga_timing.h"
#include "tests/record/record_support.h"
#include "tests/support/sharp_reference.h"

namespace record_test {
namespace {

constexpr double kFramesPerSecond = 70.087;

// The frame on screen half-way through the key wait.
uint64_t KeyWaitFrame(const ReferenceShow& show) {
  return static_cast<uint64_t>(
      std::floor((static_cast<double>(show.key_read_ns) / 1e9 - 0.5) * kFramesPerSecond));
}

// BT.601 in limited range, from the standard's definition.
struct Yuv {
  double y, cb, cr;
};
Yuv Bt601(double r, double g, double b) {
  const double ey = (0.299 * r + 0.587 * g + 0.114 * b) / 255.0;
  const double eb = (b / 255.0 - ey) / 1.772;
  const double er = (r / 255.0 - ey) / 1.402;
  return {16 + 219 * ey, 128 + 224 * eb, 128 + 224 * er};
}

// The worst differences between 4:2:0 frames and the RGB images they show,
// for luma and for chroma (each chroma sample against the mean of its 2x2
// block). Each colour's BT.601 is worked out once, and a band of two rows
// whose pixels and samples are the previous frame's has that band's
// differences again: frames mostly change in a few rows.
class Yuv420Comparison {
 public:
  struct Errors {
    double luma = 0, chroma = 0;
  };

  // The frame: the bytes of y4m.bytes from `offset` on.
  Errors Compare(const Y4mFile& y4m, size_t offset, const render::Image& image) {
    const int w = image.width, h = image.height;
    const size_t size = static_cast<size_t>(w) * h * 3 / 2;
    if (offset > y4m.bytes.size() || y4m.bytes.size() - offset < size || w % 2 != 0 || h % 2 != 0) {
      ADD_FAILURE() << "the frame at byte " << offset << " does not hold the image";
      return {255, 255};
    }
    const auto* planes = reinterpret_cast<const uint8_t*>(y4m.bytes.data() + offset);
    const bool same_shape =
        previous_planes_ != nullptr && previous_image_.width == w && previous_image_.height == h;
    bands_.resize(static_cast<size_t>(h / 2));
    Errors worst;
    for (int band = 0; band < h / 2; ++band) {
      if (!same_shape || !BandAsBefore(planes, image, band))
        bands_[band] = CompareBand(planes, image, band);
      worst.luma = std::max(worst.luma, bands_[band].luma);
      worst.chroma = std::max(worst.chroma, bands_[band].chroma);
    }
    previous_planes_ = planes;
    previous_image_ = image;
    return worst;
  }

 private:
  bool BandAsBefore(const uint8_t* planes, const render::Image& image, int band) const {
    const size_t w = static_cast<size_t>(image.width), h = static_cast<size_t>(image.height);
    const size_t rgb_at = band * 2 * w * 3, luma_at = band * 2 * w;
    const size_t cb_at = w * h + band * (w / 2), cr_at = cb_at + w * h / 4;
    return std::memcmp(image.rgb.data() + rgb_at, previous_image_.rgb.data() + rgb_at, 2 * w * 3) ==
               0 &&
           std::memcmp(planes + luma_at, previous_planes_ + luma_at, 2 * w) == 0 &&
           std::memcmp(planes + cb_at, previous_planes_ + cb_at, w / 2) == 0 &&
           std::memcmp(planes + cr_at, previous_planes_ + cr_at, w / 2) == 0;
  }

  Errors CompareBand(const uint8_t* planes, const render::Image& image, int band) {
    const int w = image.width, h = image.height, y = band * 2;
    const uint8_t* cb = planes + static_cast<size_t>(w) * h;
    const uint8_t* cr = cb + static_cast<size_t>(w) * h / 4;
    Errors worst;
    for (int x = 0; x < w; x += 2) {
      double sum_cb = 0, sum_cr = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const size_t at = static_cast<size_t>(y + dy) * w + x + dx;
          const Yuv& want = Of(image.rgb.data() + at * 3);
          worst.luma = std::max(worst.luma, std::abs(planes[at] - want.y));
          sum_cb += want.cb;
          sum_cr += want.cr;
        }
      }
      const size_t c = static_cast<size_t>(band) * (w / 2) + x / 2;
      worst.chroma = std::max(worst.chroma, std::abs(cb[c] - sum_cb / 4));
      worst.chroma = std::max(worst.chroma, std::abs(cr[c] - sum_cr / 4));
    }
    return worst;
  }

  const Yuv& Of(const uint8_t* p) {
    const uint32_t key = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    Colour& colour = colours_[(key * 2654435761u) >> (32 - kColourBits)];
    if (colour.key != key) colour = {key, Bt601(p[0], p[1], p[2])};
    return colour.yuv;
  }

  static constexpr int kColourBits = 10;
  struct Colour {
    uint32_t key = UINT32_MAX;  // none
    Yuv yuv{};
  };
  std::vector<Colour> colours_ = std::vector<Colour>(size_t{1} << kColourBits);
  const uint8_t* previous_planes_ = nullptr;
  render::Image previous_image_;
  std::vector<Errors> bands_;
};

std::map<std::string, std::string> ProbeStream(const std::string& path) {
  const std::string text =
      Capture({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
               "stream=codec_name,width,height,r_frame_rate,nb_read_frames,"
               "sample_aspect_ratio,display_aspect_ratio",
               "-of", "default=noprint_wrappers=1", path});
  std::map<std::string, std::string> fields;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return fields;
}

TEST(RecordShow, Y4mHoldsEveryFrameAsTheRendererShowsIt) {
  TempDir dir;
  const std::string path = dir.File("show.y4m");
  const ProgramRun run = RunAnsiloader({"--record=" + path, "--start-screen=blank"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "") << "stderr is not a terminal: no progress line";
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"show.y4m"}) << "no temporary left";

  const Y4mFile y4m = ReadY4m(path);
  EXPECT_EQ(y4m.width, 720);
  EXPECT_EQ(y4m.height, 400);
  EXPECT_EQ(y4m.rate, "70087:1000");
  EXPECT_EQ(y4m.chroma.substr(0, 3), "420");
  EXPECT_NE(y4m.header.find(" A20:27 "), std::string::npos) << "4:3 pixels: " << y4m.header;

  std::vector<double> luma_errors, chroma_errors;
  Yuv420Comparison comparison;
  const auto compare = [&](uint64_t frame, const render::Image& image) {
    if (frame >= y4m.frame_offsets.size()) return;
    const auto errors = comparison.Compare(y4m, y4m.frame_offsets[frame], image);
    luma_errors.push_back(errors.luma);
    chroma_errors.push_back(errors.chroma);
  };
  const ReferenceShow show = RunReferenceShow(
      [&](uint64_t frame, const render::Image& image, bool) { compare(frame, image); });
  // The show, then the final screen held for 2 s.
  const uint64_t total = show.frames + kDefaultHoldFrames;
  EXPECT_EQ(y4m.frame_offsets.size(), total);
  for (uint64_t frame = show.frames; frame < total; ++frame) compare(frame, show.final_screen);
  ASSERT_EQ(luma_errors.size(), total);
  // About 6.9 s: the show with its key one second into the key wait.
  const double seconds = static_cast<double>(show.frames) / kFramesPerSecond;
  EXPECT_NEAR(seconds, 6.9, 0.1);
  // Every frame within rounding (half a step, plus the fixed-point
  // coefficients) of the renderer's, the frame at the key wait among them.
  EXPECT_LE(*std::max_element(luma_errors.begin(), luma_errors.end()), 1.0);
  EXPECT_LE(*std::max_element(chroma_errors.begin(), chroma_errors.end()), 1.0);
  EXPECT_LE(luma_errors.at(KeyWaitFrame(show)), 1.0);

  // An independent reader agrees on the rate and the count.
  auto probe = ProbeStream(path);
  EXPECT_EQ(probe["r_frame_rate"], "70087/1000");
  EXPECT_EQ(probe["nb_read_frames"], std::to_string(total));
  EXPECT_EQ(probe["display_aspect_ratio"], "4:3");
}

// At a rate of its own each frame is the one the renderer gave at the
// latest retrace before its time: frames left out carry their changed rows
// to the next one written.
TEST(RecordShow, Y4mAtItsOwnRateHoldsTheFrameOnScreenAtEachTime) {
  TempDir dir;
  const std::string path = dir.File("show.y4m");
  const ProgramRun run =
      RunAnsiloader({"--record=" + path, "--fps=25", "--hold=0", "--start-screen=blank"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const Y4mFile y4m = ReadY4m(path);
  EXPECT_EQ(y4m.rate, "25:1");
  std::vector<double> luma_errors, chroma_errors;
  Yuv420Comparison comparison;
  uint64_t next = 0;  // the output frame to compare
  const ReferenceShow show =
      RunReferenceShow([&](uint64_t frame, const render::Image& image, bool) {
        for (; next < y4m.frame_offsets.size() && EmulatedFrameAt(next, 25) == frame; ++next) {
          const auto errors = comparison.Compare(y4m, y4m.frame_offsets[next], image);
          luma_errors.push_back(errors.luma);
          chroma_errors.push_back(errors.chroma);
        }
      });
  EXPECT_EQ(y4m.frame_offsets.size(), OutputFrames(show.frames, 25));
  ASSERT_EQ(luma_errors.size(), y4m.frame_offsets.size());
  EXPECT_LE(*std::max_element(luma_errors.begin(), luma_errors.end()), 1.0);
  EXPECT_LE(*std::max_element(chroma_errors.begin(), chroma_errors.end()), 1.0);
  EXPECT_EQ(ProbeStream(path)["r_frame_rate"], "25/1");
}

TEST(RecordShow, GifShowsEveryChangedFrameAtItsTime) {
  TempDir dir;
  const std::string path = dir.File("show.gif");
  const ProgramRun run = RunAnsiloader(
      {"--record=" + path, "--gif-delay=1", "--square-pixels", "--hold=0", "--start-screen=blank"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"show.gif"});

  GifPlayback gif(path);
  ASSERT_EQ(gif.width(), 720);
  ASSERT_EQ(gif.height(), 400);
  EXPECT_TRUE(gif.Loops());
  uint64_t changes = 0;
  std::vector<bool> matches;
  render::Image previous;
  const ReferenceShow show =
      RunReferenceShow([&](uint64_t frame, const render::Image& image, bool) {
        if (frame == 0 || image.rgb != previous.rgb) ++changes;
        previous = image;
        matches.push_back(gif.ShownAt(FrameStartCs(frame)).rgb == image.rgb);
      });
  ASSERT_EQ(matches.size(), show.frames);
  EXPECT_EQ(std::count(matches.begin(), matches.end(), false), 0);
  EXPECT_TRUE(matches.at(KeyWaitFrame(show)));
  // One image per change of the picture; unchanged frames only lengthen it.
  EXPECT_EQ(gif.images().size(), changes);
  // The delays add up to the show's length, to the nearest 1/100 s.
  EXPECT_EQ(gif.TotalCs(), FrameStartCs(show.frames));
  EXPECT_NEAR(static_cast<double>(gif.TotalCs()) / 100, 6.9, 0.1);
}

TEST(RecordShow, GifByDefaultHasNoImageShorterThanTwoHundredths) {
  TempDir dir;
  const std::string path = dir.File("show.gif");
  const ProgramRun run =
      RunAnsiloader({"--record=" + path, "--square-pixels", "--start-screen=blank"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  GifPlayback gif(path);
  const ReferenceShow timing = RunReferenceShow();
  const uint64_t key_frame = KeyWaitFrame(timing);
  render::Image want;
  RunReferenceShow([&](uint64_t frame, const render::Image& image, bool) {
    if (frame == key_frame) want = image;
  });
  EXPECT_EQ(gif.width(), 720);
  EXPECT_EQ(gif.height(), 400);
  EXPECT_EQ(gif.TotalCs(), FrameStartCs(timing.frames + kDefaultHoldFrames));
  for (const GifImage& image : gif.images()) ASSERT_GE(image.delay_cs, 2u);
  // The key wait is a still of a second: a sample inside it shows its frame.
  EXPECT_TRUE(gif.ShownAt(FrameStartCs(key_frame) + 10).rgb == want.rgb);
  // The last image is the final screen, cursor showing, for the 2 s hold.
  ASSERT_FALSE(gif.images().empty());
  EXPECT_NEAR(static_cast<double>(gif.images().back().delay_cs), 200, 1);
  EXPECT_TRUE(gif.ShownAt(gif.images().back().start_cs).rgb == timing.final_screen.rgb);
}

// Without options a GIF is the 4:3 picture, 720x540, and lasts the show
// and the hold.
TEST(RecordShow, GifByDefaultIsFourToThree) {
  TempDir dir;
  const std::string path = dir.File("show.gif");
  const ProgramRun run = RunAnsiloader({"--record=" + path});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  GifPlayback gif(path);
  EXPECT_EQ(gif.width(), 720);
  EXPECT_EQ(gif.height(), 540);
  const ReferenceShow timing = RunReferenceShow();
  EXPECT_EQ(gif.TotalCs(), FrameStartCs(timing.frames + kDefaultHoldFrames));
}

// --gif-loop counts the plays: forever by default, else that many; every
// play ends on the final screen for --hold's time, then starts again at the
// first image, the whole first frame.
TEST(RecordShow, GifPlaysAsOftenAsGifLoopSays) {
  struct Case {
    std::vector<std::string> args;
    bool loops;
    int repeats;
  };
  const Case cases[] = {{{}, true, 0},
                        {{"--gif-loop=0"}, true, 0},
                        {{"--gif-loop=1"}, false, -1},
                        {{"--gif-loop=3"}, true, 2}};
  const ReferenceShow timing = RunReferenceShow();
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> args = {"--record=" + dir.File("show.gif"), "--hold=1.5",
                                     "--square-pixels", "--start-screen=blank"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = RunAnsiloader(args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    GifPlayback gif(dir.File("show.gif"));
    EXPECT_EQ(gif.Loops(), c.loops);
    EXPECT_EQ(gif.Repeats(), c.repeats);
    EXPECT_TRUE(gif.FirstImageIsWhole());
    ASSERT_FALSE(gif.images().empty());
    EXPECT_NEAR(static_cast<double>(gif.images().back().delay_cs), 150, 1);
    EXPECT_TRUE(gif.ShownAt(gif.images().back().start_cs).rgb == timing.final_screen.rgb);
  }
}

TEST(RecordShow, GifInFourToThreeAndScaledShowsTheScaledFrame) {
  TempDir dir;
  const std::string path = dir.File("show.gif");
  const ProgramRun run = RunAnsiloader({"--record=" + path, "--aspect", "--scale=2",
                                        "--gif-delay=1", "--hold=0", "--start-screen=blank"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const ReferenceShow timing = RunReferenceShow();
  const uint64_t key_frame = KeyWaitFrame(timing);
  render::Image want;
  RunReferenceShow([&](uint64_t frame, const render::Image& image, bool) {
    if (frame == key_frame) want = testing_support::ReferenceSharp(image, 720, 540);
  });
  GifPlayback gif(path);
  EXPECT_EQ(gif.width(), 1440);
  EXPECT_EQ(gif.height(), 1080);
  EXPECT_EQ(gif.TotalCs(), FrameStartCs(timing.frames));
  // The 4:3 frame, every pixel doubled across and down.
  const render::Image& shown = gif.ShownAt(FrameStartCs(key_frame));
  int differing = 0;
  for (int y = 0; y < 1080; ++y)
    for (int x = 0; x < 1440; ++x)
      for (int c = 0; c < 3; ++c)
        if (shown.rgb[(static_cast<size_t>(y) * 1440 + x) * 3 + c] !=
            want.rgb[(static_cast<size_t>(y / 2) * 720 + x / 2) * 3 + c])
          ++differing;
  EXPECT_EQ(differing, 0);
}

// The 4:3 GIF of the whole show, every frame: each row of 540 the frame's
// row under it or the even mix of two rows, so no frame needs more than
// 16 + 120 colours and none is quantized.
TEST(RecordShow, GifInFourToThreeIsEveryFrameSharplyScaled) {
  TempDir dir;
  const std::string path = dir.File("show.gif");
  const ProgramRun run =
      RunAnsiloader({"--record=" + path, "--gif-delay=1", "--hold=0", "--start-screen=blank"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  GifPlayback gif(path);
  ASSERT_EQ(gif.width(), 720);
  ASSERT_EQ(gif.height(), 540);
  uint64_t wrong = 0, changes = 0;
  render::Image previous, want;
  const ReferenceShow show =
      RunReferenceShow([&](uint64_t frame, const render::Image& image, bool) {
        if (frame == 0 || image.rgb != previous.rgb) {
          ++changes;
          want = testing_support::ReferenceSharp(image, 720, 540);
        }
        previous = image;
        if (gif.ShownAt(FrameStartCs(frame)).rgb != want.rgb) ++wrong;
      });
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(gif.images().size(), changes);
  EXPECT_EQ(gif.TotalCs(), FrameStartCs(show.frames));
}

// Art in 24-bit colours (fitted to 16), half blocks and blinking cells:
// during the key wait blinking cells change and change back between samples
// half a second apart. The GIF, decoded, is compared with the PNG frames of
// the same show.
TEST(RecordShow, SampledGifOfManyColoursShowsTheFrameOnScreenAtEachStep) {
  TempDir dir;
  std::string art;
  uint32_t random = 12345;
  auto next = [&random](uint32_t range) {
    random = random * 1103515245 + 12345;
    return (random >> 16) % range;
  };
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 80; ++column) {
      // Seven light foregrounds, seven dark backgrounds, none of them one
      // of the 16 standard colours.
      const uint32_t fg = next(7), bg = static_cast<uint32_t>(row + column / 3) % 7;
      art += row % 4 == 1 && column % 9 < 4 ? "\x1b[5m" : "\x1b[25m";
      art += "\x1b[1;" + std::to_string(180 + fg * 10) + ";" + std::to_string(250 - fg * 15) + ";" +
             std::to_string(140 + fg * 10) + "t";
      art += "\x1b[0;" + std::to_string(10 + bg * 8) + ";" + std::to_string(60 - bg * 7) + ";" +
             std::to_string(20 + bg * 10) + "t";
      art += "\xDF\xDC\xB1\xB2o"[next(5)];
    }
  }
  WriteFile(dir.File("art.ans"), art + "\x1b[0m");
  const std::vector<std::string> common = {"--hold=0", dir.File("art.ans")};
  std::vector<std::string> gif_args = {"--record=" + dir.File("show.gif"), "--gif-delay=50"};
  std::vector<std::string> png_args = {"--record=" + dir.File("frames/")};
  gif_args.insert(gif_args.end(), common.begin(), common.end());
  png_args.insert(png_args.end(), common.begin(), common.end());
  const ProgramRun gif_run = RunAnsiloader(gif_args);
  ASSERT_EQ(gif_run.exit_code, 0) << gif_run.err;
  const ProgramRun png_run = RunAnsiloader(png_args);
  ASSERT_EQ(png_run.exit_code, 0) << png_run.err;

  uint64_t frames = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.File("frames")))
    ++frames;
  GifPlayback gif(dir.File("show.gif"));
  ASSERT_EQ(gif.width(), 720);
  ASSERT_EQ(gif.height(), 540);
  EXPECT_EQ(gif.TotalCs(), FrameStartCs(frames));
  size_t changes = 0;
  render::Image previous;
  int worst = 0;
  for (uint64_t t = 0; t < gif.TotalCs(); t += 50) {
    // The frame on screen at t: frame n lasts from n / 70.087 s.
    const uint64_t frame = t * 70087 / 100000;
    const render::Image want = ReadPng(dir.File("frames/" + record::PngFrameName(frame + 1)));
    if (t == 0 || want.rgb != previous.rgb) ++changes;
    previous = want;
    const int difference = MaxDifference(gif.ShownAt(t), want);
    worst = std::max(worst, difference);
    // A blinking cell shown in its other phase would be off by more than
    // 100.
    EXPECT_LE(difference, 64) << "at " << t;
  }
  // Its 16 colours and their even mixes: every image exact.
  EXPECT_EQ(worst, 0);
  // One image per sample that shows another picture than the one before.
  EXPECT_EQ(gif.images().size(), changes);
}

TEST(RecordShow, PngDirectoryHoldsOneFilePerFrame) {
  TempDir dir;
  const std::string path = dir.File("frames/");
  const ProgramRun run =
      RunAnsiloader({"--record=" + path, "--square-pixels", "--hold=0.5", "--start-screen=blank"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"frames"});

  const ReferenceShow timing = RunReferenceShow();
  const uint64_t key_frame = KeyWaitFrame(timing);
  const uint64_t last_frame = timing.frames - 1;
  render::Image at_key, at_end;
  RunReferenceShow([&](uint64_t frame, const render::Image& image, bool) {
    if (frame == key_frame) at_key = image;
    if (frame == last_frame) at_end = image;
  });
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("frames")))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // Half a second of hold: 35 frames of the final screen.
  const uint64_t total = timing.frames + 35;
  ASSERT_EQ(names.size(), total);
  EXPECT_EQ(names.front(), "frame_000001.png");
  EXPECT_EQ(names.back(), record::PngFrameName(total));
  // File n holds frame n - 1; unchanged frames are copies, not links.
  EXPECT_EQ(
      MaxDifference(ReadPng(dir.File("frames/" + record::PngFrameName(key_frame + 1))), at_key), 0);
  EXPECT_EQ(
      MaxDifference(ReadPng(dir.File("frames/" + record::PngFrameName(last_frame + 1))), at_end),
      0);
  EXPECT_EQ(MaxDifference(ReadPng(dir.File("frames/" + names.back())), timing.final_screen), 0);
}

// Every run nobody watches follows one timeline: a headless screenshot at
// time T is the frame at T of a recording, both without --key-at.
TEST(RecordShow, HeadlessScreenshotIsTheRecordingsFrameAtTheSameTime) {
  TempDir dir;
  const std::vector<std::pair<std::string, uint64_t>> times = {
      {"0.5", 500'000'000}, {"1.5", 1'500'000'000}, {"2.5", 2'500'000'000}, {"4", 4'000'000'000}};
  std::vector<std::string> args = {"--display=none", "--square-pixels"};
  for (const auto& [seconds, ns] : times)
    args.push_back("--screenshot=" + seconds + ":" + dir.File("shot-" + seconds + ".png"));
  const ProgramRun shots = RunAnsiloader(args);
  ASSERT_EQ(shots.exit_code, 0) << shots.err;
  const ProgramRun recording =
      RunAnsiloader({"--record=" + dir.File("frames/"), "--square-pixels"});
  ASSERT_EQ(recording.exit_code, 0) << recording.err;
  for (const auto& [seconds, ns] : times) {
    SCOPED_TRACE(seconds);
    uint64_t frame = 0;
    while (emu::VgaTiming::RetraceStart(frame + 1) <= ns) ++frame;
    const render::Image shot = ReadPng(dir.File("shot-" + seconds + ".png"));
    const render::Image recorded = ReadPng(dir.File("frames/" + record::PngFrameName(frame + 1)));
    ASSERT_EQ(shot.width, 720);
    ASSERT_EQ(recorded.height, 400);
    EXPECT_EQ(MaxDifference(shot, recorded), 0);
  }
  // 1.5 s is inside the key wait, 2.5 s in the row wave after the key.
  EXPECT_GT(MaxDifference(ReadPng(dir.File("shot-1.5.png")), ReadPng(dir.File("shot-2.5.png"))), 0);
}

// Frames resampled to 4:3 and enlarged carry the rows that changed through
// both steps to the encoder: each frame of the video is the picture at its
// moment, the screenshot at that time, within the codec's loss.
TEST(RecordShow, VideoInFourToThreeAndScaledIsTheScreenshotAtEachMoment) {
  TempDir dir;
  const std::string path = dir.File("show.mkv");
  const std::vector<double> times = {1.5, 2.5, 3.2, 3.9, 4.6, 5.3, 6};
  std::vector<std::string> args = {"--record=" + path, "--aspect",     "--scale=2",
                                   "--hold=0",         "--fps=native", "--start-screen=blank"};
  std::vector<uint64_t> frames;
  for (const double t : times) {
    args.push_back("--screenshot=" + std::to_string(t) + ":" +
                   dir.File(std::to_string(t) + ".png"));
    uint64_t frame = 0;
    while (emu::VgaTiming::RetraceStart(frame + 1) <= static_cast<uint64_t>(t * 1e9)) ++frame;
    frames.push_back(frame);
  }
  const ProgramRun run = RunAnsiloader(args);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<std::string> decoded = DecodeFrames(path, frames, 1440, 1080);
  for (size_t i = 0; i < times.size(); ++i) {
    SCOPED_TRACE(times[i]);
    const render::Image shot = ReadPng(dir.File(std::to_string(times[i]) + ".png"));
    ASSERT_EQ(shot.width, 1440);
    ASSERT_EQ(shot.height, 1080);
    const LossyDifference difference = CompareLossy(decoded[i], shot);
    EXPECT_LT(difference.mean, 1.0);
    EXPECT_LT(difference.far_share, 0.005);
  }
}

struct VideoCase {
  const char* name;
  const char* codec;
  // Matroska and WebM count time in milliseconds, so their native rate is
  // the nearest the container holds; MP4 holds 70087/1000 itself.
  bool exact_rate;
  bool exact_aspect;
};

void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.name; }

// "N/D" or "N:D" as a number.
double RateOf(const std::string& fraction) {
  const size_t slash = fraction.find_first_of("/:");
  if (slash == std::string::npos) return std::atof(fraction.c_str());
  return std::atof(fraction.substr(0, slash).c_str()) /
         std::atof(fraction.substr(slash + 1).c_str());
}

class RecordVideo : public ::testing::TestWithParam<VideoCase> {};

// By default 60 frames a second, what video sites and phones play; with
// --fps=native every retrace.
TEST_P(RecordVideo, FfmpegWritesSixtyFramesASecondOrEveryFrameAtTheVgaRate) {
  TempDir dir;
  const std::string path = dir.File(GetParam().name);
  const ProgramRun run = RunAnsiloader({"--record=" + path});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(dir.Names(), std::vector<std::string>{GetParam().name});
  const ReferenceShow timing = RunReferenceShow();
  const uint64_t emulated = timing.frames + kDefaultHoldFrames;
  auto sixty = ProbeStream(path);
  EXPECT_EQ(sixty["codec_name"], GetParam().codec);
  EXPECT_EQ(sixty["r_frame_rate"], "60/1");
  EXPECT_EQ(sixty["nb_read_frames"], std::to_string(OutputFrames(emulated, 60)));

  const ProgramRun native = RunAnsiloader({"--record=" + path, "--fps=native"});
  ASSERT_EQ(native.exit_code, 0) << native.err;
  auto probe = ProbeStream(path);
  EXPECT_EQ(probe["codec_name"], GetParam().codec);
  EXPECT_EQ(probe["width"], "720");
  EXPECT_EQ(probe["height"], "400");
  // Played at 4:3: the pixels' shape is in the file, not resampled into it.
  // WebM holds it as a display width in whole pixels: 533 for 400 lines.
  if (GetParam().exact_aspect) {
    EXPECT_EQ(probe["sample_aspect_ratio"], "20:27");
    EXPECT_EQ(probe["display_aspect_ratio"], "4:3");
  } else {
    EXPECT_NEAR(RateOf(probe["display_aspect_ratio"]), 4.0 / 3, 1e-3)
        << probe["display_aspect_ratio"];
  }
  if (GetParam().exact_rate) {
    EXPECT_EQ(probe["r_frame_rate"], "70087/1000");
  } else {
    EXPECT_NEAR(RateOf(probe["r_frame_rate"]), kFramesPerSecond, 1e-4) << probe["r_frame_rate"];
  }
  EXPECT_EQ(probe["nb_read_frames"], std::to_string(emulated));
}

// An MP4 at 60 frames a second: its frame at T = i / 60 s is the screenshot
// at T (within the codec's loss), nearer to it than to the screenshots
// 1/60 s before and after where those show something else.
TEST(RecordShow, SixtyFramesASecondAreTheScreenAtTheirTimes) {
  TempDir dir;
  const std::string path = dir.File("show.mp4");
  // Before the key, the row wave, the fade-out and the credit line, the
  // hold.
  const std::vector<uint64_t> frames = {60, 150, 171, 200, 230, 260, 290, 330, 380, 470};
  std::vector<std::string> args = {"--record=" + path, "--square-pixels", "--hold=1"};
  const auto shot = [&](uint64_t i) { return dir.File("at" + std::to_string(i) + ".png"); };
  std::vector<uint64_t> shots;
  for (const uint64_t i : frames)
    for (const uint64_t j : {i - 1, i, i + 1}) shots.push_back(j);
  for (const uint64_t j : shots) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.9f", static_cast<double>(j) / 60);
    args.push_back("--screenshot=" + std::string(seconds) + ":" + shot(j));
  }
  const ProgramRun run = RunAnsiloader(args);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto probe = ProbeStream(path);
  EXPECT_EQ(probe["r_frame_rate"], "60/1");
  const std::vector<std::string> decoded = DecodeFrames(path, frames, 720, 400);
  int neighbours_apart = 0;
  for (size_t n = 0; n < frames.size(); ++n) {
    const uint64_t i = frames[n];
    SCOPED_TRACE(i);
    const render::Image at = ReadPng(shot(i));
    const LossyDifference difference = CompareLossy(decoded[n], at);
    EXPECT_LT(difference.mean, 1.0);
    EXPECT_LT(difference.far_share, 0.005);
    for (const uint64_t j : {i - 1, i + 1}) {
      const render::Image other = ReadPng(shot(j));
      if (MaxDifference(other, at) == 0) continue;
      ++neighbours_apart;
      EXPECT_LT(difference.mean, CompareLossy(decoded[n], other).mean) << "against " << j;
    }
  }
  EXPECT_GE(neighbours_apart, 6);  // the moments are ones where the screen moves
}

INSTANTIATE_TEST_SUITE_P(Formats, RecordVideo,
                         ::testing::Values(VideoCase{"show.mp4", "h264", true, true},
                                           VideoCase{"show.mkv", "h264", false, true},
                                           VideoCase{"show.webm", "vp9", false, false}),
                         [](const auto& test) {
                           std::string name = test.param.name;
                           return name.substr(name.find('.') + 1);
                         });

}  // namespace
}  // namespace record_test
