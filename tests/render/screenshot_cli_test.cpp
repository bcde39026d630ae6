// ansiloader --screenshot as a user runs it: real files from the real
// program, checked against the frames the show shows at those times.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The frame on screen at `seconds` when the key is pressed at once and
// standard output is a file, as in the runs here: drawn at the last retrace at or before that
// time (the first one for earlier times), or the final screen after the end.
render::Image FrameShownAt(double seconds) {
  const auto at = static_cast<uint64_t>(seconds * 1e9);
  render::VgaRenderer renderer;
  render::Image shown;
  render_test::ShowHooks hooks;
  hooks.on_retrace = [&](const emu::EmulatedPc& pc, const emu::RetraceEvent& event) {
    const render::Image& image = renderer.Render(pc, event.frame);
    if (event.frame == 0 || event.time_ns <= at) shown = image;
  };
  hooks.on_end = [&](const emu::EmulatedPc& pc) {
    if (pc.NowNs() < at) shown = renderer.Render(pc, pc.RetracesStarted());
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
  for (const auto& [name, seconds] : {std::pair{"x.png", 1.5}, std::pair{"y.png", 3.0},
                                      std::pair{"first.png", 0.0}, std::pair{"after.png", 100.0}}) {
    SCOPED_TRACE(name);
    const render::Image file = testing_support::ReadPng(dir_ + "/" + name);
    ASSERT_EQ(file.width, 720);
    ASSERT_EQ(file.height, 400);
    const render::Image expected = FrameShownAt(seconds);
    EXPECT_TRUE(file.rgb == expected.rgb) << render_test::FirstDifference(file, expected);
  }
  // The moments differ: the stretched picture, the wave, the black start
  // screen and the credit line.
  EXPECT_FALSE(testing_support::ReadPng(dir_ + "/x.png").rgb ==
               testing_support::ReadPng(dir_ + "/y.png").rgb);
}

// By default (and with --aspect) a screenshot is the 4:3 picture.
TEST_F(ScreenshotCli, DefaultIsFourToThree) {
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
    EXPECT_TRUE(file.rgb == testing_support::ReferenceSharp(FrameShownAt(1.5), 720, 540).rgb);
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
