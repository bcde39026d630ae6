// A second, outside reference: Debian's ansilove renders the same .bin data
// with its own VGA font at 9 dots per cell. Prints the share of identical
// pixels and sorts the differing ones into glyph and colour differences.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "host/render/vga_renderer.h"
#include "tests/render/render_support.h"
#include "tests/support/files.h"
#include "tests/support/mode_three_colours.h"
#include "tests/support/png_file.h"
#include "tests/support/program_run.h"

namespace {

constexpr char kAnsilove[] = "/usr/bin/ansilove";

struct Comparison {
  size_t pixels = 0;
  size_t identical = 0;
  size_t glyph_dots = 0;             // a dot lit in one picture and not in the other
  size_t colour_dots = 0;            // a colour that neither of the cell's colours is
  std::map<int, int> cells_by_code;  // character -> its dots that differ
  std::map<std::string, int> colour_pairs;

  double Share() const {
    return pixels ? static_cast<double>(identical) / static_cast<double>(pixels) : 0;
  }
};

std::string Hex(const uint8_t* rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
  return text;
}

// Compares `ours` from scan line `top` with ansilove's image of `bin`
// (80 columns, 16 lines per row), cell by cell.
Comparison Compare(const render::Image& ours, int top, const render::Image& theirs,
                   const std::vector<uint8_t>& bin) {
  Comparison c;
  for (int y = 0; y < theirs.height; ++y)
    for (int x = 0; x < theirs.width; ++x) {
      const uint8_t* a = &ours.rgb[((top + y) * ours.width + x) * 3];
      const uint8_t* b = &theirs.rgb[(y * theirs.width + x) * 3];
      ++c.pixels;
      if (std::equal(a, a + 3, b)) {
        ++c.identical;
        continue;
      }
      const size_t cell = static_cast<size_t>(y / 16 * 80 + x / 9) * 2;
      const uint8_t ch = bin[cell], attribute = bin[cell + 1];
      const render::Rgb fg = testing_support::kModeThreeColours[attribute & 15];
      const render::Rgb bg = testing_support::kModeThreeColours[(attribute >> 4) & 7];
      const render::Rgb other{b[0], b[1], b[2]};
      if (other == fg || other == bg) {
        ++c.glyph_dots;
        c.cells_by_code[ch] += 1;
      } else {
        ++c.colour_dots;
        ++c.colour_pairs[Hex(a) + " vs " + Hex(b)];
      }
    }
  return c;
}

void Report(const std::string& what, const Comparison& c) {
  std::cout << what << ": " << c.identical << " of " << c.pixels << " pixels identical ("
            << 100.0 * c.Share() << " %); glyph dots differing: " << c.glyph_dots
            << ", colour dots differing: " << c.colour_dots << "\n";
  std::vector<std::pair<int, int>> codes(c.cells_by_code.begin(), c.cells_by_code.end());
  std::sort(codes.begin(), codes.end(), [](auto a, auto b) { return a.second > b.second; });
  if (!codes.empty()) {
    std::cout << "  characters with differing dots (code: dots):";
    for (size_t i = 0; i < codes.size(); ++i) {
      char text[24];
      std::snprintf(text, sizeof text, " %02X:%d", codes[i].first, codes[i].second);
      std::cout << text;
    }
    std::cout << "\n";
  }
  for (const auto& [pair, count] : c.colour_pairs)
    std::cout << "  colour ours vs ansilove " << pair << ": " << count << " dots\n";
}

class AnsiloveComparison : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(access(kAnsilove, X_OK), 0)
        << kAnsilove << " is missing; scripts/setup.sh installs it";
  }

  render::Image Ansilove(const std::string& bin_path) {
    const std::string png = dir_.File("ansilove.png");
    const testing_support::ProgramRun run = testing_support::RunProgram(
        {kAnsilove, "-q", "-b", "9", "-c", "80", "-t", "bin", "-o", png, bin_path});
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    return testing_support::ReadPng(png);
  }

  testing_support::TempDir dir_;
};

TEST_F(AnsiloveComparison, PictureOfTheShow) {
  const std::string file = testing_support::ReadFile(PICTURE_BIN);
  const std::vector<uint8_t> bin(file.begin(), file.end());
  ASSERT_EQ(bin.size(), 3040u);
  const render::Image theirs = Ansilove(PICTURE_BIN);
  ASSERT_EQ(theirs.width, 720);
  ASSERT_EQ(theirs.height, 19 * 16);
  // The picture while the show waits for the key: rows 2 to 20 of the
  // screen, so its first scan line is 16.
  const render_test::VgaSnapshot& s = *render_test::Moments().full_picture;
  emu::EmulatedPc pc;
  render_test::LoadSnapshot(s, &pc);
  render::VgaRenderer renderer;
  const render::Image& ours = renderer.Render(pc, 0);
  const Comparison c = Compare(ours, 16, theirs, bin);
  Report("picture.bin", c);
  RecordProperty("identical_pixel_share", std::to_string(c.Share()));
  EXPECT_GE(c.Share(), 0.80);
}

// Every character on every background, and every colour pair as half blocks.
TEST_F(AnsiloveComparison, CharacterAndColourSheet) {
  std::vector<uint8_t> bin(25 * 160, 0);
  for (int code = 0; code < 256; ++code) {
    bin[code * 2] = static_cast<uint8_t>(code);
    bin[code * 2 + 1] = 0x07;
  }
  for (int i = 0; i < 128; ++i) {  // foreground 0-15 on background 0-7
    const size_t cell = static_cast<size_t>(5 * 80 + i) * 2;
    bin[cell] = 0xDD;  // left half block: foreground left, background right
    bin[cell + 1] = static_cast<uint8_t>(i);
  }
  const std::string path = dir_.File("sheet.bin");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
  const render::Image theirs = Ansilove(path);
  ASSERT_EQ(theirs.width, 720);
  ASSERT_EQ(theirs.height, 400);
  emu::EmulatedPc pc;
  for (size_t i = 0; i < bin.size(); ++i) pc.SetColourTextByte(i, bin[i]);
  pc.SetCrtcRegister(emu::VgaCrtc::kCursorStart, 0x20);
  render::VgaRenderer renderer;
  const Comparison c = Compare(renderer.Render(pc, 0), 0, theirs, bin);
  Report("character and colour sheet", c);
  RecordProperty("identical_pixel_share", std::to_string(c.Share()));
  EXPECT_EQ(c.colour_dots, 0u) << "both expand the 16 EGA colours alike";
  EXPECT_GE(c.Share(), 0.95);
}

}  // namespace
