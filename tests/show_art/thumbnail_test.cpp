// --thumbnail=SIZE:OUT.png, as file managers run it through the
// freedesktop thumbnailer entry: the whole piece against ansilove's picture
// of all of it scaled by ImageMagick (the mean of the dots each pixel
// covers, in linear light, as the 4:3 screen shows them), the built-in
// picture against the show's own screen, the refusals, the entry and its
// install rule.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/show_art/art_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/png_file.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ProgramRun;
using testing_support::RunProgram;

std::vector<uint8_t> Joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Difference {
  double mean = 0;
  int most = 0;
  double far_share = 0;  // components off by more than 16
};

Difference Compare(const render::Image& a, const render::Image& b) {
  Difference d;
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return {255, 255, 1};
  uint64_t sum = 0, far = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) {
    const int delta = std::abs(a.rgb[i] - b.rgb[i]);
    sum += static_cast<uint64_t>(delta);
    d.most = std::max(d.most, delta);
    if (delta > 16) ++far;
  }
  d.mean = static_cast<double>(sum) / static_cast<double>(a.rgb.size());
  d.far_share = static_cast<double>(far) / static_cast<double>(a.rgb.size());
  return d;
}

class Thumbnail : public testing::Test {
 protected:
  void SetUp() override {
    // iCE colours (ansilove draws some blinking cells' backgrounds bright).
    // 80 x 30 cells, 9-dot, no aspect in the record: the 4:3 screen's shape.
    Write("tall.bin",
          Joined(art_fixture::Bin(art_fixture::Pattern(80, 30, true, false, false)),
                 art_fixture::Sauce(5, 40, 0, 0, art_fixture::kNonBlink | art_fixture::kNineDots)));
    // 80 x 19, 8-dot cells and square pixels, as the record says.
    Write("square.bin",
          Joined(art_fixture::Bin(art_fixture::Pattern(80, 19, true, false, false)),
                 art_fixture::Sauce(5, 40, 0, 0,
                                    art_fixture::kNonBlink | art_fixture::kEightDots | 0x10)));
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    testing_support::WriteFile(dir_.File(name), std::string(bytes.begin(), bytes.end()));
  }
  ProgramRun Ansiloader(std::vector<std::string> args) const {
    args.insert(args.begin(), ANSILOADER_BINARY);
    return RunProgram(std::move(args));
  }
  // `png` scaled to width x height by area in linear light.
  render::Image Scaled(const std::string& png, int width, int height) const {
    const std::string out = png + ".scaled.png";
    const ProgramRun run = RunProgram({"convert", png, "-colorspace", "RGB", "-scale",
                                       std::to_string(width) + "x" + std::to_string(height) + "!",
                                       "-colorspace", "sRGB", out});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return testing_support::ReadPng(out);
  }

  testing_support::TempDir dir_;
};

TEST_F(Thumbnail, IsTheWholePieceAsAnsiloveDrawsItScaledToFit) {
  const struct {
    const char* name;
    std::string file;
    std::vector<std::string> ansilove;
    int size, width, height;
    double mean;  // the most mean difference of a component
    int most;     // and of one component
    double far;   // the most share of components off by more than 16
  } cases[] = {
      // Its own font and palette, 170 x 57 cells of 8 dots at 4:3 (5:6
      // pixels): 1360 x 1094 shown.
      {"XBin", WHOLE_PIECE_DATA "xz-neuromancer.xb", {}, 256, 256, 206, 0.5, 2, 0},
      // 80 x 404 cells in the VGA's font, which draws some characters
      // otherwise than ansilove's: 640 x 7757 shown.
      {"tall ANSI", WHOLE_PIECE_DATA "LDA-ANSIACADEMY.ANS", {"-b", "8"}, 512, 42, 512, 1, 64, 0.01},
      // 9-dot cells: 720 x 648 shown.
      {"BinaryText",
       dir_.File("tall.bin"),
       {"-t", "bin", "-c", "80", "-b", "9", "-i"},
       256,
       256,
       230,
       0.5,
       2,
       0},
      // Square pixels: 640 x 304.
      {"square",
       dir_.File("square.bin"),
       {"-t", "bin", "-c", "80", "-b", "8", "-i"},
       128,
       128,
       61,
       0.5,
       2,
       0},
  };
  ASSERT_EQ(access("/usr/bin/ansilove", X_OK), 0) << "the set-up installs ansilove";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string thumbnail = dir_.File("thumbnail.png");
    const ProgramRun run =
        Ansiloader({"--thumbnail=" + std::to_string(c.size) + ":" + thumbnail, c.file});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const render::Image ours = testing_support::ReadPng(thumbnail);
    EXPECT_EQ(ours.width, c.width);
    EXPECT_EQ(ours.height, c.height);
    std::vector<std::string> ansilove = {"/usr/bin/ansilove", "-q"};
    ansilove.insert(ansilove.end(), c.ansilove.begin(), c.ansilove.end());
    const std::string whole = dir_.File("ansilove.png");
    ansilove.insert(ansilove.end(), {"-o", whole, c.file});
    const ProgramRun drawn = RunProgram(ansilove);
    ASSERT_EQ(drawn.exit_code, 0) << drawn.err;
    const Difference d = Compare(ours, Scaled(whole, c.width, c.height));
    EXPECT_LE(d.mean, c.mean);
    EXPECT_LE(d.most, c.most);
    EXPECT_LE(d.far_share, c.far);
  }
  // Never larger than the piece's own 4:3 picture.
  const ProgramRun large = Ansiloader(
      {"--thumbnail=4096:" + dir_.File("large.png"), WHOLE_PIECE_DATA "xz-neuromancer.xb"});
  ASSERT_EQ(large.exit_code, 0) << large.err;
  const render::Image image = testing_support::ReadPng(dir_.File("large.png"));
  EXPECT_EQ(image.width, 1360);
  EXPECT_EQ(image.height, 1094);
}

// Without FILE: the built-in picture, as the show's screen has it at the
// key wait (screen rows 2-20), 720 x 410 shown.
TEST_F(Thumbnail, WithoutArtIsTheBuiltInPictureOfTheShow) {
  const ProgramRun run = Ansiloader({"--thumbnail=256:" + dir_.File("thumbnail.png")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const ProgramRun shot = Ansiloader({"--display=none", "--key-at=3", "--square-pixels",
                                      "--screenshot=2.5:" + dir_.File("wait.png")});
  ASSERT_EQ(shot.exit_code, 0) << shot.err;
  const ProgramRun cut = RunProgram({"convert", dir_.File("wait.png"), "-crop", "720x304+0+16",
                                     "+repage", dir_.File("picture.png")});
  ASSERT_EQ(cut.exit_code, 0) << cut.err;
  const render::Image ours = testing_support::ReadPng(dir_.File("thumbnail.png"));
  ASSERT_EQ(ours.width, 256);
  ASSERT_EQ(ours.height, 146);
  const Difference d = Compare(ours, Scaled(dir_.File("picture.png"), 256, 146));
  EXPECT_LE(d.most, 2);
}

TEST_F(Thumbnail, RefusesBeforeWritingAnything) {
  const struct {
    std::vector<std::string> args;  // "@" begins the name of a file in the folder
    const char* message;
  } refusals[] = {
      {{"--thumbnail=0:@x.png", "@tall.bin"}, "--thumbnail: '0' is out of range; give 1 to 4096"},
      {{"--thumbnail=4097:@x.png", "@tall.bin"}, "--thumbnail: '4097' is out of range"},
      {{"--thumbnail=big:@x.png", "@tall.bin"}, "--thumbnail: 'big' is not a whole number"},
      {{"--thumbnail=256", "@tall.bin"}, "--thumbnail: expected SIZE:OUT.png"},
      {{"--thumbnail=256:-", "@tall.bin"}, "--thumbnail: '-' is not a file name here"},
      {{"--thumbnail=256:@x.png", "--record=@y.gif", "@tall.bin"},
       "--thumbnail writes a picture of the art and exits; it takes FILE, --format, --width and "
       "--encoding only (--record was given)"},
      {{"--thumbnail=256:@x.png", "--make-exe=@A.EXE", "@tall.bin"}, "(--thumbnail was given)"},
      {{"--thumbnail=256:@tall.bin", "@tall.bin"}, "name the same file"},
      {{"--thumbnail=256:@x.png", "@missing.ans"}, "missing.ans"},
  };
  for (const auto& r : refusals) {
    std::vector<std::string> args;
    for (const std::string& a : r.args) {
      const size_t at = a.find('@');
      args.push_back(at == std::string::npos ? a : a.substr(0, at) + dir_.File(a.substr(at + 1)));
    }
    SCOPED_TRACE(args.front());
    const ProgramRun run = Ansiloader(args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"square.bin", "tall.bin"}));
  }
}

// The entry as a file manager reads it: its Exec line run with the size,
// an output name without an extension (as some give) and the art, with
// the program found on PATH; and `cmake --install` puts it where file
// managers look.
TEST_F(Thumbnail, TheThumbnailerEntryMakesThePictureAndIsInstalled) {
  std::ifstream file(THUMBNAILER_ENTRY);
  ASSERT_TRUE(file.good());
  std::map<std::string, std::string> keys;
  std::string line, group;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[') {
      group = line;
      continue;
    }
    const size_t equals = line.find('=');
    ASSERT_NE(equals, std::string::npos) << line;
    EXPECT_EQ(group, "[Thumbnailer Entry]") << line;
    keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  EXPECT_EQ(keys["TryExec"], "ansiloader");
  const std::string types = keys["MimeType"];
  for (const char* type :
       {"text/x-ansi;", "image/x-binarytext;", "image/x-xbin;", "image/x-artworx;",
        "image/x-icedraw;", "text/x-pcboard;", "image/x-tundradraw;", "text/x-nfo;"})
    EXPECT_NE(types.find(type), std::string::npos) << type << " in " << types;

  std::vector<std::string> argv;
  std::istringstream words(keys["Exec"]);
  for (std::string word; words >> word;) {
    for (const auto& [code, value] : std::map<std::string, std::string>{
             {"%s", "128"}, {"%o", dir_.File("out")}, {"%i", dir_.File("tall.bin")}}) {
      if (const size_t at = word.find(code); at != std::string::npos) word.replace(at, 2, value);
    }
    argv.push_back(word);
  }
  ASSERT_FALSE(argv.empty());
  EXPECT_EQ(argv.front(), "ansiloader");
  const std::string binary = ANSILOADER_BINARY;
  testing_support::ProgramSetup setup;
  const char* path = std::getenv("PATH");
  setup.environment = {"PATH=" + binary.substr(0, binary.rfind('/')) + ":" +
                       (path != nullptr ? path : "/usr/bin:/bin")};
  const ProgramRun run = RunProgram(argv, setup);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const render::Image picture = testing_support::ReadPng(dir_.File("out"));
  EXPECT_EQ(picture.width, 128);
  EXPECT_EQ(picture.height, 115);  // 720 x 648 shown

  const testing_support::TempDir prefix;
  const ProgramRun installed =
      RunProgram({"cmake", "--install", BUILD_DIR, "--prefix", prefix.path()});
  ASSERT_EQ(installed.exit_code, 0) << installed.err;
  EXPECT_EQ(testing_support::ReadFile(prefix.path() + "/share/thumbnailers/ansiloader.thumbnailer"),
            testing_support::ReadFile(THUMBNAILER_ENTRY));
}

}  // namespace
