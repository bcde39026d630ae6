// Standard output that does not take what the show writes, as a user meets
// it: on a device the program ends with the DOS error a PC gives (a write
// fault, 160) and the host adds nothing; on a file or a pipe the program's
// own rules report nothing, as on DOS, and the host says on standard error
// how many bytes were lost and why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ProgramRun;
using testing_support::ProgramSetup;
using testing_support::TempDir;
using testing_support::WriteFile;

// A file system of one page, filled: nothing more can be written on it.
class FullFileSystem {
 public:
  FullFileSystem() {
    mounted_ = std::system(("mount -t tmpfs -o size=4k tmpfs " + dir_.path()).c_str()) == 0;
    WriteFile(dir_.File("filler"), std::string(64 * 1024, 'x'));  // takes what it can
  }
  ~FullFileSystem() {
    if (mounted_) std::system(("umount " + dir_.path()).c_str());
  }
  bool mounted() const { return mounted_; }
  std::string File(const std::string& name) const { return dir_.File(name); }

 private:
  TempDir dir_;
  bool mounted_ = false;
};

// A pipe whose reading end is closed: a write into it fails with EPIPE.
class ClosedPipe {
 public:
  ClosedPipe() {
    if (pipe(ends_) != 0) ADD_FAILURE() << "pipe";
    close(ends_[0]);
  }
  ~ClosedPipe() { close(ends_[1]); }
  int fd() const { return ends_[1]; }

 private:
  int ends_[2] = {-1, -1};
};

struct OutputCase {
  const char* name;
  std::vector<std::string> args;
  // Puts standard output where the case wants it.
  std::function<void(ProgramSetup*)> place;
  int exit_code;
  const char* err;
};

TEST(StandardOutput, AFailedWriteIsTheProgramsOnADeviceAndTheHostsElsewhere) {
  ASSERT_EQ(getuid(), 0u) << "mounting a small file system needs root";
  const FullFileSystem full;
  ASSERT_TRUE(full.mounted());
  const ClosedPipe pipe_end;
  const auto on_pipe = [&](ProgramSetup* setup) {
    const int fd = pipe_end.fd();
    setup->in_child = [fd] { dup2(fd, 1); };
  };
  // "Runtime error 203 at SSSS:OOOO." and CR LF: 33 bytes.
  const OutputCase cases[] = {
      {"a full device",
       {"--display=none"},
       [](ProgramSetup* setup) { setup->stdout_path = "/dev/full"; },
       160,
       ""},
      {"a file on a full file system",
       {"--display=none"},
       [&](ProgramSetup* setup) { setup->stdout_path = full.File("out.txt"); },
       0,
       "ansiloader: standard output: 2 bytes were not written (No space left on device)\n"},
      {"a closed pipe",
       {"--display=none"},
       on_pipe,
       0,
       "ansiloader: standard output: 2 bytes were not written (Broken pipe)\n"},
      {"a closed pipe after a runtime error",
       {"--display=none", "--heap-limit=0"},
       on_pipe,
       203,
       "ansiloader: standard output: 33 bytes were not written (Broken pipe)\n"},
  };
  for (const OutputCase& c : cases) {
    std::vector<std::string> argv = {ANSILOADER_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ProgramSetup setup;
    c.place(&setup);
    const ProgramRun r = testing_support::RunProgram(argv, setup);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.name << ": " << r.err;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
}

}  // namespace
