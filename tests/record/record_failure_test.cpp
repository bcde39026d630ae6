// Recordings that cannot be made or that fail half-way: clear errors, and
// never a half-written file under the name asked for.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <ostream>

#include "tests/record/record_support.h"

namespace record_test {
namespace {

// An ffmpeg stand-in, first on PATH.
void WriteScript(const std::string& path, const std::string& body) {
  WriteFile(path, "#!/bin/sh\n" + body, true);
}

struct BadTarget {
  const char* name;
  std::function<void(const TempDir&)> prepare;
  const char* target;
  const char* message;
  bool needs_permissions = false;  // run unprivileged: root writes anywhere
};

void PrintTo(const BadTarget& c, std::ostream* os) { *os << c.target; }

class RecordBadTarget : public ::testing::TestWithParam<BadTarget> {};

TEST_P(RecordBadTarget, ExitsTwoBeforeTheShowStarts) {
  const BadTarget& bad = GetParam();
  TempDir dir;
  if (bad.prepare) bad.prepare(dir);
  ProgramOptions options;
  if (bad.needs_permissions) {
    // The unprivileged run must reach the directory and write its output.
    chmod(dir.path().c_str(), 0755);
    options.unprivileged = true;
  }
  const std::vector<std::string> before = dir.Names();
  const ProgramRun run = RunAnsiloader({"--record=" + dir.File(bad.target)}, options);
  ASSERT_LT(run.exit_code, 126) << "ansiloader did not start (can user nobody run it?)";
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("ansiloader: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(bad.message), std::string::npos) << run.err;
  // The show did not run: it would have ended its output with CR LF.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(dir.Names(), before) << "nothing created";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RecordBadTarget,
    ::testing::Values(
        BadTarget{"MissingDirectory", nullptr, "no/such/show.gif", "does not exist"},
        BadTarget{"ParentIsAFile", [](const TempDir& d) { WriteFile(d.File("plain"), "x"); },
                  "plain/show.y4m", "ot a directory"},
        BadTarget{"UnknownType", nullptr, "show.avi", "unknown file type '.avi'"},
        BadTarget{"NoType", nullptr, "show", "no file type"},
        BadTarget{"DirectoryWithoutSlash",
                  [](const TempDir& d) { mkdir((d.File("frames")).c_str(), 0755); }, "frames",
                  "it is a directory; for PNG frames in it write '"},
        BadTarget{"TargetIsADirectory",
                  [](const TempDir& d) { mkdir((d.File("clip.gif")).c_str(), 0755); }, "clip.gif",
                  "is a directory"},
        BadTarget{"TargetIsAPipe",
                  [](const TempDir& d) { mkfifo((d.File("pipe.y4m")).c_str(), 0644); }, "pipe.y4m",
                  "not a regular file"},
        BadTarget{"PngParentMissing", nullptr, "missing/frames/", "does not exist"},
        BadTarget{"PngDirectoryNotEmpty",
                  [](const TempDir& d) {
                    mkdir((d.File("frames")).c_str(), 0755);
                    WriteFile(d.File("frames/keep.txt"), "mine");
                  },
                  "frames/", "not empty"},
        BadTarget{"PngTargetIsAFile", [](const TempDir& d) { WriteFile(d.File("frames"), "x"); },
                  "frames/", "not a directory"},
        BadTarget{"ReadOnlyDirectory",
                  [](const TempDir& d) { mkdir((d.File("locked")).c_str(), 0555); },
                  "locked/show.gif", "Permission denied", true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RecordFailure, MissingFfmpegNamesThePackage) {
  TempDir dir;
  ProgramOptions options;
  options.empty_path = true;
  const ProgramRun run = RunAnsiloader({"--record=" + dir.File("show.mp4")}, options);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("ffmpeg"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Debian package ffmpeg"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(dir.Names().empty());
}

TEST(RecordFailure, FfmpegDyingStopsTheRecordingAndKeepsTheOldFile) {
  TempDir bin, dir;
  WriteScript(bin.File("ffmpeg"),
              "head -c 3000000 > /dev/null\necho 'fake encoder gave up' >&2\nexit 3\n");
  WriteFile(dir.File("show.mp4"), "the recording from before");
  ProgramOptions options;
  options.extra_path = {bin.path()};
  const ProgramRun run = RunAnsiloader({"--record=" + dir.File("show.mp4")}, options);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("ffmpeg stopped before the recording ended"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("exit status 3"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("fake encoder gave up"), std::string::npos) << run.err;
  // The machine stopped in the middle of the show.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"show.mp4"});
  EXPECT_EQ(ReadFile(dir.File("show.mp4")), "the recording from before");
}

TEST(RecordFailure, FfmpegFailingAtTheEndLeavesNoFile) {
  TempDir bin, dir;
  WriteScript(bin.File("ffmpeg"),
              "cat > /dev/null\necho 'could not finish the file' >&2\nexit 1\n");
  ProgramOptions options;
  options.extra_path = {bin.path()};
  const ProgramRun run = RunAnsiloader({"--record=" + dir.File("show.webm")}, options);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("ffmpeg failed (exit status 1: could not finish the file)"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(dir.Names().empty());
}

// An encoder that exits with success is not taken at its word: what it
// says at its error log level, and its file, are looked at before the file
// takes the place of the one the user had.
TEST(RecordFailure, AVideoIsPutInPlaceOnlyWhenItIsComplete) {
  struct Case {
    const char* name;
    const char* target;
    std::string script;  // after "out" is set to the file ffmpeg is to write
    const char* message;
  };
  const Case cases[] = {
      {"writes nothing", "show.mp4", "cat > /dev/null\n", "is not complete (it is empty)"},
      {"says an error", "show.mp4",
       "cat > /dev/null\nprintf 'x' > \"$out\"\n"
       "echo 'Error writing trailer of file: No space left on device' >&2\n",
       "ffmpeg reported an error: Error writing trailer of file: No space left on device"},
      {"cuts the MP4 short", "show.mp4",
       "cat > /dev/null\nprintf '\\000\\000\\000\\040ftypisom' > \"$out\"\n",
       "is not complete (its 'ftyp' box runs past the end of the file)"},
      {"leaves the Matroska length unwritten", "show.mkv",
       "cat > /dev/null\n"
       "printf '\\032\\105\\337\\243\\200\\030\\123\\200\\147\\001\\377\\377\\377"
       "\\377\\377\\377\\377' > \"$out\"\n",
       "is not complete (its length was never written)"},
  };
  for (const Case& c : cases) {
    TempDir bin, dir;
    WriteScript(bin.File("ffmpeg"), "for a; do out=$a; done\nout=${out#file:}\n" + c.script);
    WriteFile(dir.File(c.target), "the recording from before");
    ProgramOptions options;
    options.extra_path = {bin.path()};
    const ProgramRun run = RunAnsiloader({"--record=" + dir.File(c.target)}, options);
    EXPECT_EQ(run.exit_code, 2) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(ReadFile(dir.File(c.target)), "the recording from before") << c.name;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{c.target}) << c.name << ": no temporary";
  }
}

// The real ffmpeg on a file system with room for the old file and nearly
// all of the new one: whether it fails in the middle or only at its
// trailer (where it exits with success), the old file stays as it was.
TEST(RecordFailure, AFullFileSystemKeepsTheOldVideo) {
  ASSERT_EQ(getuid(), 0u) << "mounting a small file system needs root";
  TempDir sizing;
  const ProgramRun whole = RunAnsiloader({"--record=" + sizing.File("show.mp4")});
  ASSERT_EQ(whole.exit_code, 0) << whole.err;
  const size_t size = ReadFile(sizing.File("show.mp4")).size();
  ASSERT_GT(size, 200'000u);
  const std::string old(100'000, 'o');
  for (const size_t short_by : {size / 2, size_t{64'000}}) {
    TempDir mount_point;
    const size_t room = (old.size() + size - short_by) / 4096 * 4096;
    ASSERT_EQ(std::system(("mount -t tmpfs -o size=" + std::to_string(room) + " tmpfs " +
                           mount_point.path())
                              .c_str()),
              0);
    WriteFile(mount_point.File("show.mp4"), old);
    const ProgramRun run = RunAnsiloader({"--record=" + mount_point.File("show.mp4")});
    const bool kept = ReadFile(mount_point.File("show.mp4")) == old;
    const std::vector<std::string> names = mount_point.Names();
    std::system(("umount " + mount_point.path()).c_str());
    EXPECT_EQ(run.exit_code, 2) << short_by << ": " << run.err;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_TRUE(kept) << short_by << ": the old recording was replaced";
    EXPECT_EQ(names, std::vector<std::string>{"show.mp4"}) << short_by << ": no temporary";
  }
}

struct SizeLimitCase {
  const char* target;
  rlim_t limit;
};

void PrintTo(const SizeLimitCase& c, std::ostream* os) { *os << c.target; }

class RecordFileSizeLimit : public ::testing::TestWithParam<SizeLimitCase> {};

// A file size limit stands in for a full disk: the write fails the same way.
TEST_P(RecordFileSizeLimit, StopsWithTheCauseAndLeavesNothing) {
  TempDir dir;
  ProgramOptions options;
  options.file_size_limit = GetParam().limit;
  const ProgramRun run = RunAnsiloader({"--record=" + dir.File(GetParam().target)}, options);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(dir.Names().empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, RecordFileSizeLimit,
                         ::testing::Values(SizeLimitCase{"show.y4m", 20'000'000},
                                           SizeLimitCase{"show.gif", 300'000},
                                           SizeLimitCase{"frames/", 1'500}),
                         [](const auto& test) {
                           std::string name = test.param.target;
                           return name == "frames/" ? std::string("png") : name.substr(5);
                         });

TEST(RecordFailure, BreakWhileFfmpegIsStuckEndsAtOnceWithoutAFile) {
  TempDir bin, dir;
  // Takes one byte of the first frame, then nothing more from the pipe, so
  // the recorder waits for it. The byte arriving is the sign that the show
  // runs (a break before it ends the program before the recorder knows).
  WriteScript(bin.File("ffmpeg"), "echo $$ > '" + bin.File("pid") + "'\nhead -c 1 > '" +
                                      bin.File("byte") + "'\nmv '" + bin.File("byte") + "' '" +
                                      bin.File("started") + "'\nexec sleep 60\n");
  ProgramOptions options;
  options.extra_path = {bin.path()};
  options.interrupt_when_exists = bin.File("started");
  const ProgramRun run = RunAnsiloader({"--record=" + dir.File("show.mkv")}, options);
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_NE(run.err.find("recording stopped by a break"), std::string::npos) << run.err;
  EXPECT_TRUE(dir.Names().empty());
  const pid_t helper = std::atoi(ReadFile(bin.File("pid")).c_str());
  ASSERT_GT(helper, 0);
  EXPECT_EQ(kill(helper, 0), -1) << "the stuck ffmpeg was ended";
  EXPECT_EQ(errno, ESRCH);
}

TEST(RecordProgress, DrawnOnATerminalWithFramesTimeAndSpeed) {
  TempDir dir;
  const std::string target = dir.File("show.y4m");
  // script(1) gives the program a terminal and copies what it draws. The
  // show is 486 frames, the hold 140 more.
  const std::string screen =
      Capture({"script", "-q", "-e", "-c", std::string(ANSILOADER_BINARY) + " --record=" + target,
               "/dev/null"});
  EXPECT_NE(screen.find("recording " + target + ": "), std::string::npos) << screen;
  EXPECT_NE(screen.find(" frames, "), std::string::npos) << screen;
  EXPECT_NE(screen.find("x real time"), std::string::npos) << screen;
  EXPECT_NE(screen.find("recorded " + target + ": 626 frames, 8.93 s of show"), std::string::npos)
      << screen;
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"show.y4m"});
}

}  // namespace
}  // namespace record_test
