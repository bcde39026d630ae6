// SAUCE records: the trailers of both executables, the --sauce printer of
// the host program, and the reader and writer on files of every shape.
#include "host/sauce/sauce.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/sauce/loader_record.h"
#include "host/sauce/record.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ReadBytes;

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "sauce-test-" + std::to_string(getpid()) + "-" + name;
}

using testing_support::ProgramRun;
using testing_support::RunProgram;

std::vector<std::string> Executables() {
  std::vector<std::string> files = {ANSILOADER_BINARY};
#ifdef LOADER_EXE
  files.push_back(LOADER_EXE);
#endif
  return files;
}

TEST(ExecutableTrailer, CarriesEveryFieldOfTheLoadersRecord) {
  for (const std::string& path : Executables()) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> file = ReadBytes(path);
    ASSERT_GT(file.size(), 129u);
    const uint8_t* raw = file.data() + file.size() - 128;
    EXPECT_EQ(file[file.size() - 129], 0x1A) << "end-of-file byte before the record";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw), 7), "SAUCE00");
    // Title, author and group: text, then spaces to the end of the field.
    for (const auto& [at, size] : {std::pair{7, 35}, std::pair{42, 20}, std::pair{62, 20}}) {
      const std::string field(reinterpret_cast<const char*>(raw) + at, static_cast<size_t>(size));
      const size_t end = field.find_last_not_of(' ');
      ASSERT_NE(end, std::string::npos) << "field at " << at << " is blank";
      EXPECT_EQ(field.find_first_of(std::string("\0", 1)), std::string::npos);
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw) + 82, 8), "19960510");

    sauce::Record record;
    size_t start = 0;
    ASSERT_TRUE(sauce::FindTrailer(file, &record, &start));
    EXPECT_EQ(start, file.size() - 129);
    EXPECT_EQ(record.version, "00");
    EXPECT_EQ(record.title, "ansi loader for dRUSk!");
    EXPECT_EQ(record.author,
              "Z\x84H\x84"
              "B\x84W");
    EXPECT_EQ(record.group, "fRIZt");
    EXPECT_EQ(record.date, "19960510");
    EXPECT_EQ(record.file_size, 6671u);
    EXPECT_EQ(record.data_type, 0);
    EXPECT_EQ(record.file_type, 0);
    EXPECT_EQ(record.type_info, (std::array<uint16_t, 4>{80, 25, 0, 0}));
    EXPECT_EQ(record.comment_lines, 0);
    EXPECT_TRUE(record.comments.empty());
    EXPECT_EQ(record.flags, 0);
    EXPECT_EQ(record.filler, (std::array<uint8_t, 22>{}));
  }
}

TEST(ExecutableTrailer, LeavesTheHostProgramRunnable) {
  const ProgramRun run = RunProgram({ANSILOADER_BINARY, "--version"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(run.out.empty());
}

TEST(SauceOption, PrintsTheRecordOfAnyFileReadably) {
  const ProgramRun run =
      RunProgram({ANSILOADER_BINARY, std::string("--sauce=") + ANSILOADER_BINARY});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "Version:        00\n"
            "Title:          ansi loader for dRUSk!\n"
            "Author:         Z\u00e4H\u00e4B\u00e4W\n"
            "Group:          fRIZt\n"
            "Date:           1996-05-10\n"
            "File size:      6671 bytes (as the record says)\n"
            "Data type:      0 (None)\n"
            "File type:      0 (None)\n"
            "Type info:      80, 25, 0, 0 (not defined for this type)\n"
            "Comments:       0 lines\n");
  EXPECT_EQ(run.err, "");
}

// The record's bytes as a file's end: 1Ah, the comment block, the record.
std::string RawTrailer(uint8_t data_type, uint8_t file_type, uint16_t width, uint8_t flags,
                       const std::string& font, const std::vector<std::string>& comments,
                       int comment_lines, const std::string& date = "19961231") {
  std::string out = "\x1a";
  if (!comments.empty()) out += "COMNT";
  for (const std::string& line : comments) out += line + std::string(64 - line.size(), ' ');
  std::string record = "SAUCE00" + std::string("Tea") + std::string(32, ' ') + "Ana" +
                       std::string(17, ' ') + std::string(20, ' ') + date + std::string(4, '\0');
  record += static_cast<char>(data_type);
  record += static_cast<char>(file_type);
  record += static_cast<char>(width & 0xFF);
  record += static_cast<char>(width >> 8);
  record += std::string("\x11\x00", 2) + std::string(4, '\0');  // 17 lines
  record += static_cast<char>(comment_lines);
  record += static_cast<char>(flags);
  record += font + std::string(22 - font.size(), '\0');
  return out + record;
}

std::string WriteArt(const std::string& name, const std::string& bytes) {
  const std::string path = TempPath(name);
  WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return path;
}

TEST(SauceOption, DecodesEveryFieldByDataType) {
  struct Case {
    const char* what;
    std::string trailer;
    std::vector<std::string> lines;  // each must be in the output
    std::string warning;             // on stderr ("" for none)
  };
  const Case cases[] = {
      {"ANSi with comments, iCE colours, 8 dots, legacy aspect",
       RawTrailer(1, 1, 132, 0x0B, "IBM VGA 437", {"first line", "second"}, 2),
       {"Data type:      1 (Character)\n", "File type:      1 (ANSi)\n",
        "Width:          132 characters\n", "Lines:          17\n", "iCE colours:    yes",
        "Letter spacing: 8 dots\n", "Aspect ratio:   legacy", "Font:           IBM VGA 437\n",
        "Date:           1996-12-31\n", "Comments:       2 lines\n  first line\n  second\n"},
       ""},
      {"ASCII, 9 dots, square pixels, no font",
       RawTrailer(1, 0, 80, 0x14, "", {}, 0),
       {"File type:      0 (ASCII)\n", "iCE colours:    no", "Letter spacing: 9 dots\n",
        "Aspect ratio:   square pixels\n", "Font:           (none named)\n"},
       ""},
      {"BinaryText: width from the file type",
       RawTrailer(5, 80, 0, 0x01, "IBM VGA", {}, 0),
       {"Data type:      5 (BinaryText)\n", "File type:      80 (half the width)\n",
        "Width:          160 characters (file type x 2)\n", "iCE colours:    yes"},
       ""},
      {"Bitmap: pixels, no ANSI flags",
       RawTrailer(2, 10, 640, 0, "", {}, 0),
       {"Data type:      2 (Bitmap)\n", "File type:      10 (PNG)\n",
        "Width:          640 pixels\n"},
       ""},
      {"comment lines claimed without their block",
       RawTrailer(1, 1, 80, 0, "", {}, 3),
       {"Comments:       3 lines\n"},
       "claims 3 comment lines, but no comment block precedes it"},
      {"a date that is none",
       RawTrailer(1, 1, 80, 0, "", {}, 0, "1996XX31"),
       {"Date:           1996XX31 (not a date)\n"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteArt("fields.ans", "art" + c.trailer);
    const ProgramRun run = RunProgram({ANSILOADER_BINARY, "--sauce=" + path});
    unlink(path.c_str());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    for (const std::string& line : c.lines)
      EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    if (c.warning.empty())
      EXPECT_EQ(run.err, "");
    else
      EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
  }
}

TEST(SauceOption, JsonFormForScripts) {
  const std::string path =
      WriteArt("json.ans", "art" + RawTrailer(1, 1, 132, 0x0B, "IBM VGA", {"say \"hi\"\\"}, 1));
  const ProgramRun run = RunProgram({ANSILOADER_BINARY, "--sauce-json=" + path});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "{\n"
            "  \"file\": \"" +
                path +
                "\",\n"
                "  \"version\": \"00\",\n"
                "  \"title\": \"Tea\",\n"
                "  \"author\": \"Ana\",\n"
                "  \"group\": \"\",\n"
                "  \"date\": \"1996-12-31\",\n"
                "  \"date_raw\": \"19961231\",\n"
                "  \"file_size\": 0,\n"
                "  \"data_type\": 1,\n"
                "  \"data_type_name\": \"Character\",\n"
                "  \"file_type\": 1,\n"
                "  \"file_type_name\": \"ANSi\",\n"
                "  \"type_info\": [132, 17, 0, 0],\n"
                "  \"width\": 132,\n"
                "  \"lines\": 17,\n"
                "  \"flags\": 11,\n"
                "  \"ice_colors\": true,\n"
                "  \"letter_spacing\": 8,\n"
                "  \"aspect\": \"legacy\",\n"
                "  \"font\": \"IBM VGA\",\n"
                "  \"comment_lines\": 1,\n"
                "  \"comments\": [\"say \\\"hi\\\"\\\\\"],\n"
                "  \"warnings\": []\n"
                "}\n");
  EXPECT_EQ(run.err, "");
  unlink(path.c_str());
}

// The text-art examples Debian's ansilove package installs (BSD-2-Clause,
// each folder with its LICENSE), read where they are installed.
TEST(SauceOption, DecodesTheAnsiloveExamples) {
  const std::string dir = "/usr/share/doc/ansilove/examples/";
  struct Case {
    std::string file;
    std::string expected;  // from Title: on; "" for a file without a record
  };
  const auto fields = [](const char* author, const char* group, const char* date, int size,
                         int lines, const char* ice, const char* spacing) {
    return std::string("Author:         ") + author + "\nGroup:          " + group +
           "\nDate:           " + date + "\nFile size:      " + std::to_string(size) +
           " bytes (as the record says)\nData type:      1 (Character)\nFile type:      1 (ANSi)\n"
           "Width:          80 characters\nLines:          " +
           std::to_string(lines) + "\niCE colours:    " + ice + "\nLetter spacing: " + spacing +
           "\nAspect ratio:   square pixels\nFont:           IBM VGA\nComments:       0 lines\n";
  };
  const Case cases[] = {
      {"burps/bs-alove.ans", "ansilove\n" + fields("burps", "fuel", "2017-10-19", 8934, 59,
                                                   "no (attribute bit 7 blinks)", "8 dots")},
      {"burps/bs-ansilove.ans",
       "ansilove\n" + fields("burps", "fuel", "2017-07-20", 4600, 23,
                             "yes (non-blink mode: 16 background colours)", "8 dots")},
      {"cleaner/cl!-al05.ans",
       "Ansilove - September 207\n" + fields("Cleaner", "Fuel", "2017-09-21", 6699, 25,
                                             "no (attribute bit 7 blinks)", "8 dots")},
      {"nail/n-silove.ans", "ansilove\n" + fields("nail", "blocktronics", "2018-12-09", 6427, 34,
                                                  "no (attribute bit 7 blinks)", "9 dots")},
      {"cleaner/cl!-al02.ans", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ProgramRun run = RunProgram({ANSILOADER_BINARY, "--sauce=" + dir + c.file});
    if (c.expected.empty()) {
      EXPECT_EQ(run.exit_code, 2);
      EXPECT_NE(run.err.find("has no SAUCE record"), std::string::npos) << run.err;
      continue;
    }
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "Version:        00\nTitle:          " + c.expected);
  }
}

TEST(SauceOption, ReadsOnlyTheTailOfRegularFiles) {
  // 64 GiB, sparse: reading it whole would run out of memory. Its trailer
  // is the largest there is: 1Ah, 255 comment lines and the record.
  const std::string huge = TempPath("huge.ans");
  std::vector<std::string> lines;
  for (int i = 1; i <= 255; ++i) lines.push_back("far away, line " + std::to_string(i));
  {
    const std::string trailer = RawTrailer(1, 1, 80, 0, "", lines, 255);
    ASSERT_EQ(trailer.size(), 16454u);
    const int fd = open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, trailer.data(), trailer.size(), off_t{64} << 30),
              static_cast<ssize_t>(trailer.size()));
    close(fd);
  }
  ProgramRun run = RunProgram({ANSILOADER_BINARY, "--sauce=" + huge});
  unlink(huge.c_str());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("Comments:       255 lines\n  far away, line 1\n  far away, line 2\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("  far away, line 255\n"), std::string::npos) << run.out;

  const std::string fifo = TempPath("fifo.ans");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& [path, what] :
       {std::pair<std::string, std::string>{fifo, "a FIFO"}, {"/dev/zero", "a character device"}}) {
    for (const char* option : {"--sauce=", "--sauce-json="}) {
      // Refused at once: nothing written to the FIFO, nothing read from the device.
      run = RunProgram({ANSILOADER_BINARY, option + path});
      EXPECT_EQ(run.exit_code, 2) << option << path;
      EXPECT_EQ(run.out, "");
      EXPECT_NE(run.err.find(path + ": it is " + what + ", not a regular file"), std::string::npos)
          << run.err;
    }
  }
  unlink(fifo.c_str());
}

TEST(SauceOption, FailsWithExitCode2WithoutARecordOrAFile) {
  const std::string plain = TempPath("plain.txt");
  WriteBytes(plain, std::vector<uint8_t>(300, 'x'));
  struct Case {
    std::string path, message;
  };
  for (const Case& c : {Case{plain, "has no SAUCE record"},
                        Case{TempPath("missing"), "cannot read"}, Case{"/", "a directory"}}) {
    const ProgramRun run = RunProgram({ANSILOADER_BINARY, "--sauce=" + c.path});
    EXPECT_EQ(run.exit_code, 2) << c.path;
    EXPECT_EQ(run.out, "") << c.path;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.path << ": " << run.err;
  }
  unlink(plain.c_str());
}

TEST(SauceRecord, RoundTripsThroughATrailerAndReplacesAnOldOne) {
  sauce::Record record = sauce::LoaderRecord();
  record.comments = {"line one", std::string(64, '-')};
  record.filler[0] = 'x';
  const std::vector<uint8_t> body = {'M', 'Z', 0x1A, 0, 1, 2};  // a 0x1A of its own
  std::vector<uint8_t> once, twice;
  std::string error;
  ASSERT_TRUE(sauce::WithTrailer(body, record, &once, &error)) << error;
  EXPECT_EQ(once.size(), body.size() + 1 + 5 + 2 * 64 + 128);

  sauce::Record back;
  size_t start = 0;
  ASSERT_TRUE(sauce::FindTrailer(once, &back, &start));
  EXPECT_EQ(start, body.size());
  record.comment_lines = 2;
  EXPECT_EQ(back, record);

  // Stamping again replaces the trailer: the same bytes, not a second one.
  ASSERT_TRUE(sauce::WithTrailer(once, record, &twice, &error)) << error;
  EXPECT_EQ(twice, once);
  // A new record without comments drops the old comment block too.
  std::vector<uint8_t> plain;
  ASSERT_TRUE(sauce::WithTrailer(once, sauce::LoaderRecord(), &plain, &error)) << error;
  EXPECT_EQ(plain.size(), body.size() + 129);
  EXPECT_TRUE(std::equal(body.begin(), body.end(), plain.begin()));
}

TEST(SauceRecord, RefusesFieldsThatDoNotFit) {
  struct Case {
    const char* what;
    void (*change)(sauce::Record*);
  };
  const Case cases[] = {
      {"title", [](sauce::Record* r) { r->title = std::string(36, 'a'); }},
      {"author", [](sauce::Record* r) { r->author = std::string(21, 'a'); }},
      {"group", [](sauce::Record* r) { r->group = std::string(21, 'a'); }},
      {"date", [](sauce::Record* r) { r->date = "1996051"; }},
      {"comment", [](sauce::Record* r) { r->comments = {std::string(65, 'a')}; }},
  };
  for (const Case& c : cases) {
    sauce::Record record = sauce::LoaderRecord();
    c.change(&record);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(sauce::WithTrailer({1, 2, 3}, record, &out, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // Exactly full fields fit, without padding.
  sauce::Record full = sauce::LoaderRecord();
  full.title = std::string(35, 'T');
  std::array<uint8_t, 128> bytes;
  std::string error;
  ASSERT_TRUE(sauce::Encode(full, &bytes, &error)) << error;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 7, 35), full.title);
  EXPECT_EQ(bytes[42], 'Z');
}

TEST(SauceRecord, ReadsRecordsOfOtherWritersAndIgnoresWhatIsNotOne) {
  // NUL padding, an inner space, a comment count without a comment block.
  std::array<uint8_t, 128> raw{};
  std::memcpy(raw.data(), "SAUCE00", 7);
  std::memcpy(raw.data() + 7, "Two  words", 10);
  std::memcpy(raw.data() + 82, "20240229", 8);
  raw[104] = 3;
  std::vector<uint8_t> file(2 + raw.size(), 'a');
  std::copy(raw.begin(), raw.end(), file.begin() + 2);
  sauce::Record record;
  size_t start = 0;
  ASSERT_TRUE(sauce::FindTrailer(file, &record, &start));
  EXPECT_EQ(record.title, "Two  words");
  EXPECT_EQ(record.author, "");
  EXPECT_EQ(record.comment_lines, 3);
  EXPECT_TRUE(record.comments.empty());
  EXPECT_EQ(start, 2u);

  EXPECT_FALSE(sauce::FindTrailer(std::vector<uint8_t>(127, 0), &record, &start));
  std::vector<uint8_t> moved = file;
  moved.push_back('!');  // the record is no longer at the very end
  EXPECT_FALSE(sauce::FindTrailer(moved, &record, &start));
}

TEST(SauceStamp, StampsFilesInPlaceAndReportsFailures) {
  const std::string path = TempPath("stamped.bin");
  WriteBytes(path, {'d', 'a', 't', 'a'});
  chmod(path.c_str(), 0755);
  ProgramRun run = RunProgram({SAUCE_STAMP, path});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  run = RunProgram({SAUCE_STAMP, path});  // again: still one trailer
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::vector<uint8_t> file = ReadBytes(path);
  ASSERT_EQ(file.size(), 4u + 129u);
  EXPECT_EQ(file[4], 0x1A);
  sauce::Record record;
  size_t start = 0;
  ASSERT_TRUE(sauce::FindTrailer(file, &record, &start));
  EXPECT_EQ(record, sauce::LoaderRecord());
  EXPECT_EQ(access(path.c_str(), X_OK), 0) << "the file keeps its mode";
  unlink(path.c_str());

  run = RunProgram({SAUCE_STAMP});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("usage"), std::string::npos);
  run = RunProgram({SAUCE_STAMP, TempPath("missing")});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("cannot read"), std::string::npos) << run.err;
}

}  // namespace
