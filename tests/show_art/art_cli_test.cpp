// The command line around art: what is refused before the show starts
// (exit code 2, one message naming what is wrong, nothing written), the
// output shape the art's SAUCE record asks for, and recordings of art in
// 8-dot cells, 640 dots wide from the first frame to the last, screenshots
// the recording's frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/show_art/art_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/png_file.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ProgramRun;

std::vector<uint8_t> Joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ArtCommandLine : public testing::Test {
 protected:
  void SetUp() override {
    const art_fixture::Art art = art_fixture::Pattern(80, 30, false, false, false);
    // 80 columns, as its record says (BinaryText without one is 160 wide).
    Write("tall.bin", Joined(art_fixture::Bin(art), art_fixture::Sauce(5, 40, 0, 0, 0)));
    // 8-dot cells and square pixels, as the SAUCE record says.
    Write("square.bin", Joined(art_fixture::Bin(art_fixture::Pattern(80, 19, false, false, false)),
                               art_fixture::Sauce(5, 40, 0, 0, art_fixture::kEightDots | 0x10)));
    // 8-dot cells, no aspect: shown at 4:3.
    Write("eight.bin", Joined(art_fixture::Bin(art_fixture::Pattern(80, 19, false, true, false)),
                              art_fixture::Sauce(5, 40, 0, 0, art_fixture::kEightDots)));
    std::vector<uint8_t> xbin = {'X', 'B', 'I', 'N', 0x1A, 80, 0, 19, 0, 16, 0x01};
    xbin.resize(xbin.size() + 20);  // the palette cut short
    Write("short.xb", xbin);
    Write("empty.ans", {});
    Write("narrow.xb", {'X', 'B', 'I', 'N', 0x1A, 0, 0, 19, 0, 16, 0x00});  // 0 columns
    Write("pack.zip", {'P', 'K', 3, 4, 20, 0, 0, 0, 8, 0});
  }

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    testing_support::WriteFile(dir_.File(name), std::string(bytes.begin(), bytes.end()));
  }

  ProgramRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), ANSILOADER_BINARY);
    return testing_support::RunProgram(std::move(args));
  }

  testing_support::TempDir dir_;
};

struct Refusal {
  const char* name;
  std::vector<std::string> args;  // "@" begins the name of a file in the folder
  const char* message;            // in the one line on stderr
};

TEST_F(ArtCommandLine, RefusesBeforeTheShowStartsAndWritesNothing) {
  const Refusal refusals[] = {
      {"missing file", {"@none.ans"}, "none.ans"},
      {"palette cut short", {"@short.xb"}, "short.xb: offset 11"},
      {"rows past the last window", {"--rows=13", "@tall.bin"}, "--rows=13: "},
      {"rows of art that fits", {"--rows=2", "@square.bin"}, "--rows=2: "},
      {"columns of art that fits", {"--columns=2", "@tall.bin"}, "--columns=2: "},
      {"rows zero", {"--rows=0", "@tall.bin"}, "--rows"},
      {"rows without art", {"--rows=2"}, "--rows needs an art FILE"},
      {"format without art", {"--format=bin"}, "--format needs an art FILE"},
      {"unknown format", {"--format=gif", "@tall.bin"}, "--format"},
      {"credit not in code page 437", {"--credit=\u2713 done", "@tall.bin"}, "U+2713"},
      {"credit of 81 characters", {"--credit=" + std::string(81, 'x'), "@tall.bin"}, "81"},
      {"credit not UTF-8", {"--credit=\xff", "@tall.bin"}, "not UTF-8"},
      {"a directory", {"@"}, ""},
      {"empty file", {"@empty.ans"}, "empty.ans"},
      {"XBin of no columns", {"@narrow.xb"}, "narrow.xb"},
      {"scroll speed a word",
       {"--scroll-speed=fast", "@tall.bin"},
       "--scroll-speed: 'fast' is not a number; give 0 to 1000 rows a second"},
      {"scroll speed NaN", {"--scroll-speed=nan", "@tall.bin"}, "--scroll-speed: 'nan'"},
      {"scroll speed negative",
       {"--scroll-speed=-1", "@tall.bin"},
       "--scroll-speed: '-1' is out of range; give 0 to 1000 rows a second"},
      {"scroll speed above 1000",
       {"--scroll-speed=1000.5", "@tall.bin"},
       "--scroll-speed: '1000.5' is out of range"},
      {"scroll speed without art", {"--scroll-speed=4"}, "--scroll-speed needs an art FILE"},
      {"width without art", {"--width=80"}, "--width needs an art FILE"},
      {"width zero", {"--width=0", "@tall.bin"}, "--width: '0' is out of range"},
      {"width past 4096", {"--width=4097", "@tall.bin"}, "--width: '4097' is out of range"},
      {"width a word", {"--width=wide", "@tall.bin"}, "--width: 'wide'"},
      {"encoding without art", {"--encoding=utf-8"}, "--encoding needs an art FILE"},
      {"unknown encoding",
       {"--encoding=latin1", "@tall.bin"},
       "--encoding: 'latin1' is none of cp437, utf-8"},
      {"a ZIP archive",
       {"@pack.zip"},
       "pack.zip: offset 0: not text art: the file is a ZIP archive"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    std::vector<std::string> args = {"--display=none", "--screenshot=1:" + dir_.File("x.png"),
                                     "--dump-state=" + dir_.File("state")};
    for (const std::string& a : r.args) args.push_back(a[0] == '@' ? dir_.File(a.substr(1)) : a);
    const ProgramRun run = Run(args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(testing_support::FileExists(dir_.File("x.png")));
    EXPECT_FALSE(testing_support::FileExists(dir_.File("state")));
  }
}

TEST_F(ArtCommandLine, SquarePixelsFromTheSauceRecordUnlessTheUserChooses) {
  const struct {
    const char* option;  // "" for none
    int width, height;
  } shapes[] = {{"", 640, 400}, {"--aspect", 640, 480}, {"--square-pixels", 640, 400}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.option);
    std::vector<std::string> args = {"--display=none", "--key-at=3",
                                     "--screenshot=2.5:" + dir_.File("x.png")};
    if (*shape.option) args.push_back(shape.option);
    args.push_back(dir_.File("square.bin"));
    const ProgramRun run = Run(args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const render::Image image = testing_support::ReadPng(dir_.File("x.png"));
    EXPECT_EQ(image.width, shape.width);
    EXPECT_EQ(image.height, shape.height);
  }
  // Art with no aspect in its record: 4:3 as the built-in show.
  const ProgramRun run = Run({"--display=none", "--key-at=3",
                              "--screenshot=2.5:" + dir_.File("y.png"), dir_.File("tall.bin")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const render::Image image = testing_support::ReadPng(dir_.File("y.png"));
  EXPECT_EQ(image.width, 720);
  EXPECT_EQ(image.height, 540);
}

TEST_F(ArtCommandLine, RecordingsOfEightDotArtAre640DotsWideThroughout) {
  const ProgramRun run = Run({"--record=" + dir_.File("frames") + "/", "--square-pixels",
                              "--hold=0", dir_.File("square.bin")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.File("frames")))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_GT(names.size(), 300u);
  // The DOS prompt at the start, the art, the credit line at the end.
  for (const size_t i : {size_t{0}, names.size() / 4, names.size() - 1}) {
    const render::Image frame = testing_support::ReadPng(dir_.File("frames/" + names[i]));
    EXPECT_EQ(frame.width, 640) << names[i];
    EXPECT_EQ(frame.height, 400) << names[i];
  }
}

// The start of retrace k in nanoseconds: mode 3's 28.322 MHz dot clock,
// 900 x 449 dots a frame, the retrace from line 412.
uint64_t RetraceStartNs(uint64_t k) {
  return ((k * 900 * 449 + 412 * 900) * 1'000'000'000 + 28'322'000 - 1) / 28'322'000;
}

std::vector<std::string> FrameNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A screenshot at T is frame T of the recording of the same run, pixel for
// pixel, though the VGA shows 9-dot cells before the art and at the end
// (the DOS prompt, the credit line) and 8-dot cells between.
TEST_F(ArtCommandLine, ScreenshotsOfEightDotArtAreTheRecordingsFramesAcrossTheEnd) {
  const struct {
    const char* art;
    int width, height;
  } cases[] = {{"eight.bin", 640, 480}, {"square.bin", 640, 400}};
  constexpr uint64_t kHoldFrames = 70;  // --hold=1
  for (const auto& c : cases) {
    SCOPED_TRACE(c.art);
    const std::string frames = dir_.File(std::string(c.art) + ".frames/");
    const std::vector<std::string> recording = {"--record=" + frames, "--hold=1", dir_.File(c.art)};
    // The first run finds where the program ends; the second takes its
    // screenshots around that moment.
    const ProgramRun first = Run(recording);
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const uint64_t total = FrameNames(frames).size();
    ASSERT_GT(total, 300u);
    const uint64_t end = total - kHoldFrames;  // the first frame of the hold
    std::filesystem::remove_all(frames);
    // Frames: the DOS prompt, the art, the program's last frames. (Past
    // the program's end a screenshot is the screen as it was left, the
    // recording holds it with the cursor showing.)
    const uint64_t moments[] = {2, end / 2, end - 30, end - 1};
    std::vector<std::string> args = recording;
    for (const uint64_t frame : moments) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.6f",
                    static_cast<double>(RetraceStartNs(frame) + 1'000'000) / 1e9);
      args.push_back("--screenshot=" + std::string(seconds) + ":" +
                     dir_.File("shot" + std::to_string(frame) + ".png"));
    }
    const ProgramRun run = Run(args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::vector<std::string> names = FrameNames(frames);
    ASSERT_EQ(names.size(), total);
    for (const uint64_t frame : moments) {
      SCOPED_TRACE(frame);
      const render::Image shot =
          testing_support::ReadPng(dir_.File("shot" + std::to_string(frame) + ".png"));
      const render::Image recorded = testing_support::ReadPng(frames + names[frame]);
      EXPECT_EQ(shot.width, c.width);
      EXPECT_EQ(shot.height, c.height);
      EXPECT_EQ(recorded.width, c.width);
      EXPECT_EQ(recorded.height, c.height);
      EXPECT_TRUE(shot.rgb == recorded.rgb);
    }
  }
}

}  // namespace
