// Art as a DOS program against the emulated PC: for each of Debian's
// ansilove examples and for fixtures of the VGA's art features (an XBin
// with a palette, a font and iCE colours; iCE ANSI art; 8-dot art), the
// program --make-exe writes runs in DOSBox, on the console and with output
// to a file, and the emulated PC runs the same art, the key typed ahead on
// both. At the key wait (the program's first request that waits for a key:
// KEYSTATE in DOSBox, the same request on the emulated PC; for art larger
// than the screen the view's first look at the keyboard finds the key and
// ends it) and at the end the two machines must hold the same state: page
// 0, the DAC, register 9, the cursor, the attribute, sequencer and misc
// output registers, the BIOS blink bit, the art's font in plane 2, the start
// address, preset row scan and offset, and the whole text window. Where the
// art's font is not loaded, each machine's plane 2 holds its own BIOS font
// (they differ in a few glyphs) and is compared with the font it started
// with.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/dump/machine_dump.h"
#include "host/show_art/art_show.h"
#include "machine/emulated/emulated_pc.h"
#include "presentation/art_show.h"
#include "presentation/data/art_block.h"
#include "tests/dos/dosbox_session.h"
#include "tests/dos/key_moments.h"
#include "tests/dos/screen_state_fields.h"
#include "tests/dos/state_compare.h"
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

struct EmulatedRun {
  std::vector<uint8_t> key_wait;
  std::vector<uint8_t> end;
  std::string output;
};

// One run of the show on the emulated PC to its end, the key typed ahead,
// standard output on /dev/null (a device) or in a file.
EmulatedRun RunEmulated(const show_art::PreparedArt& prepared, const std::string& output_path) {
  const ArtBlock& block = prepared.block;
  emu::EmulatedPc pc;
  pc.SetArtCells(prepared.cells.data(), prepared.cells.size());
  const int fd = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pc.SetOutputDescriptor(fd);
  pc.ScheduleKey(0, emu::EmulatedPc::kDefaultKey);
  KeyMomentStates key_wait({{true, 1, "KEY"}}, false);
  pc.AddObserver(&key_wait);
  EXPECT_EQ(pc.RunProgram([&] { ShowArt(block); }), 0) << pc.HostFault();
  close(fd);
  EmulatedRun run;
  run.key_wait = key_wait.states()[0];
  run.end = host::EncodeState3(pc);
  if (output_path != "/dev/null") run.output = testing_support::ReadFile(output_path);
  return run;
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
  std::vector<std::string> batch = {"DUMPSTAT /3 START.DAT", "KEYSTATE KEY1.DAT", "STUFFKEY",
                                    "ART"};
  for (const std::string& line : DosBoxSession::RecordExitCode("CODE1.TXT")) batch.push_back(line);
  batch.insert(batch.end(),
               {"DUMPSTAT /3 END1.DAT", "KEYSTATE KEY2.DAT", "STUFFKEY", "ART >OUT.TXT"});
  for (const std::string& line : DosBoxSession::RecordExitCode("CODE2.TXT")) batch.push_back(line);
  batch.push_back("DUMPSTAT /3 END2.DAT");
  ASSERT_TRUE(dosbox.Run(batch, &error)) << error;
  EXPECT_EQ(dosbox.ExitCode("CODE1.TXT"), 0);
  EXPECT_EQ(dosbox.ExitCode("CODE2.TXT"), 0);
  const std::vector<uint8_t> start = dosbox.Read("START.DAT");

  const std::vector<uint8_t> emulated_start = [] {
    const emu::EmulatedPc pc;
    return host::EncodeState3(pc);
  }();
  const EmulatedRun console = RunEmulated(prepared, "/dev/null");
  const EmulatedRun file = RunEmulated(prepared, dir.File("emulated.out"));
  // At the key wait: the fitted art at rows 2-20 (the emulated PC holds
  // what PrepareArt made), the art's palette, blink and font.
  ExpectSameState(dosbox.Read("KEY1.DAT"), console.key_wait, start, emulated_start, art_font, false,
                  "key wait, console");
  ExpectSameState(dosbox.Read("KEY2.DAT"), file.key_wait, start, emulated_start, art_font, false,
                  "key wait, file");
  ExpectSameState(dosbox.Read("END1.DAT"), console.end, start, emulated_start, art_font, true,
                  "end, console");
  ExpectSameState(dosbox.Read("END2.DAT"), file.end, start, emulated_start, art_font, true,
                  "end, file");
  const std::vector<uint8_t> out = dosbox.Read("OUT.TXT");
  EXPECT_EQ(std::string(out.begin(), out.end()), "\r\n");
  EXPECT_EQ(file.output, "\r\n");
  // The page holds the picture that PrepareArt fitted, on both machines.
  const std::vector<uint8_t> key = dosbox.Read("KEY1.DAT");
  ASSERT_EQ(key.size(), kState3Size);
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
