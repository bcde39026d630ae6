// The texts a user reads about the options: --help as the program prints
// it, and the README's synopsis, which must not drift from the options the
// program has.
#include "host/option_text.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ProgramRun;

// The fenced block after "## Using ansiloader".
std::string ReadmeSynopsis() {
  const std::string readme = testing_support::ReadFile(README_MD);
  const size_t section = readme.find("\n## Using ansiloader\n");
  if (section == std::string::npos) return "";
  const size_t open = readme.find("```\n", section);
  const size_t close = readme.find("```\n", open + 4);
  if (open == std::string::npos || close == std::string::npos) return "";
  return readme.substr(open + 4, close - open - 4);
}

// The options a synopsis names: "--display" of "[--display=auto|...]".
std::vector<std::string> NamesIn(const std::string& synopsis) {
  std::vector<std::string> names;
  for (size_t at = synopsis.find('['); at != std::string::npos; at = synopsis.find('[', at + 1)) {
    const size_t end = synopsis.find_first_of("=]", at);
    if (end == std::string::npos) break;
    names.push_back(synopsis.substr(at + 1, end - at - 1));
  }
  return names;
}

// The option an entry of --help begins with ("  --key-at=SECONDS  The ...",
// "  -h, --help"), or "" for a line that begins none.
std::string EntryName(const std::string& line) {
  if (line.rfind("  ", 0) != 0 || line.size() < 3 || line[2] == ' ') return "";
  std::string term = line.substr(2, line.find(' ', 2) - 2);
  if (term == "-h,") term = line.substr(6, line.find(' ', 6) - 6);
  term = term.substr(0, term.find('='));
  return term.rfind("--", 0) == 0 || term == "FILE" ? term : "";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(OptionTexts, TheReadmeSynopsisIsTheProgramsOwn) {
  EXPECT_EQ(ReadmeSynopsis(), host::Synopsis(92))
      << "README.md's synopsis differs from the options table: paste the expected one there";
}

// Each option once, headed by its name and value name (never the value
// name twice, never the parser's notes), in 80 columns; and the options the
// README names are the ones --help explains.
TEST(OptionTexts, HelpExplainsEachOptionOnce) {
  const ProgramRun help = testing_support::RunProgram({ANSILOADER_BINARY, "--help"});
  ASSERT_EQ(help.exit_code, 0) << help.err;
  std::map<std::string, int> entries;
  for (const std::string& line : Lines(help.out)) {
    EXPECT_LE(line.size(), 79u) << line;
    EXPECT_EQ(line.find("Needs"), std::string::npos) << line;
    EXPECT_EQ(line.find("FILE FILE"), std::string::npos) << line;
    if (const std::string name = EntryName(line); !name.empty()) ++entries[name];
  }
  std::vector<std::string> expected = NamesIn(ReadmeSynopsis());
  ASSERT_GT(expected.size(), 20u);
  std::map<std::string, int> wanted;
  for (const std::string& name : expected) wanted[name] = 1;
  EXPECT_EQ(entries, wanted);
}

}  // namespace
