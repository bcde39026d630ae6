// ansiloader --screenshot as a user runs it: real files from the real
// program, checked against the frames the show shows at those times.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "host/render/image_scale.h"
#include "host/render/vga_renderer.h"
#include "machine/emulated/vga_timing.h"
#include "tests/render/render_support.h"
#include "tests/support/files.h"
#include "tests/support/png_file.h"
#include "tests/support/program_run.h"
#include "tests/support/sharp_reference.h"

namespace {

using testing_support::ProgramRun;

class ScreenshotCli : public testing::Test {
 protected:
  ProgramRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), ANSILOADER_BINARY);
    return testing_support::RunProgram(std::move(args));
  }

  bool Exists(const std::string& name) { return access((dir_ + "/" + name).c_str(), F_OK) == 0; }

  testing_support::TempDir temp_;
  const std::string dir_ = temp_.path();
};

// The frames on screen at each of `times` (in seconds) when the key is
// pressed at once and standard output is a file, as in the runs here: each
// drawn at the last retrace at or before its time (the first one for earlier
// times), or the final screen after the end. One run of the show, its frames
// rendered up to the latest of the times.
std::vector<render::Image> FramesShownAt(const std::vector<double>& times) {
  std::vector<uint64_t> at;
  for (const double seconds : times) at.push_back(static_cast<uint64_t>(seconds * 1e9));
  const uint64_t latest = at.empty() ? 0 : *std::max_element(at.begin(), at.end());
  render::VgaRenderer renderer;
  std::vector<render::Image> shown(times.size());
  render_test::ShowHooks hooks;
  hooks.on_retrace = [&](const emu::EmulatedPc& pc, const emu::RetraceEvent& event) {
    if (event.frame != 0 && event.time_ns > latest) return;  // shown at none of the times
    const render::Image& image = renderer.Render(pc, event.frame);
    for (size_t i = 0; i < at.size(); ++i)
      if (event.frame == 0 || event.time_ns <= at[i]) shown[i] = image;
  };
  hooks.on_end = [&](const emu::EmulatedPc& pc) {
    if (pc.NowNs() >= latest) return;
    const render::Image& image = renderer.Render(pc, pc.RetracesStarted());
    for (size_t i = 0; i < at.size(); ++i)
      if (pc.NowNs() < at[i]) shown[i] = image;
  };
  render_test::RunShow(0, hooks, /*console=*/false);
  return shown;
}

TEST_F(ScreenshotCli, WritesTheFramesShownAtTheRequestedTimes) {
  const ProgramRun r =
      Run({"--display=none", "--key-at=0", "--square-pixels", "--start-screen=blank",
           "--screenshot=1.5:" + dir_ + "/x.png", "--screenshot=3:" + dir_ + "/y.png",
           "--screenshot=0:" + dir_ + "/first.png", "--screenshot=100:" + dir_ + "/after.png"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "\r\n");
  const char* const names[] = {"x.png", "y.png", "first.png", "after.png"};
  const std::vector<render::Image> frames = FramesShownAt({1.5, 3.0, 0.0, 100.0});
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const render::Image file = testing_support::ReadPng(dir_ + "/" + names[i]);
    ASSERT_EQ(file.width, 720);
    ASSERT_EQ(file.height, 400);
    EXPECT_TRUE(file.rgb == frames[i].rgb) << render_test::FirstDifference(file, frames[i]);
  }
  // The moments differ: the stretched picture, the wave, the black start
  // screen and the credit line.
  EXPECT_FALSE(testing_support::ReadPng(dir_ + "/x.png").rgb ==
               testing_support::ReadPng(dir_ + "/y.png").rgb);
}

// By default (and with --aspect) a screenshot is the 4:3 picture.
TEST_F(ScreenshotCli, DefaultIsFourToThree) {
  const render::Image want = testing_support::ReferenceSharp(FramesShownAt({1.5})[0], 720, 540);
  for (const std::string shape : {"--aspect", ""}) {
    SCOPED_TRACE(shape);
    std::vector<std::string> args = {"--display=none", "--key-at=0", "--start-screen=blank",
                                     "--screenshot=1.5:" + dir_ + "/x.png"};
    if (!shape.empty()) args.push_back(shape);
    const ProgramRun r = Run(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const render::Image file = testing_support::ReadPng(dir_ + "/x.png");
    EXPECT_EQ(file.width, 720);
    EXPECT_EQ(file.height, 540);
    EXPECT_TRUE(file.rgb == want.rgb);
  }
}

TEST_F(ScreenshotCli, UnwritableTargetsStopBeforeTheShow) {
  mkdir((dir_ + "/sub").c_str(), 0755);
  std::ofstream(dir_ + "/plain") << "x";
  struct Case {
    std::string target;
    std::string message;
  };
  const Case cases[] = {
      {dir_ + "/missing/x.png", "does not exist"},
      {dir_ + "/sub", ".png"},
      {dir_ + "/sub.png/", ".png"},
      {dir_ + "/x.gif", ".png"},
      {dir_ + "/plain/x.png", "ot a directory"},
  };
  mkdir((dir_ + "/dir.png").c_str(), 0755);
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back({dir_ + "/dir.png", "is a directory"});
  for (const Case& c : all) {
    SCOPED_TRACE(c.target);
    const ProgramRun r = Run(
        {"--display=none", "--screenshot=1:" + dir_ + "/good.png", "--screenshot=2:" + c.target});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "") << "the show must not have run";
    EXPECT_NE(r.err.find("ansiloader: --screenshot"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(Exists("good.png"));
  }
}

}  // namespace
