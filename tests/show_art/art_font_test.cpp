// XBin fonts of other heights than 16 lines and of 512 characters, as a
// user runs ansiloader on them: the screenshot at the key wait shows rows
// as high as the font (50 rows of 8 lines, 21 and a line of 19 lines), the
// glyphs of attribute bit 3 from the font's second 256, and the closing
// screen is the built-in show's again. What each dot must be comes from the
// fixture's bytes, written here by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/render/vga_renderer.h"
#include "tests/show_art/art_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/png_file.h"
#include "tests/support/program_run.h"

namespace {

constexpr char kBuiltInCredit[] =
    "Code by Z\u00e4H\u00e4B\u00e4W of fRIZt '96! - ansi loader for plover teapot's dRUSk!";

// An XBin of raw cells with its own font and the standard palette.
struct XBinArt {
  int width = 80;
  int height = 19;
  int lines = 16;  // the font's height
  bool chars512 = false;

  int Glyphs() const { return chars512 ? 512 : 256; }
  // Every glyph line unlike its neighbours', the second 256 unlike the first.
  uint8_t GlyphLine(int glyph, int line) const {
    return static_cast<uint8_t>(glyph * 7 + line * 29 + 1 + (glyph >> 8) * 0x55);
  }
  uint8_t Character(int row, int column) const { return static_cast<uint8_t>(row * 13 + column); }
  // Bright and dark foregrounds in turn: attribute bit 3 picks the glyphs'
  // half in 512-character fonts.
  uint8_t Attribute(int, int column) const { return column % 2 ? 0x1F : 0x17; }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out = {'X', 'B', 'I', 'N', 0x1A};
    auto word = [&out](int v) {
      out.push_back(static_cast<uint8_t>(v));
      out.push_back(static_cast<uint8_t>(v >> 8));
    };
    word(width);
    word(height);
    out.push_back(static_cast<uint8_t>(lines));
    out.push_back(static_cast<uint8_t>(0x02 | (chars512 ? 0x10 : 0)));
    for (int glyph = 0; glyph < Glyphs(); ++glyph)
      for (int line = 0; line < lines; ++line) out.push_back(GlyphLine(glyph, line));
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column) {
        out.push_back(Character(row, column));
        out.push_back(Attribute(row, column));
      }
    return out;
  }
};

render::Rgb Shown(const art_fixture::Dac& colour) {
  auto expand = [](uint8_t v) { return static_cast<uint8_t>(v << 2 | v >> 4); };
  return {expand(colour.r), expand(colour.g), expand(colour.b)};
}

// Dots of the key wait's screen (8-dot cells, square pixels) that differ from
// the art at the view's start: screen row r of `lines` scan lines shows
// page row r, the empty row above art row 1 first.
int WrongDots(const render::Image& image, const XBinArt& art, std::string* first) {
  const auto& colours = art_fixture::StandardColours();
  int wrong = 0;
  for (int y = 0; y < 400; ++y) {
    const int page_row = y / art.lines;
    const int line = y % art.lines;
    for (int x = 0; x < image.width; ++x) {
      render::Rgb want = Shown(colours[0]);  // cleared text memory
      if (page_row >= 1 && page_row <= art.height) {
        const int row = page_row - 1, column = x / 8;
        const uint8_t attribute = art.Attribute(row, column);
        const int glyph = art.Character(row, column) + (art.chars512 && (attribute & 8) ? 256 : 0);
        const bool lit = (art.GlyphLine(glyph, line) >> (7 - x % 8)) & 1;
        want = Shown(colours[lit ? attribute & 15 : attribute >> 4 & 7]);
      }
      const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
      if (p[0] == want.red && p[1] == want.green && p[2] == want.blue) continue;
      if (++wrong <= 5) {
        char text[120];
        std::snprintf(text, sizeof text, "dot %d,%d: %02X%02X%02X, expected %02X%02X%02X\n", x, y,
                      p[0], p[1], p[2], want.red, want.green, want.blue);
        *first += text;
      }
    }
  }
  return wrong;
}

struct Case {
  const char* name;
  XBinArt art;
};

class ArtFont : public testing::TestWithParam<Case> {
 protected:
  testing_support::ProgramRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), ANSILOADER_BINARY);
    return testing_support::RunProgram(std::move(args));
  }

  testing_support::TempDir dir_;
};

TEST_P(ArtFont, KeyWaitShowsRowsOfTheFontsHeightAndTheEndIsTheBuiltInShowsEnd) {
  const XBinArt& art = GetParam().art;
  const std::string path = dir_.File("font.xb");
  const std::vector<uint8_t> bytes = art.Bytes();
  testing_support::WriteFile(path, std::string(bytes.begin(), bytes.end()));

  const testing_support::ProgramRun run =
      Run({"--display=none", "--key-at=3", "--square-pixels", "--credit", kBuiltInCredit,
           "--screenshot=2.5:" + dir_.File("wait.png"), "--screenshot=100:" + dir_.File("end.png"),
           path});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const render::Image wait = testing_support::ReadPng(dir_.File("wait.png"));
  ASSERT_EQ(wait.width, 640);
  ASSERT_EQ(wait.height, 400);
  std::string first;
  EXPECT_EQ(WrongDots(wait, art, &first), 0) << first;

  const testing_support::ProgramRun built_in =
      Run({"--display=none", "--key-at=3", "--square-pixels",
           "--screenshot=100:" + dir_.File("built_in.png")});
  ASSERT_EQ(built_in.exit_code, 0) << built_in.err;
  // Every screenshot of a run has the width of its art frames (8-dot cells
  // here): the 9-dot closing screen at 640 dots, each dot the mean in linear
  // light of the 9/8 dots it covers, as ImageMagick's area scaling makes it
  // (within rounding).
  const testing_support::ProgramRun narrowed = testing_support::RunProgram(
      {"convert", dir_.File("built_in.png"), "-colorspace", "RGB", "-scale", "640x400!",
       "-colorspace", "sRGB", dir_.File("built_in.png")});
  ASSERT_EQ(narrowed.exit_code, 0) << narrowed.err;
  const render::Image end = testing_support::ReadPng(dir_.File("end.png"));
  const render::Image expected = testing_support::ReadPng(dir_.File("built_in.png"));
  ASSERT_EQ(end.width, 640);
  ASSERT_EQ(end.width, expected.width);
  ASSERT_EQ(end.height, expected.height);
  int differing = 0;
  for (int y = 0; y < end.height; ++y)
    for (int x = 0; x < end.width; ++x) {
      if (y < 16 && x < 9) continue;  // the cursor's blink phase may differ
      const size_t at = (static_cast<size_t>(y) * end.width + x) * 3;
      for (int c = 0; c < 3; ++c)
        if (std::abs(end.rgb[at + c] - expected.rgb[at + c]) > 1) {
          ++differing;
          break;
        }
    }
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, ArtFont,
    testing::Values(
        // 60 rows: more than the 49 below the top row, so the view is a viewer.
        Case{"EightLinesFiftyRows", XBinArt{.width = 80, .height = 60, .lines = 8}},
        Case{"EightLinesThatFit", XBinArt{.width = 80, .height = 40, .lines = 8}},
        Case{"FourteenLinesWide", XBinArt{.width = 200, .height = 40, .lines = 14}},
        Case{"NineteenLines", XBinArt{.width = 80, .height = 30, .lines = 19}},
        Case{"FiveHundredTwelveCharacters", XBinArt{.chars512 = true}},
        Case{"FiveHundredTwelveCharactersOfEightLines",
             XBinArt{.width = 100, .height = 70, .lines = 8, .chars512 = true}}),
    [](const testing::TestParamInfo<Case>& param) { return param.param.name; });

// Rows of 8 lines put 51 rows in a smooth scroll's view: text memory holds
// no more than 116 columns of them, and wider art is refused before the
// show starts.
TEST(ArtFontRefusal, ArtTooWideForItsShortRowsIsRefused) {
  testing_support::TempDir dir;
  const std::string path = dir.File("wide.xb");
  const std::vector<uint8_t> bytes = XBinArt{.width = 170, .height = 60, .lines = 8}.Bytes();
  testing_support::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  const testing_support::ProgramRun run =
      testing_support::RunProgram({ANSILOADER_BINARY, "--display=none", "--key-at=3", path});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "ansiloader: " + path +
                         ": a piece of 170 columns in rows of 8 scan lines is wider than the view "
                         "can hold in text memory (at most 116 columns)\n");
}

// The line on standard error counts the rows the view scrolls in rows of
// the font's height: 60 rows of 8 lines, 49 below the top row on screen.
TEST(ArtFontNote, CountsTheRowsTheViewScrollsInRowsOfTheFontsHeight) {
  testing_support::TempDir dir;
  const std::string path = dir.File("tall.xb");
  const std::vector<uint8_t> bytes = XBinArt{.width = 80, .height = 60, .lines = 8}.Bytes();
  testing_support::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  const testing_support::ProgramRun run =
      testing_support::RunProgram({ANSILOADER_BINARY, "--display=none", path});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find(": 80 \u00d7 60 cells; scrolling 11 rows at 8 rows/s"), std::string::npos)
      << run.err;
}

// `bytes` written to `path` and shown: the key wait's screenshot in square
// pixels and what was said on standard error.
void KeyWait(const testing_support::TempDir& dir, const std::string& path,
             const std::vector<uint8_t>& bytes, render::Image* wait, std::string* err) {
  testing_support::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  const testing_support::ProgramRun run = testing_support::RunProgram(
      {ANSILOADER_BINARY, "--display=none", "--key-at=3", "--square-pixels",
       "--screenshot=2.5:" + dir.File("wait.png"), path});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  *err = run.err;
  *wait = testing_support::ReadPng(dir.File("wait.png"));
}

// Art in 8-dot cells without a font of its own is shown in the IBM VGA
// ROM's plain 8 x 16 table, not the 9-dot shapes the VGA's font after a
// mode set has for 'M', 'T', 'V'-'Z', 'm', 'v'-'x' and others.
TEST(ArtFontEightDots, ShownInTheRomsPlainTable) {
  testing_support::TempDir dir;
  const std::string path = dir.File("plain.ans");
  std::vector<uint8_t> bytes = {'M', 'T'};
  const std::vector<uint8_t> sauce = art_fixture::Sauce(1, 1, 80, 1, art_fixture::kEightDots);
  bytes.insert(bytes.end(), sauce.begin(), sauce.end());
  render::Image wait;
  std::string err;
  ASSERT_NO_FATAL_FAILURE(KeyWait(dir, path, bytes, &wait, &err));
  ASSERT_EQ(wait.width, 640);
  const uint8_t kPlain[2][16] = {
      {0x00, 0x00, 0xC6, 0xEE, 0xFE, 0xFE, 0xD6, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0, 0},
      {0x00, 0x00, 0x7E, 0x7E, 0x5A, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x3C, 0, 0, 0, 0}};
  for (int cell = 0; cell < 2; ++cell)
    for (int line = 0; line < 16; ++line) {
      uint8_t dots = 0;
      for (int x = 0; x < 8; ++x) {
        // Screen row 2: grey on black.
        const uint8_t* p =
            &wait.rgb[(static_cast<size_t>(16 + line) * wait.width + cell * 8 + x) * 3];
        if (p[0] != 0) dots |= static_cast<uint8_t>(0x80 >> x);
      }
      EXPECT_EQ(dots, kPlain[cell][line]) << "cell " << cell << ", line " << line;
    }
}

// SAUCE's "IBM VGA50" asks for the VGA's 8 x 8 font: 45 rows of 'A' show
// in rows of 8 lines, in the 8 x 8 table's 'A', 50 rows on the screen.
TEST(ArtFontSauceName, VgaFiftyShowsRowsOfEightLines) {
  testing_support::TempDir dir;
  const std::string path = dir.File("fifty.ans");
  std::vector<uint8_t> bytes(80 * 45, 'A');
  std::vector<uint8_t> sauce = art_fixture::Sauce(1, 1, 80, 45, 0);
  const std::string font = "IBM VGA50";
  std::copy(font.begin(), font.end(), sauce.begin() + 1 + 106);  // TInfoS, after 1Ah
  bytes.insert(bytes.end(), sauce.begin(), sauce.end());
  render::Image wait;
  std::string err;
  ASSERT_NO_FATAL_FAILURE(KeyWait(dir, path, bytes, &wait, &err));
  EXPECT_EQ(err, "") << "the font is one of the VGA's";
  ASSERT_EQ(wait.width, 720);
  ASSERT_EQ(wait.height, 400);
  const uint8_t kA[8] = {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00};
  int wrong = 0;
  for (int y = 0; y < 400; ++y) {
    const int row = y / 8;  // screen row 0: the empty row above the art
    const uint8_t want = row >= 1 && row <= 45 ? kA[y % 8] : 0;
    for (int column = 0; column < 80; ++column) {
      uint8_t dots = 0;
      for (int x = 0; x < 8; ++x)
        if (wait.rgb[(static_cast<size_t>(y) * wait.width + column * 9 + x) * 3] != 0)
          dots |= static_cast<uint8_t>(0x80 >> x);
      wrong += dots != want;
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
