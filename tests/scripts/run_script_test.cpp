// run.sh's one line of progress: the real script copied into a tree of its
// own, where stand-ins take the place of cmake (it notes its calls, makes
// the target asked for, or fails), the set-up and the programs run.sh
// starts, so no real build is redone. The line must be on stderr before the
// build starts, be the only thing there, name the target and the log, and
// fit an 80-column terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WriteFile;

// Stands in for cmake. Configuring does nothing; building copies what
// run.sh has written to stderr so far (to see what the user sees while the
// build runs) and makes the target: a program that prints its name and
// arguments. CMAKE_FAILS=1 makes the first call fail with a log line.
constexpr char kCmake[] = R"(#!/bin/sh
printf '%s\n' "$*" >> "$TREE/cmake_calls"
if [ "${CMAKE_FAILS:-}" = 1 ]; then echo "cmake: the build went wrong here"; exit 1; fi
[ "$1" = --build ] || exit 0
[ -f "$TREE/stderr_while_building" ] || cp "$TREE/err" "$TREE/stderr_while_building"
while [ $# -gt 0 ]; do
  if [ "$1" = --target ]; then
    printf '#!/bin/sh\necho "%s $*"\n' "$2" > "build/$2"
    chmod +x "build/$2"
  fi
  shift
done
)";

// A program that prints its name and arguments.
std::string Echoing(const std::string& name) { return "#!/bin/sh\necho \"" + name + " $*\"\n"; }

struct RunCase {
  const char* name;
  std::vector<std::string> arguments;
  bool build_fails;
  const char* target;  // named in the progress line
  int exit_code;
  const char* out;  // what the program run.sh starts prints
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class RunScript : public testing::TestWithParam<RunCase> {};

TEST_P(RunScript, PrintsOneProgressLineBeforeTheBuild) {
  const RunCase& c = GetParam();
  TempDir tree;
  const std::string run_sh = ReadFile(RUN_SH);
  ASSERT_FALSE(run_sh.empty()) << RUN_SH;
  WriteFile(tree.File("run.sh"), run_sh, true);
  for (const char* dir : {"bin", "scripts", "dos"})
    ASSERT_TRUE(std::filesystem::create_directory(tree.File(dir)));
  WriteFile(tree.File("bin/cmake"), kCmake, true);
  WriteFile(tree.File("bin/node"), Echoing("node"), true);
  // The set-up with everything installed says nothing.
  WriteFile(tree.File("scripts/setup.sh"), "#!/bin/sh\nexit 0\n", true);
  WriteFile(tree.File("scripts/build_web.sh"), "#!/bin/sh\nmkdir -p \"$1\"\n", true);
  WriteFile(tree.File("dos/run_dosbox.sh"), Echoing("run_dosbox.sh"), true);

  std::vector<std::string> argv = {"sh", "-c", "exec \"$0\" \"$@\" 2> \"$TREE/err\"",
                                   tree.File("run.sh")};
  argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
  testing_support::ProgramSetup setup;
  setup.environment = {"TREE=" + tree.path(),
                       "PATH=" + tree.File("bin") + ":" + std::getenv("PATH"),
                       c.build_fails ? "CMAKE_FAILS=1" : "CMAKE_FAILS"};
  const testing_support::ProgramRun run = RunProgram(argv, setup);
  const std::string err = ReadFile(tree.File("err"));
  EXPECT_EQ(run.exit_code, c.exit_code) << err;
  EXPECT_EQ(run.out, c.out);

  // The line, and only it, before the build ran.
  const std::string line = std::string("run.sh: building ") + c.target +
                           " (a minute the first time; log: build/build.log)\n";
  if (!c.build_fails) {
    EXPECT_EQ(ReadFile(tree.File("stderr_while_building")), line) << "what the build showed";
  }
  ASSERT_NE(err.find('\n'), std::string::npos) << "no line on stderr: " << err;
  const std::string first = err.substr(0, err.find('\n') + 1);
  const bool plain =
      std::all_of(first.begin(), first.end() - 1, [](char ch) { return ch >= ' ' && ch <= '~'; });
  EXPECT_TRUE(plain && first.size() >= 2 && first.size() <= 81 && first.back() == '\n')
      << "not one line of plain text that fits 80 columns: " << first;
  ASSERT_EQ(first, line);
  EXPECT_TRUE(FileExists(tree.File("build/build.log")));
  if (c.build_fails) {
    // Then the log and where it is kept.
    EXPECT_EQ(err.substr(line.size()),
              "cmake: the build went wrong here\n"
              "run.sh: the build failed (log: build/build.log)\n");
  } else {
    EXPECT_EQ(err, line) << "only the one line";
    EXPECT_EQ(ReadFile(tree.File("build/build.log")), "");  // the stand-in's quiet build
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RunScript,
    testing::Values(RunCase{"TheShow",
                            {"--display=terminal"},
                            false,
                            "ansiloader",
                            0,
                            "ansiloader --display=terminal\n"},
                    RunCase{"TheDosProgram",
                            {"--dos"},
                            false,
                            "loader_exe",
                            0,
                            "run_dosbox.sh build/dos/LOADER.EXE\n"},
                    RunCase{"TheWebPage",
                            {"--web"},
                            false,
                            "the web page",
                            0,
                            "node scripts/serve_web.js build/web\n"},
                    RunCase{"AFailedBuild", {"--version"}, true, "ansiloader", 1, ""}),
    [](const testing::TestParamInfo<RunCase>& param) { return std::string(param.param.name); });

}  // namespace
