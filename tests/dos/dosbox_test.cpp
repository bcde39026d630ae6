// LOADER.EXE run by DOSBox, an emulator this project did not write, against
// the emulated PC: the end states must be the same byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/dump/machine_dump.h"
#include "host/run/start_screen.h"
#include "machine/emulated/emulated_pc.h"
#include "tests/dos/dosbox_session.h"
#include "tests/dos/screen_state_fields.h"
#include "tests/support/error_line.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using dos_test::DosBoxSession;

// The fields of an ALSTATE1 dump.
const size_t kPageAt = 8;
const size_t kPageSize = 4000;
const size_t kDacAt = kPageAt + kPageSize;
const size_t kDacSize = 768;
const size_t kRegister9At = kDacAt + kDacSize;
const size_t kCursorShapeAt = kRegister9At + 1;
const size_t kCursorPositionAt = kCursorShapeAt + 2;
const size_t kModeAt = kCursorPositionAt + 2;
const size_t kColumnsAt = kModeAt + 1;

// "" when the two dumps agree in [at, at + count), else where they differ.
std::string Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t at,
                       size_t count) {
  if (a.size() < at + count || b.size() < at + count) return "a dump is cut short";
  for (size_t i = at; i < at + count; ++i) {
    if (a[i] != b[i]) {
      char text[80];
      std::snprintf(text, sizeof text, "byte %zu of the field: %02X, expected %02X", i - at, a[i],
                    b[i]);
      return text;
    }
  }
  return "";
}

struct EmulatedRun {
  int exit_code = -1;
  std::vector<uint8_t> state;
  std::vector<uint8_t> output;  // standard output when it was a file
};

// The host program on the emulated PC, headless, with standard output on
// the console (a character device, /dev/null) or in a file.
EmulatedRun RunEmulated(bool console) {
  const testing_support::TempDir dir;
  const std::string state_path = dir.File("state");
  testing_support::ProgramSetup setup;
  if (console) setup.stdout_path = "/dev/null";
  const testing_support::ProgramRun run = testing_support::RunProgram(
      {ANSILOADER_BINARY, "--display=none", "--dump-state=" + state_path}, setup);
  EmulatedRun emulated;
  emulated.exit_code = run.exit_code;
  emulated.state = testing_support::ReadBytes(state_path);
  if (!console) emulated.output.assign(run.out.begin(), run.out.end());
  return emulated;
}

struct ShowRun {
  const char* name;
  bool console;
  const char* command;  // the batch line that runs the loader
  bool exported;        // LOADER.EXE made by the host's --make-exe without art
};

void PrintTo(const ShowRun& run, std::ostream* out) { *out << run.name; }

class LoaderInDosBox : public ::testing::TestWithParam<ShowRun> {};

TEST_P(LoaderInDosBox, EndsInTheEmulatedPcsEndStateWithThePaletteItFound) {
  const ShowRun& show = GetParam();
  DosBoxSession dosbox;
  if (show.exported) {
    const testing_support::TempDir dir;
    const testing_support::ProgramRun made =
        testing_support::RunProgram({ANSILOADER_BINARY, "--make-exe=" + dir.File("LOADER.EXE")});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    dosbox.Put(dir.File("LOADER.EXE"), "LOADER.EXE");
  } else {
    dosbox.Put(LOADER_EXE, "LOADER.EXE");
  }
  dosbox.Put(STUFFKEY_EXE, "STUFFKEY.EXE");
  dosbox.Put(DUMPSTAT_EXE, "DUMPSTAT.EXE");
  std::vector<std::string> batch = {"DUMPSTAT BEFORE.DAT", "STUFFKEY", show.command};
  for (const std::string& line : DosBoxSession::RecordExitCode("CODE.TXT")) batch.push_back(line);
  batch.push_back("DUMPSTAT AFTER.DAT");
  std::string error;
  ASSERT_TRUE(dosbox.Run(batch, &error)) << error;

  const std::vector<uint8_t> before = dosbox.Read("BEFORE.DAT");
  const std::vector<uint8_t> after = dosbox.Read("AFTER.DAT");
  ASSERT_EQ(before.size(), host::kStateSize);
  ASSERT_EQ(after.size(), host::kStateSize);
  EXPECT_EQ(dosbox.ExitCode("CODE.TXT"), 0);

  const EmulatedRun emulated = RunEmulated(show.console);
  ASSERT_EQ(emulated.exit_code, 0);
  ASSERT_EQ(emulated.state.size(), host::kStateSize);

  EXPECT_EQ(Difference(after, emulated.state, kPageAt, kPageSize), "") << "page 0";
  EXPECT_EQ(after[kRegister9At], emulated.state[kRegister9At]) << "CRTC register 9";
  EXPECT_EQ(Difference(after, emulated.state, kCursorShapeAt, 2), "") << "cursor shape";
  EXPECT_EQ(Difference(after, emulated.state, kCursorPositionAt, 2), "") << "cursor position";
  EXPECT_EQ(after[kCursorPositionAt], show.console ? 1 : 0) << "cursor row";
  EXPECT_EQ(after[kModeAt], emulated.state[kModeAt]) << "video mode";
  EXPECT_EQ(after[kColumnsAt], emulated.state[kColumnsAt]) << "columns";
  EXPECT_EQ(Difference(after, before, kDacAt, kDacSize), "") << "DAC after the show vs. before";
  EXPECT_EQ(after, emulated.state) << "the end states as a whole";

  if (!show.console) {
    EXPECT_EQ(dosbox.Read("OUT.TXT"), (std::vector<uint8_t>{0x0D, 0x0A}));
    EXPECT_EQ(emulated.output, (std::vector<uint8_t>{0x0D, 0x0A}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    StandardOutput, LoaderInDosBox,
    ::testing::Values(ShowRun{"Console", true, "LOADER", false},
                      ShowRun{"RedirectedToAFile", false, "LOADER >OUT.TXT", false},
                      ShowRun{"ExportedWithoutArtConsole", true, "LOADER", true},
                      ShowRun{"ExportedWithoutArtToAFile", false, "LOADER >OUT.TXT", true}),
    [](const ::testing::TestParamInfo<ShowRun>& param) { return std::string(param.param.name); });

// The emulated PC starts as DOSBox does, so that equal end states mean the
// same show: the palette (all 256 entries), register 9, cursor shape, mode
// and columns, and (ALSTATE2) the attribute controller's mode control, pel
// panning and palette registers, the clocking mode, the miscellaneous
// output register and the BIOS blink bit. Their fonts differ in a few
// glyphs (the emulated BIOS has console-data's 8 x 16 font), so fonts are
// compared only where a program loads its own. This on a blank screen and
// on the DOS prompt the host shows by default; of the prompt, what both
// know alike: the cursor at the start of the line after the command, those
// lines grey on black, and the command line on the row above (the prompt,
// then the program's name). ALSTATE3 adds the view's registers as mode 3
// sets them (start address 0, preset row scan 0, offset 40 for 80 columns)
// and the text window: page 0, then blank grey cells to its end.
TEST(DosBoxStart, IsTheEmulatedPcsStart) {
  DosBoxSession dosbox;
  dosbox.Put(DUMPSTAT_EXE, "DUMPSTAT.EXE");
  std::string error;
  ASSERT_TRUE(dosbox.Run({"@echo on", "DUMPSTAT /2 START.DAT", "DUMPSTAT /3 START3.DAT"}, &error))
      << error;
  const std::vector<uint8_t> start = dosbox.Read("START.DAT");
  ASSERT_EQ(start.size(), host::kState2Size);
  const std::vector<uint8_t> start3 = dosbox.Read("START3.DAT");
  ASSERT_EQ(start3.size(), host::kState3Size);
  EXPECT_EQ(std::string(start3.begin(), start3.begin() + 8), "ALSTATE3");
  // The second command line moved the cursor; the rest of ALSTATE2 stays.
  EXPECT_EQ(Difference(start3, start, kDacAt, kCursorPositionAt - kDacAt), "")
      << "ALSTATE2's DAC, register 9 and cursor shape in ALSTATE3";
  EXPECT_EQ(Difference(start3, start, kModeAt, host::kState2Size - kModeAt), "")
      << "ALSTATE2's fields from the mode on in ALSTATE3";
  const std::vector<uint8_t> emulated3 = [] {
    emu::EmulatedPc pc;
    host::ShowDosPrompt(pc);
    return host::EncodeState3(pc);
  }();
  std::vector<uint8_t> blank(dos_test::kWindowSize - kPageSize);
  for (size_t i = 0; i < blank.size(); i += 2) {
    blank[i] = 0x20;
    blank[i + 1] = 0x07;
  }
  for (const std::vector<uint8_t>* state : {&start3, &emulated3}) {
    SCOPED_TRACE(state == &start3 ? "DOSBox" : "the emulated PC");
    const auto window = state->begin() + dos_test::kWindowAt;
    EXPECT_EQ(std::vector<uint8_t>(state->begin() + dos_test::kStartAddressAt, window),
              (std::vector<uint8_t>{0x00, 0x00, 0x00, 40}))
        << "start address, preset row scan and offset";
    EXPECT_TRUE(std::equal(window, window + kPageSize, state->begin() + kPageAt))
        << "page 0 at the window's start";
    EXPECT_TRUE(std::equal(blank.begin(), blank.end(), window + kPageSize))
        << "blank grey cells beyond page 0";
  }

  for (const bool prompt : {false, true}) {
    SCOPED_TRACE(prompt ? "DOS prompt" : "blank");
    emu::EmulatedPc pc;
    if (prompt) host::ShowDosPrompt(pc);
    const std::vector<uint8_t> emulated = host::EncodeState2(pc);
    EXPECT_EQ(Difference(start, emulated, kDacAt, kDacSize), "") << "DAC";
    EXPECT_EQ(start[kRegister9At], emulated[kRegister9At]) << "CRTC register 9";
    EXPECT_EQ(Difference(start, emulated, kCursorShapeAt, 2), "") << "cursor shape";
    EXPECT_EQ(start[kModeAt], emulated[kModeAt]) << "video mode";
    EXPECT_EQ(start[kColumnsAt], emulated[kColumnsAt]) << "columns";
    const size_t registers_at = host::kStateSize;
    EXPECT_EQ(Difference(start, emulated, registers_at, 21), "")
        << "attribute, sequencer, misc output registers and the BIOS mode select byte";
    if (!prompt) continue;
    EXPECT_EQ(start[kCursorPositionAt + 1], emulated[kCursorPositionAt + 1]) << "cursor column";
    // The command line's row and the cursor's, grey on black.
    for (const std::vector<uint8_t>* state : {&start, &emulated}) {
      const size_t row = (*state)[kCursorPositionAt];
      ASSERT_GE(row, 1u);
      for (size_t cell = (row - 1) * 80; cell < (row + 1) * 80; ++cell)
        ASSERT_EQ((*state)[kPageAt + 2 * cell + 1], 0x07)
            << (state == &start ? "DOSBox's" : "the emulated PC's") << " cell " << cell;
    }
    // The command line: the text of the row above the cursor, up to its
    // last non-blank character.
    const auto command_line = [](const std::vector<uint8_t>& state) {
      const size_t row = state[kCursorPositionAt] - 1;
      std::string text;
      for (size_t column = 0; column < 80; ++column)
        text += static_cast<char>(state[kPageAt + (row * 80 + column) * 2]);
      return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(command_line(start), "C:\\>DUMPSTAT /2 START.DAT");
    EXPECT_EQ(command_line(emulated), "C:\\>LOADER");
  }
}

// Symbol name -> (address, size) of the linked loader.
std::map<std::string, std::pair<uint32_t, uint32_t>> LoaderSymbols() {
  std::map<std::string, std::pair<uint32_t, uint32_t>> symbols;
  const testing_support::ProgramRun nm =
      testing_support::RunProgram({"nm", "-S", "--defined-only", LOADER_ELF});
  std::istringstream lines(nm.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string address, size, type, name;
    if (in >> address >> size >> type >> name)
      symbols[name] = {static_cast<uint32_t>(std::stoul(address, nullptr, 16)),
                       static_cast<uint32_t>(std::stoul(size, nullptr, 16))};
  }
  return symbols;
}

// LOADMIN.EXE is LOADER.EXE asking DOS for no memory beyond its own, so the
// heap inside its memory block is too small for the page buffers.
TEST(LoaderInDosBoxWithoutHeap, EndsWith203AtTheCallAfterTheFailedAllocation) {
  DosBoxSession dosbox;
  dosbox.Put(LOADMIN_EXE, "LOADMIN.EXE");
  dosbox.Put(STUFFKEY_EXE, "STUFFKEY.EXE");
  std::vector<std::string> batch = {"STUFFKEY", "LOADMIN >ERROR.TXT"};
  for (const std::string& line : DosBoxSession::RecordExitCode("CODE.TXT")) batch.push_back(line);
  std::string error;
  ASSERT_TRUE(dosbox.Run(batch, &error)) << error;
  EXPECT_EQ(dosbox.ExitCode("CODE.TXT"), 203);

  const std::vector<uint8_t> bytes = dosbox.Read("ERROR.TXT");
  const std::string line(bytes.begin(), bytes.end());
  ASSERT_TRUE(testing_support::IsErrorLine(line, "203")) << line;
  EXPECT_EQ(line.substr(21, 5), "0000:") << "one segment: the load image's";
  const uint32_t offset = static_cast<uint32_t>(std::stoul(line.substr(26, 4), nullptr, 16));

  // The place is just after a 32-bit near call (66 E8 rel32) of EndWithError
  // inside TakeBuffers.
  const auto symbols = LoaderSymbols();
  ASSERT_TRUE(symbols.count("_Z11TakeBuffersv") && symbols.count("_Z12EndWithErrorh"))
      << "nm found no loader symbols in " << LOADER_ELF;
  const auto [take_at, take_size] = symbols.at("_Z11TakeBuffersv");
  EXPECT_GT(offset, take_at);
  EXPECT_LE(offset, take_at + take_size);
  const std::vector<uint8_t> image = testing_support::ReadBytes(LOADER_BIN);
  ASSERT_GE(offset, 6u);
  ASSERT_LE(offset, image.size());
  EXPECT_EQ(image[offset - 6], 0x66);
  EXPECT_EQ(image[offset - 5], 0xE8);
  const uint32_t relative = image[offset - 4] | image[offset - 3] << 8 | image[offset - 2] << 16 |
                            static_cast<uint32_t>(image[offset - 1]) << 24;
  EXPECT_EQ(static_cast<uint16_t>(offset + relative), symbols.at("_Z12EndWithErrorh").first);
}

// DOSBox never raises INT 23h or INT 24h for a program (a break does not
// reach it, and its devices have no critical errors), so CHKHANDL raises
// them as DOS would, with the loader's handlers installed.
TEST(LoaderHandlersInDosBox, CriticalErrorFailsTheCallAndBreakEndsWith255) {
  DosBoxSession dosbox;
  dosbox.Put(CHKHANDL_EXE, "CHKHANDL.EXE");
  std::vector<std::string> batch = {"CHKHANDL >OUT.TXT"};
  for (const std::string& line : DosBoxSession::RecordExitCode("CODE.TXT")) batch.push_back(line);
  std::string error;
  ASSERT_TRUE(dosbox.Run(batch, &error)) << error;
  const std::vector<uint8_t> out = dosbox.Read("OUT.TXT");
  EXPECT_EQ(std::string(out.begin(), out.end()), "INT 24h: fail, device error 09\r\n");
  EXPECT_EQ(dosbox.ExitCode("CODE.TXT"), 255);
}

}  // namespace
