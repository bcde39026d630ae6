// Art as a DOS program against the emulated PC: for each of Debian's
// ansilove examples and for fixtures of the VGA's art features (an XBin
// with a palette, a font and iCE colours; iCE ANSI art; 8-dot art), the
// program --make-exe writes runs in DOSBox, on the console and with output
// to a file, and the emulated PC runs the same art. At the key wait (KEYSTATE
// in DOSBox, the key wait reached headless on the emulated PC) and at the
// end the two machines must hold the same state: page 0, the DAC, register
// 9, the cursor, the attribute, sequencer and misc output registers, the
// BIOS blink bit, and the art's font in plane 2. Where the art's font is not
// loaded, each machine's plane 2 holds its own BIOS font (they differ in a
// few glyphs) and is compared with the font it started with.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/dump/machine_dump.h"
#include "host/show_art/art_show.h"
#include "machine/emulated/emulated_pc.h"
#include "presentation/art_show.h"
#include "presentation/data/art_block.h"
#include "tests/display/key_wait_moment.h"
#include "tests/dos/dosbox_session.h"
#include "tests/dos/screen_state_fields.h"
#include "tests/show_art/art_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using dos_test::DosBoxSession;
using namespace dos_test;

const char kExamples[] = "/usr/share/doc/ansilove/examples/";

struct ArtFile {
  const char* name;
  // An example's path under kExamples, or empty for a fixture.
  const char* example;
};

void PrintTo(const ArtFile& art, std::ostream* out) { *out << art.name; }

std::vector<uint8_t> Joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The fixture files, written into `dir`; their path.
std::string WriteFixture(const std::string& name, const testing_support::TempDir& dir) {
  using namespace art_fixture;
  std::vector<uint8_t> bytes;
  std::string file;
  if (name == "XBinWithPaletteFontAndIceColours") {
    art_fixture::Art art = Pattern(80, 25, true, true, true);
    art.palette = OddPalette();
    art.font = OddFont();
    art.ice = true;
    std::array<int, 4> runs{};
    bytes = XBin(art, &runs);
    file = "odd.xb";
  } else if (name == "IceColoursAnsi") {
    art_fixture::Art art = Pattern(80, 19, true, false, false);
    art.ice = true;
    bytes = Joined(Ansi(art), Sauce(1, 1, 80, 19, kNonBlink, "ice", "someone", "nobody"));
    file = "ice.ans";
  } else {
    bytes = Joined(Bin(Pattern(80, 19, false, false, false)), Sauce(5, 40, 0, 0, kEightDots));
    file = "narrow.bin";
  }
  testing_support::WriteFile(dir.File(file), std::string(bytes.begin(), bytes.end()));
  return dir.File(file);
}

struct EmulatedStates {
  std::vector<uint8_t> start;
  std::vector<uint8_t> key_wait;
  std::vector<uint8_t> end_console;
  std::vector<uint8_t> end_file;
  std::string file_output;
};

// One run of the show on the emulated PC to its end, standard output on
// /dev/null (a device) or in a file.
std::vector<uint8_t> EmulatedEnd(const show_art::PreparedArt& prepared,
                                 const std::string& output_path, std::string* output) {
  const ArtBlock& block = prepared.block;
  emu::EmulatedPc pc;
  pc.SetArtCells(prepared.cells.data(), prepared.cells.size());
  const int fd = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pc.SetOutputDescriptor(fd);
  pc.ScheduleKey(0, emu::EmulatedPc::kDefaultKey);
  EXPECT_EQ(pc.RunProgram([&] { ShowArt(block); }), 0) << pc.HostFault();
  close(fd);
  if (output != nullptr) *output = testing_support::ReadFile(output_path);
  return host::EncodeState2(pc);
}

EmulatedStates RunEmulated(const show_art::PreparedArt& prepared,
                           const testing_support::TempDir& dir) {
  const ArtBlock& block = prepared.block;
  EmulatedStates states;
  {
    emu::EmulatedPc pc;
    pc.SetArtCells(prepared.cells.data(), prepared.cells.size());
    states.start = host::EncodeState2(pc);
    display_test::RunToKeyWait(&pc, 3.0, [&] { ShowArt(block); });
    states.key_wait = host::EncodeState2(pc);
  }
  states.end_console = EmulatedEnd(prepared, "/dev/null", nullptr);
  states.end_file = EmulatedEnd(prepared, dir.File("emulated.out"), &states.file_output);
  return states;
}

std::string Hex(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// "" when a and b agree in [at, at + count), else where they differ.
std::string Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t at,
                       size_t count) {
  if (a.size() < at + count || b.size() < at + count) return "a state is cut short";
  for (size_t i = at; i < at + count; ++i)
    if (a[i] != b[i])
      return "byte " + std::to_string(i - at) + ": " + Hex(a[i]) + ", expected " + Hex(b[i]);
  return "";
}

// DOSBox's state against the emulated PC's, field by field. The font is
// compared with the other machine's while the art's own is loaded, else
// (art without a font, and at the end) with the machine's own at its start.
void ExpectSameState(const std::vector<uint8_t>& dosbox, const std::vector<uint8_t>& emulated,
                     const std::vector<uint8_t>& dosbox_start,
                     const std::vector<uint8_t>& emulated_start, bool art_font, bool at_end,
                     const std::string& moment) {
  ASSERT_EQ(dosbox.size(), kState2Size) << moment;
  ASSERT_EQ(emulated.size(), kState2Size) << moment;
  EXPECT_EQ(Difference(dosbox, emulated, kPageAt, kPageSize), "") << moment << ": page 0";
  EXPECT_EQ(Difference(dosbox, emulated, kDacAt, kDacSize), "") << moment << ": DAC";
  EXPECT_EQ(Difference(dosbox, emulated, kRegister9At, 1), "") << moment << ": register 9";
  EXPECT_EQ(Difference(dosbox, emulated, kCursorShapeAt, 2), "") << moment << ": cursor shape";
  // The hidden cursor stays where the prompt left it until the end.
  if (at_end) {
    EXPECT_EQ(Difference(dosbox, emulated, kCursorPositionAt, 2), "")
        << moment << ": cursor position";
  }
  EXPECT_EQ(Difference(dosbox, emulated, kModeAt, 2), "") << moment << ": mode and columns";
  EXPECT_EQ(Difference(dosbox, emulated, kModeControlAt, kFontAt - kModeControlAt), "")
      << moment << ": attribute, sequencer and misc output registers, BIOS blink bit";
  if (art_font && !at_end) {
    EXPECT_EQ(Difference(dosbox, emulated, kFontAt, kFontSize), "") << moment << ": font";
  } else {
    EXPECT_EQ(Difference(dosbox, dosbox_start, kFontAt, kFontSize), "")
        << moment << ": DOSBox's font against its own";
    EXPECT_EQ(Difference(emulated, emulated_start, kFontAt, kFontSize), "")
        << moment << ": the emulated font against its own";
  }
}

class ArtAsDosProgram : public ::testing::TestWithParam<ArtFile> {};

TEST_P(ArtAsDosProgram, RunsInDosBoxAsOnTheEmulatedPc) {
  const ArtFile& art = GetParam();
  const testing_support::TempDir dir;
  const std::string path =
      art.example[0] != 0 ? std::string(kExamples) + art.example : WriteFixture(art.name, dir);

  const testing_support::ProgramRun made =
      testing_support::RunProgram({ANSILOADER_BINARY, "--make-exe=" + dir.File("ART.EXE"), path});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  show_art::ArtRequest request;
  request.file = path;
  show_art::PreparedArt prepared;
  std::string error;
  ASSERT_TRUE(show_art::PrepareArt(request, &prepared, &error)) << error;
  const bool art_font = (prepared.block.Flags & ArtFont) != 0;

  // Both runs in one DOSBox session: the console run hands back everything
  // it changed, so the run to a file starts as the first did. Each KEYSTATE
  // captures once; the second, installed later, is asked first.
  DosBoxSession dosbox;
  dosbox.Put(dir.File("ART.EXE"), "ART.EXE");
  dosbox.Put(STUFFKEY_EXE, "STUFFKEY.EXE");
  dosbox.Put(DUMPSTAT_EXE, "DUMPSTAT.EXE");
  dosbox.Put(KEYSTATE_EXE, "KEYSTATE.EXE");
  std::vector<std::string> batch = {"DUMPSTAT /2 START.DAT", "KEYSTATE KEY1.DAT", "STUFFKEY",
                                    "ART"};
  for (const std::string& line : DosBoxSession::RecordExitCode("CODE1.TXT")) batch.push_back(line);
  batch.insert(batch.end(),
               {"DUMPSTAT /2 END1.DAT", "KEYSTATE KEY2.DAT", "STUFFKEY", "ART >OUT.TXT"});
  for (const std::string& line : DosBoxSession::RecordExitCode("CODE2.TXT")) batch.push_back(line);
  batch.push_back("DUMPSTAT /2 END2.DAT");
  ASSERT_TRUE(dosbox.Run(batch, &error)) << error;
  EXPECT_EQ(dosbox.ExitCode("CODE1.TXT"), 0);
  EXPECT_EQ(dosbox.ExitCode("CODE2.TXT"), 0);
  const std::vector<uint8_t> start = dosbox.Read("START.DAT");

  const EmulatedStates emulated = RunEmulated(prepared, dir);
  // At the key wait: the fitted art at rows 2-20 (the emulated PC holds
  // what PrepareArt made), the art's palette, blink and font.
  ExpectSameState(dosbox.Read("KEY1.DAT"), emulated.key_wait, start, emulated.start, art_font,
                  false, "key wait, console");
  ExpectSameState(dosbox.Read("KEY2.DAT"), emulated.key_wait, start, emulated.start, art_font,
                  false, "key wait, file");
  ExpectSameState(dosbox.Read("END1.DAT"), emulated.end_console, start, emulated.start, art_font,
                  true, "end, console");
  ExpectSameState(dosbox.Read("END2.DAT"), emulated.end_file, start, emulated.start, art_font, true,
                  "end, file");
  const std::vector<uint8_t> out = dosbox.Read("OUT.TXT");
  EXPECT_EQ(std::string(out.begin(), out.end()), "\r\n");
  EXPECT_EQ(emulated.file_output, "\r\n");
  // The page holds the picture that PrepareArt fitted, on both machines.
  const std::vector<uint8_t> key = dosbox.Read("KEY1.DAT");
  ASSERT_EQ(key.size(), kState2Size);
  for (int row = 0; row < PictureRows; ++row) {
    const auto cells =
        prepared.cells.begin() + static_cast<std::ptrdiff_t>(row) * prepared.block.Columns * 2;
    EXPECT_TRUE(std::equal(cells, cells + 160, key.begin() + kPageAt + 160 * (row + 1)))
        << "row " << row + 2 << " at the key wait";
  }
}

INSTANTIATE_TEST_SUITE_P(ExamplesAndFixtures, ArtAsDosProgram,
                         ::testing::Values(ArtFile{"BurpsAlove", "burps/bs-alove.ans"},
                                           ArtFile{"BurpsAnsilove", "burps/bs-ansilove.ans"},
                                           ArtFile{"CleanerAl02", "cleaner/cl!-al02.ans"},
                                           ArtFile{"CleanerAl05", "cleaner/cl!-al05.ans"},
                                           ArtFile{"NailSilove", "nail/n-silove.ans"},
                                           ArtFile{"XBinWithPaletteFontAndIceColours", ""},
                                           ArtFile{"IceColoursAnsi", ""},
                                           ArtFile{"EightDotBin", ""}),
                         [](const ::testing::TestParamInfo<ArtFile>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
