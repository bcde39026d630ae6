// DOS programs made for art, run by DOSBox: what the VGA holds while the
// show waits for its key (captured by KEYSTATE at the program's first key
// request) and at the end, against what the art asks for and what the
// machine held before the program ran. The expectations come from the art
// block and the state before, never from the program's code.
#include "host/export/art_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/sauce/record.h"
#include "host/show_art/shown_art.h"
#include "presentation/data/art_block.h"
#include "tests/dos/dosbox_session.h"
#include "tests/dos/screen_state_fields.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using dos_test::DosBoxSession;
using namespace dos_test;

const uint8_t kBlinkEnable = 0x08;      // attribute mode control bit 3
const uint8_t kBiosBlinkBit = 0x20;     // 0040:0065 bit 5
const uint8_t kEightDotClock = 0x01;    // sequencer clocking mode bit 0
const uint8_t kClockSelect = 0x0C;      // miscellaneous output bits 2-3
const uint8_t kCreditAttribute = 0x0A;  // light green on black

struct ArtCase {
  const char* name;
  uint8_t flags;
  bool console;  // standard output on the console, else in a file
};

void PrintTo(const ArtCase& art, std::ostream* out) { *out << art.name; }

// 80 x 19 cells of every attribute (blink bit included) and character.
std::vector<uint8_t> FixtureCells() {
  std::vector<uint8_t> cells(PictureBytes);
  for (size_t cell = 0; cell < PictureBytes / 2; ++cell) {
    cells[cell * 2] = static_cast<uint8_t>(cell * 7 + 1);
    cells[cell * 2 + 1] = static_cast<uint8_t>(cell);
  }
  return cells;
}

// A palette of 16 colours far from the VGA's, glyphs unlike any font's, a
// credit line of its own.
ArtBlock FixtureBlock(uint8_t flags) {
  ArtBlock block = show_art::EmptyArtBlock();
  block.Flags = flags;
  block.Columns = 80;
  block.Rows = PictureRows;
  const char credit[] = "fixture art by nobody";
  block.CreditLine[0] = sizeof credit - 1;
  for (size_t i = 0; i + 1 < sizeof credit; ++i) block.CreditLine[1 + i] = credit[i];
  for (uint8_t colour = 0; colour < 16; ++colour) {
    block.Palette[colour * 3] = static_cast<uint8_t>(colour * 4 + 1);
    block.Palette[colour * 3 + 1] = static_cast<uint8_t>(62 - colour * 3);
    block.Palette[colour * 3 + 2] = static_cast<uint8_t>(colour * 13 % 64);
  }
  for (size_t i = 0; i < FontBytes; ++i)
    block.Font[i] = static_cast<uint8_t>((i / 16) ^ (i % 16) * 17);
  return block;
}

std::string Hex(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// "" when [at, at + count) of a equals expected, else the first difference.
std::string Compare(const std::vector<uint8_t>& a, size_t at,
                    const std::vector<uint8_t>& expected) {
  if (a.size() < at + expected.size()) return "the dump is cut short";
  for (size_t i = 0; i < expected.size(); ++i)
    if (a[at + i] != expected[i])
      return "byte " + std::to_string(i) + ": " + Hex(a[at + i]) + ", expected " + Hex(expected[i]);
  return "";
}

std::vector<uint8_t> Part(const std::vector<uint8_t>& state, size_t at, size_t count) {
  return {state.begin() + static_cast<std::ptrdiff_t>(at),
          state.begin() + static_cast<std::ptrdiff_t>(at + count)};
}

class ArtProgramInDosBox : public ::testing::TestWithParam<ArtCase> {};

TEST_P(ArtProgramInDosBox, ShowsTheArtAsItAsksAtTheKeyWaitAndHandsBackWhatItFound) {
  const ArtCase& art = GetParam();
  const ArtBlock block = FixtureBlock(art.flags);
  const std::vector<uint8_t> cells = FixtureCells();
  sauce::Record record;
  record.date = "20261222";
  std::vector<uint8_t> program;
  std::string error;
  ASSERT_TRUE(dos_export::BuildArtProgram(block, cells, record, &program, &error)) << error;

  DosBoxSession dosbox;
  {
    const testing_support::TempDir dir;
    testing_support::WriteFile(dir.File("ART.EXE"), std::string(program.begin(), program.end()));
    dosbox.Put(dir.File("ART.EXE"), "ART.EXE");
  }
  dosbox.Put(STUFFKEY_EXE, "STUFFKEY.EXE");
  dosbox.Put(DUMPSTAT_EXE, "DUMPSTAT.EXE");
  dosbox.Put(KEYSTATE_EXE, "KEYSTATE.EXE");
  std::vector<std::string> batch = {"DUMPSTAT /2 BEFORE.DAT", "KEYSTATE KEY.DAT", "STUFFKEY",
                                    art.console ? "ART" : "ART >OUT.TXT"};
  for (const std::string& line : DosBoxSession::RecordExitCode("CODE.TXT")) batch.push_back(line);
  batch.push_back("DUMPSTAT /2 AFTER.DAT");
  ASSERT_TRUE(dosbox.Run(batch, &error)) << error;
  EXPECT_EQ(dosbox.ExitCode("CODE.TXT"), 0);
  const std::vector<uint8_t> before = dosbox.Read("BEFORE.DAT");
  const std::vector<uint8_t> key = dosbox.Read("KEY.DAT");
  const std::vector<uint8_t> after = dosbox.Read("AFTER.DAT");
  ASSERT_EQ(before.size(), kState2Size);
  ASSERT_EQ(key.size(), kState3Size) << "KEYSTATE saw no key request";
  ASSERT_EQ(after.size(), kState2Size);

  // At the key wait: the picture at rows 2-20 of a cleared page, at full
  // height.
  std::vector<uint8_t> page(kPageSize, 0);
  std::copy(cells.begin(), cells.end(), page.begin() + 160);
  EXPECT_EQ(Compare(key, kPageAt, page), "") << "page 0 at the key wait";
  EXPECT_EQ(key[kRegister9At], (before[kRegister9At] & 0xE0) | 15) << "register 9";

  // The art's colours in the DAC entries the attribute controller shows
  // colours 0-15 with; the other entries as found.
  std::vector<uint8_t> dac = Part(before, kDacAt, kDacSize);
  if (art.flags & ArtPalette) {
    for (uint8_t colour = 0; colour < 16; ++colour) {
      const uint8_t entry = before[kPaletteRegistersAt + colour] & 0x3F;
      for (int c = 0; c < 3; ++c) dac[entry * 3 + c] = block.Palette[colour * 3 + c];
    }
  }
  EXPECT_EQ(Compare(key, kDacAt, dac), "") << "DAC at the key wait";

  const bool ice = art.flags & ArtIceColours;
  EXPECT_EQ(key[kModeControlAt],
            ice ? before[kModeControlAt] & ~kBlinkEnable : before[kModeControlAt])
      << "attribute mode control at the key wait";
  EXPECT_EQ(key[kBiosModeSelectAt],
            ice ? before[kBiosModeSelectAt] & ~kBiosBlinkBit : before[kBiosModeSelectAt])
      << "BIOS mode select at the key wait";

  const std::vector<uint8_t> font = (art.flags & ArtFont)
                                        ? std::vector<uint8_t>(block.Font, block.Font + FontBytes)
                                        : Part(before, kFontAt, kFontSize);
  EXPECT_EQ(Compare(key, kFontAt, font), "") << "font in plane 2 at the key wait";

  const bool eight = art.flags & ArtEightDot;
  EXPECT_EQ(key[kClockingModeAt],
            eight ? before[kClockingModeAt] | kEightDotClock : before[kClockingModeAt])
      << "clocking mode at the key wait";
  EXPECT_EQ(key[kMiscOutputAt],
            eight ? before[kMiscOutputAt] & ~kClockSelect : before[kMiscOutputAt])
      << "miscellaneous output at the key wait";
  EXPECT_EQ(key[kPelPanningAt], eight ? 0 : before[kPelPanningAt]) << "pel panning";

  // At the end: the credit line alone on the page, and everything the art
  // changed as it was found.
  std::fill(page.begin(), page.end(), 0);
  for (uint8_t i = 0; i < block.CreditLine[0]; ++i) {
    page[i * 2] = block.CreditLine[1 + i];
    page[i * 2 + 1] = kCreditAttribute;
  }
  EXPECT_EQ(Compare(after, kPageAt, page), "") << "page 0 at the end";
  EXPECT_EQ(after[kRegister9At], before[kRegister9At]) << "register 9 at the end";
  EXPECT_EQ(after[kCursorPositionAt], art.console ? 1 : 0) << "cursor row";
  EXPECT_EQ(after[kCursorPositionAt + 1], 0) << "cursor column";
  EXPECT_EQ(Compare(after, kDacAt, Part(before, kDacAt, kDacSize)), "") << "DAC at the end";
  EXPECT_EQ(Compare(after, kModeControlAt, Part(before, kModeControlAt, kFontAt - kModeControlAt)),
            "")
      << "attribute, sequencer, misc output and blink at the end";
  EXPECT_EQ(Compare(after, kFontAt, Part(before, kFontAt, kFontSize)), "") << "font at the end";
  if (!art.console) {
    EXPECT_EQ(dosbox.Read("OUT.TXT"), (std::vector<uint8_t>{0x0D, 0x0A}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ArtProgramInDosBox,
    ::testing::Values(ArtCase{"PaletteFontAndIceColours", ArtPalette | ArtFont | ArtIceColours,
                              true},
                      ArtCase{"IceColoursToAFile", ArtIceColours, false},
                      ArtCase{"EightDotCellsWithPalette", ArtEightDot | ArtPalette, true},
                      ArtCase{"NothingButCellsToAFile", 0, false}),
    [](const ::testing::TestParamInfo<ArtCase>& param) { return std::string(param.param.name); });

// --make-exe takes NAME.COM as well as NAME.EXE: DOS loads a file that
// begins with the EXE header as an EXE image whatever its name says.
TEST(ArtProgramName, AProgramNamedComRunsAsTheExeItHolds) {
  DosBoxSession dosbox;
  {
    const testing_support::TempDir dir;
    const testing_support::ProgramRun made =
        testing_support::RunProgram({ANSILOADER_BINARY, "--make-exe=" + dir.File("show.com")});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    dosbox.Put(dir.File("show.com"), "SHOW.COM");
  }
  dosbox.Put(STUFFKEY_EXE, "STUFFKEY.EXE");
  std::vector<std::string> batch = {"STUFFKEY", "SHOW >OUT.TXT"};
  for (const std::string& line : DosBoxSession::RecordExitCode("CODE.TXT")) batch.push_back(line);
  std::string error;
  ASSERT_TRUE(dosbox.Run(batch, &error)) << error;
  EXPECT_EQ(dosbox.ExitCode("CODE.TXT"), 0);
  // The show's line end, not the shell's word that it found no program.
  EXPECT_EQ(dosbox.Read("OUT.TXT"), (std::vector<uint8_t>{0x0D, 0x0A}));
}

}  // namespace
