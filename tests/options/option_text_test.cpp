// The texts a user reads about the options: --help as the program prints
// it, and the README's synopsis and table of ranges, which must not drift
// from the options the program has.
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

// "0 to 3600" at `at` in `text`: the two numbers with " to " between.
std::string RangeAt(const std::string& text, size_t at) {
  const size_t to = text.find(" to ", at);
  if (to == std::string::npos) return "";
  std::string last = text.substr(to + 4, text.find_first_not_of("0123456789.", to + 4) - to - 4);
  if (!last.empty() && last.back() == '.') last.pop_back();  // the sentence's end
  return text.substr(at, to - at) + " to " + last;
}

// The README's table of numeric ranges and the ranges --help states agree,
// option for option: every number the program takes is in the README.
TEST(OptionTexts, TheReadmeStatesTheRangesHelpStates) {
  const ProgramRun help = testing_support::RunProgram({ANSILOADER_BINARY, "--help"});
  std::map<std::string, std::string> helps;
  std::string option, entry;
  const auto take = [&] {
    const size_t range = entry.find("Range");
    if (!option.empty() && range != std::string::npos)
      helps[option] = RangeAt(entry, entry.find(": ", range) + 2);
  };
  for (const std::string& line : Lines(help.out)) {
    if (const std::string name = EntryName(line); !name.empty()) {
      take();
      option = name;
      entry.clear();
    }
    entry += " " + line.substr(std::min(line.size(), line.find_first_not_of(' ')));
  }
  take();
  ASSERT_GT(helps.size(), 5u);

  std::map<std::string, std::string> readme;
  const std::string text = testing_support::ReadFile(README_MD);
  const size_t table = text.find("| option | range |");
  ASSERT_NE(table, std::string::npos);
  std::istringstream rows(text.substr(table));
  std::string row;
  std::getline(rows, row);
  std::getline(rows, row);
  while (std::getline(rows, row) && row.find('|') != std::string::npos) {
    const size_t cell = row.rfind("| ", row.size() - 3);
    const std::string range = RangeAt(row, cell + 2);
    for (size_t at = row.find("`--"); at < cell; at = row.find("`--", at + 1))
      readme[row.substr(at + 1, row.find_first_of("=`", at + 1) - at - 1)] = range;
  }
  EXPECT_EQ(readme, helps);
}

}  // namespace
