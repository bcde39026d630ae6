// --make-exe on the host: the file it writes, the SAUCE record --sauce reads
// back, the size limits and what it refuses before writing anything. The
// programs themselves run in DOSBox in tests/dos.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "host/export/art_program.h"
#include "host/sauce/record.h"
#include "host/show_art/shown_art.h"
#include "tests/show_art/art_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::RunProgram;

// A fresh empty directory for one test's files.
class ExportTest : public ::testing::Test {
 protected:
  ProgramRun Ansiloader(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), ANSILOADER_BINARY);
    return RunProgram(arguments);
  }
  std::string Path(const std::string& name) const { return dir_.File(name); }
  std::vector<std::string> Names() const { return dir_.Names(); }

  testing_support::TempDir dir_;
};

// Today's date as the user's clock has it and --sauce prints it (YYYY-MM-DD),
// before and after a run (a run across midnight may carry either).
std::string LocalDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// The value of one "Field: value" line of --sauce's output.
std::string Field(const std::string& listing, const std::string& field) {
  const std::string start = field + ":";
  size_t at = 0;
  while (at < listing.size()) {
    const size_t end = listing.find('\n', at);
    const std::string line = listing.substr(at, end == std::string::npos ? end : end - at);
    if (line.rfind(start, 0) == 0) {
      const size_t value = line.find_first_not_of(' ', start.size());
      return value == std::string::npos ? "" : line.substr(value);
    }
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return "(no " + field + " line)";
}

TEST_F(ExportTest, WritesAnMzProgramWhoseSauceRecordSauceReadsBack) {
  const std::string before = LocalDate();
  const ProgramRun made = Ansiloader({"--make-exe=" + Path("ART.EXE"), "--title=Grüße aus 2026",
                                      "--author=Ada", "--group=Tiny Group"});
  const std::string after = LocalDate();
  ASSERT_EQ(made.exit_code, 0) << made.err;
  EXPECT_EQ(made.out, "");
  EXPECT_EQ(made.err, "");
  EXPECT_EQ(Names(), std::vector<std::string>{"ART.EXE"}) << "no staging file left behind";

  const std::string file = ReadFile(Path("ART.EXE"));
  ASSERT_GT(file.size(), 129u);
  EXPECT_EQ(file.substr(0, 2), "MZ");
  // The trailer: 1Ah and the 128-byte record, nothing after it.
  EXPECT_EQ(file[file.size() - 129], '\x1A');
  EXPECT_EQ(file.substr(file.size() - 128, 7), "SAUCE00");

  const ProgramRun read = Ansiloader({"--sauce=" + Path("ART.EXE")});
  ASSERT_EQ(read.exit_code, 0) << read.err;
  EXPECT_EQ(Field(read.out, "Title"), "Grüße aus 2026");
  EXPECT_EQ(Field(read.out, "Author"), "Ada");
  EXPECT_EQ(Field(read.out, "Group"), "Tiny Group");
  const std::string date = Field(read.out, "Date");
  EXPECT_TRUE(date == before || date == after) << date;
  EXPECT_EQ(Field(read.out, "File size"),
            std::to_string(file.size() - 129) + " bytes (as the record says)");
  EXPECT_EQ(Field(read.out, "Data type"), "0 (None)");
  EXPECT_EQ(Field(read.out, "File type"), "0 (None)");
  EXPECT_EQ(Field(read.out, "Type info"), "80, 25, 0, 0 (not defined for this type)");
  // Flags are listed for this data type only when any is set.
  EXPECT_EQ(Field(read.out, "Flags"), "(no Flags line)");
}

TEST_F(ExportTest, WithoutNamesTheBuiltInShowsProgramCarriesTheLoadersNames) {
  const ProgramRun made = Ansiloader({"--make-exe=" + Path("LOADER2.EXE")});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const ProgramRun read = Ansiloader({"--sauce=" + Path("LOADER2.EXE")});
  ASSERT_EQ(read.exit_code, 0) << read.err;
  EXPECT_EQ(Field(read.out, "Title"), "ansi loader for dRUSk!");
  EXPECT_EQ(Field(read.out, "Author"), "ZäHäBäW");
  EXPECT_EQ(Field(read.out, "Group"), "fRIZt");
}

struct Refusal {
  const char* name;
  // OUT: the existing target; DIR: its directory; NOISE: art of 80 x 1500
  // cells of noise, which no packer shrinks, in a directory of its own
  std::vector<std::string> arguments;
  const char* message;  // part of the message on stderr
};

// BinaryText of 80 x 1500 random cells: 240,000 bytes loaded packed (a
// little larger) in front of the program's 64 KiB segment and unpacked
// beyond it, 563 KiB in all.
std::string WriteNoiseArt(const testing_support::TempDir& dir) {
  std::mt19937 random(1500);
  std::vector<uint8_t> bytes(80 * 1500 * 2);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  const std::vector<uint8_t> sauce = art_fixture::Sauce(5, 40, 0, 0, 0);
  bytes.insert(bytes.end(), sauce.begin(), sauce.end());
  const std::string path = dir.File("noise.bin");
  testing_support::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class ExportRefusal : public ExportTest, public ::testing::WithParamInterface<Refusal> {};

// A refused export leaves an existing target as it was and nothing else.
TEST_P(ExportRefusal, ExitsWith2AndWritesNothing) {
  const Refusal& refusal = GetParam();
  testing_support::WriteFile(Path("OLD.EXE"), "an older program");
  const testing_support::TempDir art_dir;
  std::vector<std::string> arguments;
  for (std::string argument : refusal.arguments) {
    if (const size_t at = argument.find("OUT"); at != std::string::npos)
      argument.replace(at, 3, Path("OLD.EXE"));
    if (const size_t at = argument.find("DIR"); at != std::string::npos)
      argument.replace(at, 3, dir_.path());
    if (argument == "NOISE") argument = WriteNoiseArt(art_dir);
    arguments.push_back(argument);
  }
  const ProgramRun run = Ansiloader(arguments);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find(refusal.message), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFile(Path("OLD.EXE")), "an older program");
  EXPECT_EQ(Names(), std::vector<std::string>{"OLD.EXE"});
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, ExportRefusal,
    ::testing::Values(
        Refusal{"TitleLongerThanItsField",
                {"--make-exe=OUT", "--title=" + std::string(36, 'x')},
                "--title: 36 characters; the SAUCE field holds 35"},
        Refusal{"AuthorLongerThanItsField",
                {"--make-exe=OUT", "--author=" + std::string(21, 'x')},
                "--author: 21 characters"},
        Refusal{"GroupWithoutCodePage437", {"--make-exe=OUT", "--group=€uro"}, "--group: U+20AC"},
        Refusal{"TitleNotUtf8", {"--make-exe=OUT", "--title=\xff"}, "not UTF-8 at byte 0"},
        // The names are refused before the art is read.
        Refusal{"GroupLongerThanItsFieldBeforeTheArt",
                {"--make-exe=OUT", "--group=" + std::string(21, 'x'), "DIR/missing.ans"},
                "--group: 21 characters; the SAUCE field holds 20"},
        Refusal{"NameDosCannotRunBeforeTheArt",
                {"--make-exe=DIR/longname.ansi.exe", "DIR/missing.ans"},
                "DOS cannot run a program named 'longname.ansi.exe'"},
        Refusal{"NamesWithoutMakeExe", {"--title=x", "--dump-state=OUT"}, "requires --make-exe"},
        Refusal{"MakeExeWithARecording",
                {"--make-exe=OUT", "--record=OUT.gif"},
                "shows nothing; it takes FILE, --format, --width, --encoding, --rows, --columns, "
                "--scroll-speed, --credit, --title, --author and --group only (--record was "
                "given)"},
        Refusal{"ArtFileMissing", {"--make-exe=OUT", "DIR/missing.ans"}, "missing.ans"},
        Refusal{"CreditOutsideCodePage437", {"--make-exe=OUT", "--credit=€"}, "--credit: U+20AC"},
        Refusal{"DirectoryMissing", {"--make-exe=DIR/missing/ART.EXE"}, "does not exist"},
        Refusal{"TargetIsADirectory", {"--make-exe=DIR"}, "is a directory"},
        Refusal{"ArtNeedingMoreThanTheMemoryLimit",
                {"--make-exe=OUT", "NOISE"},
                "KiB of conventional memory; it may take at most 512 KiB"}),
    [](const ::testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

// The program's file name: NAME.EXE or NAME.COM (either case), NAME 1 to 8
// characters a DOS name takes, no device. A refusal names a name DOS would
// run, which is then accepted.
TEST_F(ExportTest, WritesOnlyNamesDosCanRunAndSaysWhichItWouldTake) {
  const struct {
    const char* name;
    const char* would_do;  // null: accepted
  } cases[] = {
      {"ART.EXE", nullptr},
      {"a.exe", nullptr},
      {"12345678.EXE", nullptr},
      {"SHOW.COM", nullptr},
      {"A-B_C!~1.Exe", nullptr},
      {"longname_program.exe", "longname.exe"},
      {"my art.exe", "myart.exe"},
      {"show.ans", "show.exe"},
      {"SHOW", "SHOW.EXE"},
      {"SHOW.BAT", "SHOW.EXE"},
      {"a+b=c.exe", "abc.exe"},
      {"two.dots.exe", "twodots.exe"},
      {".exe", "art.exe"},
      {"con.exe", "con_.exe"},
      {"NUL.COM", "NUL_.COM"},
      {"lpt1.exe", "lpt1_.exe"},
      {"caf\xc3\xa9.exe", "caf.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const testing_support::TempDir dir;
    const ProgramRun run = Ansiloader({"--make-exe=" + dir.File(c.name)});
    if (c.would_do == nullptr) {
      EXPECT_EQ(run.exit_code, 0) << run.err;
      EXPECT_EQ(dir.Names(), std::vector<std::string>{c.name});
      continue;
    }
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("DOS cannot run a program named '"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("'" + dir.File(c.would_do) + "' would do"), std::string::npos)
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(dir.Names().empty());
    const ProgramRun again = Ansiloader({"--make-exe=" + dir.File(c.would_do)});
    EXPECT_EQ(again.exit_code, 0) << again.err;
  }
}

struct ExportedArt {
  const char* name;
  const char* example;  // under /usr/share/doc/ansilove/examples/; empty: the XBin fixture
  const char* title;    // the record's names the program carries
  const char* author;
  const char* group;
  size_t most_bytes;
};

void PrintTo(const ExportedArt& art, std::ostream* out) { *out << art.name; }

class ExportedArtFile : public ExportTest, public ::testing::WithParamInterface<ExportedArt> {};

// The bytes of an exported file but the art's packed cells, which the EXE
// header's CS (in paragraphs from the load image's start) puts in front of
// the program.
size_t ProgramBytes(const std::string& file) {
  const size_t cells = 16 * (static_cast<uint8_t>(file[22]) | static_cast<uint8_t>(file[23]) << 8);
  return file.size() - cells;
}

// The names of the art's record (or, without one, the loader's) and a size
// of the program within the limit: 8.5 KiB without a font (rows of any
// font height and the second character map take about 750 bytes of code),
// 13 KiB with one (art in 8-dot cells carries the ROM's 8 x 16 table), the
// art's packed cells on top.
TEST_P(ExportedArtFile, CarriesTheArtsNamesWithinItsSizeLimit) {
  const ExportedArt& art = GetParam();
  std::string path;
  if (art.example[0] != 0) {
    path = std::string("/usr/share/doc/ansilove/examples/") + art.example;
  } else {
    art_fixture::Art fixture = art_fixture::Pattern(80, 25, true, true, true);
    fixture.palette = art_fixture::OddPalette();
    fixture.font = art_fixture::OddFont();
    fixture.ice = true;
    std::array<int, 4> runs{};
    const std::vector<uint8_t> bytes = art_fixture::XBin(fixture, &runs);
    path = Path("font.xb");
    testing_support::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  }
  const ProgramRun made = Ansiloader({"--make-exe=" + Path("ART.EXE"), path});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  EXPECT_LE(ProgramBytes(ReadFile(Path("ART.EXE"))), art.most_bytes);
  const ProgramRun read = Ansiloader({"--sauce=" + Path("ART.EXE")});
  ASSERT_EQ(read.exit_code, 0) << read.err;
  EXPECT_EQ(Field(read.out, "Title"), art.title);
  EXPECT_EQ(Field(read.out, "Author"), art.author);
  EXPECT_EQ(Field(read.out, "Group"), art.group);
}

INSTANTIATE_TEST_SUITE_P(
    ExamplesAndAFont, ExportedArtFile,
    ::testing::Values(
        ExportedArt{"BurpsAlove", "burps/bs-alove.ans", "ansilove", "burps", "fuel", 13312},
        ExportedArt{"BurpsAnsilove", "burps/bs-ansilove.ans", "ansilove", "burps", "fuel", 13312},
        ExportedArt{"CleanerAl02WithoutARecord", "cleaner/cl!-al02.ans", "ansi loader for dRUSk!",
                    "ZäHäBäW", "fRIZt", 8704},
        ExportedArt{"CleanerAl05", "cleaner/cl!-al05.ans", "Ansilove - September 207", "Cleaner",
                    "Fuel", 13312},
        ExportedArt{"NailSilove", "nail/n-silove.ans", "ansilove", "nail", "blocktronics", 8704},
        ExportedArt{"XBinWithAFont", "", "ansi loader for dRUSk!", "ZäHäBäW", "fRIZt", 13312}),
    [](const ::testing::TestParamInfo<ExportedArt>& param) {
      return std::string(param.param.name);
    });

// The built-in picture with every flag, the longest credit line and, when
// asked, a font no packer can shrink (random glyphs). Pictures of art are
// measured in tests/dos with the examples.
std::vector<uint8_t> BuiltInPictureProgram(bool with_font) {
  std::mt19937 random(15);
  ArtBlock block = show_art::BuiltInArtBlock();
  block.Flags = ArtIceColours | ArtPalette | ArtEightDot;
  for (uint8_t& byte : block.Palette) byte = static_cast<uint8_t>(random() % 64);
  block.CreditLine[0] = 80;
  for (int i = 1; i <= 80; ++i) block.CreditLine[i] = static_cast<uint8_t>(0xB0 + i % 3);
  if (with_font) {
    block.Flags |= ArtFont;
    for (uint8_t& byte : block.Font) byte = static_cast<uint8_t>(random());
  }
  sauce::Record record;
  record.date = "20261222";
  std::vector<uint8_t> file;
  std::string error;
  const std::vector<uint8_t> cells = show_art::BuiltInCells();
  EXPECT_TRUE(dos_export::BuildArtProgram(block, cells, record, &file, &error)) << error;
  return file;
}

TEST(ExportedProgramSize, AtMost8KibWithoutAFontAnd13KibWithOneTheCellsOnTop) {
  const auto program_bytes = [](const std::vector<uint8_t>& file) {
    return ProgramBytes(std::string(file.begin(), file.end()));
  };
  EXPECT_LE(program_bytes(BuiltInPictureProgram(false)), 8u * 1024);
  EXPECT_LE(program_bytes(BuiltInPictureProgram(true)), 13u * 1024);
}

}  // namespace
