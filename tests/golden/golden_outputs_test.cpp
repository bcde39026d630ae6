// The show's observable outputs stay byte for byte what they were: dumps,
// screenshots, recordings, standard output and exit code of ansiloader, and
// LOADER.EXE. Each output's SHA-256 (from coreutils' sha256sum) is compared
// with the value checked in beside this file, in sha256sum's own format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::RunProgram;

// Flags that hold today's behaviour where a default may change later: a
// change of default adds its flag here, once, for every case below.
// Since then: the DOS prompt on the start screen, the final screen held at
// the end of recordings, and 4:3 pictures by default.
const std::vector<std::string> kPinnedDefaults = {"--start-screen=blank", "--hold=0",
                                                  "--square-pixels"};

struct GoldenCase {
  const char* name;
  std::vector<std::string> args;     // output names are relative to a fresh folder
  std::vector<std::string> outputs;  // files, or folders hashed as their files in name order
  const char* stdout_path = "";      // "" captures standard output as a file
};

const GoldenCase kCases[] = {
    {"show",
     {"--display=none", "--key-at=3", "--dump-state=state.bin", "--dump-frames=frames.bin",
      "--screenshot=0:at0.png", "--screenshot=1:at1.png", "--screenshot=2:at2.png",
      "--screenshot=3.6:at3.6.png", "--screenshot=4.5:at4.5.png", "--screenshot=100:end.png"},
     {"state.bin", "frames.bin", "at0.png", "at1.png", "at2.png", "at3.6.png", "at4.5.png",
      "end.png"}},
    // The key typed ahead, as headless runs did by default before they took
    // the recordings' moment.
    {"typed_ahead",
     {"--display=none", "--key-at=0", "--dump-state=state.bin", "--dump-frames=frames.bin"},
     {"state.bin", "frames.bin"}},
    {"console_stdout",
     {"--display=none", "--key-at=2", "--dump-state=state.bin", "--screenshot=100:end.png"},
     {"state.bin", "end.png"},
     "/dev/null"},
    {"aspect",
     {"--display=none", "--key-at=3", "--aspect", "--screenshot=2:at2.png",
      "--screenshot=3.6:at3.6.png"},
     {"at2.png", "at3.6.png"}},
    {"heap_limit",
     {"--display=none", "--heap-limit=7000", "--dump-state=state.bin"},
     {"state.bin"}},
    {"y4m", {"--key-at=3", "--record=show.y4m"}, {"show.y4m"}},
    {"gif", {"--record=show.gif"}, {"show.gif"}},
    {"gif_every_frame_aspect",
     {"--key-at=3", "--gif-delay=1", "--aspect", "--record=show.gif"},
     {"show.gif"}},
    {"png_frames", {"--key-at=2", "--scale=2", "--record=frames/"}, {"frames"}},
};

std::map<std::string, std::string> ReadExpected() {
  std::map<std::string, std::string> expected;
  std::ifstream in(GOLDEN_SHA256);
  std::string hash, key;
  while (in >> hash >> key) expected[key] = hash;
  return expected;
}

// SHA-256 of the files' bytes one after another, from sha256sum.
std::string Sha256Of(const std::vector<std::string>& files) {
  std::vector<std::string> argv = {"/bin/sh", "-c", "cat -- \"$@\" | sha256sum", "sh"};
  argv.insert(argv.end(), files.begin(), files.end());
  const ProgramRun run = RunProgram(argv);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return run.out.substr(0, run.out.find(' '));
}

std::string Sha256OfOutput(const fs::path& path) {
  if (!fs::is_directory(path)) {
    EXPECT_TRUE(fs::is_regular_file(path)) << path << " was not written";
    return Sha256Of({path.string()});
  }
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(path)) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  EXPECT_FALSE(files.empty()) << path << " is empty";
  return Sha256Of(files);
}

class GoldenOutputs : public testing::TestWithParam<GoldenCase> {
 protected:
  // Compares one output's hash; on a mismatch prints the line to check in.
  void ExpectHash(const std::string& key, const std::string& actual) {
    static const std::map<std::string, std::string> expected = ReadExpected();
    const auto it = expected.find(key);
    EXPECT_TRUE(it != expected.end() && it->second == actual)
        << "output differs from the checked-in value; today's line:\n"
        << actual << "  " << key;
  }

  testing_support::TempDir temp_;
  const fs::path dir_ = temp_.path();
};

TEST_P(GoldenOutputs, ByteIdentical) {
  const GoldenCase& c = GetParam();
  std::vector<std::string> argv = {ANSILOADER_BINARY};
  for (const std::string& a : c.args) {
    // Output names after '=' (or after "SECONDS:" for screenshots) go into the folder.
    const size_t eq = a.find('=');
    const bool is_output = a.rfind("--dump-", 0) == 0 || a.rfind("--record=", 0) == 0 ||
                           a.rfind("--screenshot=", 0) == 0;
    if (!is_output) {
      argv.push_back(a);
      continue;
    }
    const size_t name_at = a.rfind("--screenshot=", 0) == 0 ? a.find(':') + 1 : eq + 1;
    argv.push_back(a.substr(0, name_at) + (dir_ / a.substr(name_at)).string() +
                   (a.back() == '/' ? "/" : ""));
  }
  // Each pinned flag where it applies: --hold only with a recording, and
  // --square-pixels not with --aspect (both are refused otherwise; there
  // they never changed an output).
  const auto given = [&](const char* prefix) {
    for (const std::string& a : c.args)
      if (a.rfind(prefix, 0) == 0) return true;
    return false;
  };
  std::vector<std::string> pinned;
  for (const std::string& flag : kPinnedDefaults) {
    if (flag == "--hold=0" && !given("--record=")) continue;
    if (flag == "--square-pixels" && given("--aspect")) continue;
    pinned.push_back(flag);
  }
  argv.insert(argv.begin() + 1, pinned.begin(), pinned.end());
  testing_support::ProgramSetup setup;
  setup.stdout_path = c.stdout_path;
  const ProgramRun run = RunProgram(argv, setup);
  ASSERT_TRUE(run.err.empty()) << run.err;

  const std::string prefix = std::string(c.name) + "/";
  // The exit code on a line of its own, then standard output's bytes. The
  // place in "Runtime error NNN at SSSS:OOOO." is where the call sits in
  // this executable, which any change of code moves; it is kept out (the
  // DOS tests check the place in LOADER.EXE).
  std::string out = run.out;
  if (out.rfind("Runtime error ", 0) == 0 && out.size() >= 30) out.replace(21, 9, "SSSS:OOOO");
  const fs::path ending = dir_ / "exit-and-stdout";
  std::ofstream(ending, std::ios::binary) << "exit " << run.exit_code << "\n" << out;
  ExpectHash(prefix + "exit-and-stdout", Sha256Of({ending.string()}));
  for (const std::string& name : c.outputs) ExpectHash(prefix + name, Sha256OfOutput(dir_ / name));
}

INSTANTIATE_TEST_SUITE_P(Show, GoldenOutputs, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GoldenCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(GoldenDosProgram, LoaderExeByteIdentical) {
  ASSERT_STRNE(LOADER_EXE, "") << "LOADER.EXE is not built (no -m16 compiler found)";
  const std::string actual = Sha256Of({LOADER_EXE});
  const auto expected = ReadExpected();
  const auto it = expected.find("LOADER.EXE");
  EXPECT_TRUE(it != expected.end() && it->second == actual)
      << "LOADER.EXE differs from the checked-in value; today's line:\n"
      << actual << "  LOADER.EXE";
}

}  // namespace
