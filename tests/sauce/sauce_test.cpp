// SAUCE records: the trailers of both executables, the --sauce printer of
// the host program, and the reader and writer on files of every shape.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/sauce/loader_record.h"
#include "host/sauce/record.h"
#include "host/sauce/sauce.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ReadBytes;

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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
    EXPECT_EQ(record.author, "Z\x84H\x84" "B\x84W");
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
  const ProgramRun run = RunProgram({ANSILOADER_BINARY, "--sauce=" ANSILOADER_BINARY});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "Version:    00\n"
            "Title:      ansi loader for dRUSk!\n"
            "Author:     Z\u00e4H\u00e4B\u00e4W\n"
            "Group:      fRIZt\n"
            "Date:       19960510\n"
            "File size:  6671\n"
            "Data type:  0 (None)\n"
            "File type:  0\n"
            "Type info:  80, 25, 0, 0\n"
            "Comments:   0\n"
            "Flags:      0\n"
            "Filler:     00000000000000000000000000000000000000000000\n");
  EXPECT_EQ(run.err, "");

  // A text-art file with a comment block.
  sauce::Record art;
  art.title = "Tea";
  art.date = "19961231";
  art.data_type = 1;
  art.comments = {"first line", "second"};
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(sauce::WithTrailer({'h', 'i'}, art, &bytes, &error)) << error;
  const std::string path = TempPath("art.ans");
  WriteBytes(path, bytes);
  const ProgramRun art_run = RunProgram({ANSILOADER_BINARY, "--sauce=" + path});
  unlink(path.c_str());
  EXPECT_EQ(art_run.exit_code, 0);
  EXPECT_NE(art_run.out.find("Data type:  1 (Character)\n"), std::string::npos) << art_run.out;
  EXPECT_NE(art_run.out.find("Comments:   2\nFlags:      0\n"), std::string::npos);
  EXPECT_NE(art_run.out.find("Comment:    first line\nComment:    second\n"), std::string::npos);
}

TEST(SauceOption, FailsWithExitCode2WithoutARecordOrAFile) {
  const std::string plain = TempPath("plain.txt");
  WriteBytes(plain, std::vector<uint8_t>(300, 'x'));
  struct Case {
    std::string path, message;
  };
  for (const Case& c : {Case{plain, "has no SAUCE record"},
                        Case{TempPath("missing"), "cannot read"},
                        Case{"/", "cannot read"}}) {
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
