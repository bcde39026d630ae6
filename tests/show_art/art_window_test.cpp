// Art in 8-dot cells in a real window (Xvfb): the 640-dot frames fill the
// same 4:3 picture as the built-in show's 720-dot ones, so at the key wait
// the middle of every cell of screen rows 2-20 shows that cell's colour at
// its place in the 720 x 540 window, as the fixture says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/display/process_support.h"
#include "tests/display/x11_support.h"
#include "tests/show_art/art_fixtures.h"

namespace {

using display_test::ChildProcess;
using display_test::TempDir;
using display_test::WaitUntil;
using display_test::WindowOnScreen;

// For the sanitized program (others ignore it): SDL unloads the X libraries
// at exit; what they keep shows as leaks.
const std::vector<std::string> kEnvironment = {"LSAN_OPTIONS=detect_leaks=0"};

render::Rgb Shown(const art_fixture::Dac& c) {
  auto eight = [](uint8_t v) { return static_cast<uint8_t>(v << 2 | v >> 4); };
  return {eight(c.r), eight(c.g), eight(c.b)};
}

TEST(ArtInAWindow, EightDotFramesFillTheFourToThreePicture) {
  // BinaryText, 80 columns, 8-dot cells as its SAUCE record says.
  const art_fixture::Art art = art_fixture::Pattern(80, 19, false, false, false);
  std::vector<uint8_t> bytes = art_fixture::Bin(art);
  const std::vector<uint8_t> sauce = art_fixture::Sauce(5, 40, 0, 0, art_fixture::kEightDots);
  bytes.insert(bytes.end(), sauce.begin(), sauce.end());
  TempDir dir;
  testing_support::WriteFile(dir.File("art.bin"), std::string(bytes.begin(), bytes.end()));

  display_test::XvfbServer server(1024, 768);
  ASSERT_TRUE(server.started());
  std::vector<std::string> environment = kEnvironment;
  environment.push_back("DISPLAY=" + server.name());
  environment.push_back("WAYLAND_DISPLAY");
  ChildProcess child(
      {ANSILOADER_BINARY, "--display=window", "--no-hold", "--scale=1", dir.File("art.bin")},
      environment, dir.File("out"), dir.File("err"));
  WindowOnScreen window;
  ASSERT_TRUE(WaitUntil(
      [&] {
        window = display_test::FindWindow(server.name(), "ansiloader");
        return window.id != 0;
      },
      10))
      << testing_support::ReadFile(dir.File("err"));
  ASSERT_EQ(window.width, 720);
  ASSERT_EQ(window.height, 540);

  // The middle of cell (row, column) of the picture: 8-dot column c spans
  // 720/640 window dots each; screen row r + 2 spans 16 scan lines of 400,
  // 540/400 window lines each.
  std::string first;
  const bool shown = WaitUntil(
      [&] {
        const render::Image shot = display_test::CaptureWindow(server.name(), window);
        if (shot.width != 720 || shot.height != 540) return false;
        first.clear();
        for (int row = 0; row < 19 && first.empty(); ++row)
          for (int column = 0; column < 80 && first.empty(); ++column) {
            const int x = static_cast<int>((column * 8 + 4) * 720.0 / 640);
            const int y = static_cast<int>(((row + 1) * 16 + 8) * 540.0 / 400);
            const uint8_t attribute = art.Attribute(row, column);
            const auto& colours = art_fixture::StandardColours();
            const render::Rgb want =
                Shown(art.Character(row, column) == 0xDB ? colours[attribute & 15]
                                                         : colours[(attribute >> 4) & 7]);
            const uint8_t* p = &shot.rgb[(static_cast<size_t>(y) * shot.width + x) * 3];
            if (p[0] != want.red || p[1] != want.green || p[2] != want.blue)
              first = "cell " + std::to_string(row) + "," + std::to_string(column);
          }
        return first.empty();
      },
      15);
  EXPECT_TRUE(shown) << first;

  EXPECT_TRUE(display_test::SendKeys(server.name(), window, {"space"}));
  EXPECT_EQ(child.Wait(20), 0) << testing_support::ReadFile(dir.File("err"));
}

}  // namespace
