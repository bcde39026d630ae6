// The program as run, given text from outside with terminal controls in it
// (SAUCE fields, comments and font names, file names, option values): what
// reaches standard error, standard output and the JSON form is valid UTF-8
// without a control character but the line end, and says what it quotes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/art/art_bytes.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/text/clean_text.h"

namespace {

using testing_support::ProgramRun;
using testing_support::ProgramSetup;
using testing_support::TempDir;

// A record whose every text field holds controls: CP437 bytes, shown as the
// glyphs the VGA draws for them.
art_bytes::Bytes CraftedRecord() {
  art_bytes::SauceFields fields;
  fields.title =
      "a\x1b]0;X\x07"
      "b";
  fields.author = "\x7f\x9b\x1b[2J";
  fields.group = "\x9d\x07";
  fields.comments = {"c\x1b]52;c;aGk=\x07", std::string("x\0\x8d", 3)};
  fields.font = "\x1b]0;PWNED\x07";
  return art_bytes::Sauce(fields);
}

// The files, in a folder the program runs in, so the names are as given.
class OutsideText : public testing::Test {
 protected:
  void SetUp() override {
    const std::string art = "hello" + art_bytes::Sauce({});
    testing_support::WriteFile(dir_.File("fields.ans"), "hello" + CraftedRecord());
    for (const char* name : {"n\x1b]0;X\x07.ans",
                             "c\xc2\x9b"
                             "2J.ans",
                             "bad\xff.ans"})
      testing_support::WriteFile(dir_.File(name), art);
    testing_support::WriteFile(dir_.File("e\x1b[2J.ans"), "");
    testing_support::WriteFile(dir_.File("plain\x07.txt"), std::string(200, 'x'));
  }

  ProgramRun Run(std::vector<std::string> args) const {
    args.insert(args.begin(), ANSILOADER_BINARY);
    ProgramSetup setup;
    const std::string where = dir_.path();
    setup.in_child = [where] { (void)!chdir(where.c_str()); };
    return testing_support::RunProgram(args, setup);
  }

  // Standard output as a JSON document, read by Python's own parser (UTF-8
  // strictly): the values of `keys`, written back in ASCII.
  std::string JsonValues(const std::string& json, const std::vector<std::string>& keys) const {
    const std::string path = dir_.File("out.json");
    testing_support::WriteFile(path, json);
    std::vector<std::string> argv = {
        "python3", "-c",
        "import json, sys\n"
        "d = json.loads(open(sys.argv[1], 'rb').read().decode('utf-8'))\n"
        "print(json.dumps([d.get(k) for k in sys.argv[2:]], ensure_ascii=True))\n",
        path};
    argv.insert(argv.end(), keys.begin(), keys.end());
    const ProgramRun parsed = testing_support::RunProgram(argv);
    EXPECT_EQ(parsed.exit_code, 0) << "not JSON: " << parsed.err;
    return parsed.out;
  }

  TempDir dir_;
};

// Standard output without the CR LF the show ends it with.
std::string WithoutShowLineEnd(std::string out) {
  if (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0) out.resize(out.size() - 2);
  return out;
}

TEST_F(OutsideText, ReachesStandardErrorAndOutputOnlyAsPrintableText) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exit_code;
    std::string err_has;  // "" for an empty standard error
    std::string out_has;
  };
  const std::string a39(39, 'a');
  const Case cases[] = {
      // SAUCE fields, comments, the font name (TInfoS).
      {"--sauce: every text field",
       {"--sauce=fields.ans"},
       0,
       "",
       "Title:          a\u2190]0;X\u2022b\n"
       "Author:         \u2302\u00a2\u2190[2J\n"
       "Group:          \u00a5\u2022\n"},
      {"--sauce: font name and comments",
       {"--sauce=fields.ans"},
       0,
       "",
       "Font:           \u2190]0;PWNED\u2022\n"
       "Comments:       2 lines\n"
       "  c\u2190]52;c;aGk=\u2022\n"
       "  x \u00ec\n"},
      {"the show's note on the font name",
       {"--display=none", "fields.ans"},
       0,
       "fields.ans: the SAUCE font \"\u2190]0;PWNED\u2022\" is not available",
       ""},
      // File names.
      {"the show's note on a name with a title sequence",
       {"--display=none", "n\x1b]0;X\x07.ans"},
       0,
       "n\\x1b]0;X\\x07.ans: 80 \u00d7 1 cells",
       ""},
      {"a name with a C1 control",
       {"--display=none",
        "c\xc2\x9b"
        "2J.ans"},
       0,
       "c\\xc2\\x9b2J.ans: 80 \u00d7 1 cells",
       ""},
      {"a name that is not UTF-8", {"--display=none", "bad\xff.ans"}, 0, "bad\\xff.ans: 80", ""},
      {"a reader's error",
       {"--display=none", "e\x1b[2J.ans"},
       2,
       "ansiloader: e\\x1b[2J.ans: ",
       ""},
      {"a file that is not there",
       {"--display=none", "gone\x1b]0;X\x07.ans"},
       2,
       "cannot read gone\\x1b]0;X\\x07.ans",
       ""},
      {"the view's error",
       {"--display=none", "--rows=5", "n\x1b]0;X\x07.ans"},
       2,
       "--rows=5: n\\x1b]0;X\\x07.ans has 1 rows",
       ""},
      {"--sauce of a file that is not there",
       {"--sauce=gone\x1b]0;X\x07"},
       2,
       "cannot read gone\\x1b]0;X\\x07",
       ""},
      {"--sauce of a file without a record",
       {"--sauce=plain\x07.txt"},
       2,
       "ansiloader: plain\\x07.txt has no SAUCE record",
       ""},
      {"--sauce of a name with controls",
       {"--sauce=n\x1b]0;X\x07.ans"},
       0,
       "",
       "Title:          Tea"},
      {"an output in a folder that is not there",
       {"--display=none", "--dump-state=no/\x1b]0;X\x07/f"},
       2,
       "'no/\\x1b]0;X\\x07/f'",
       ""},
      {"two outputs on one file",
       {"--display=none", "--dump-state=s\x1b", "--dump-frames=s\x1b"},
       2,
       "--dump-state=s\\x1b and --dump-frames=s\\x1b name the same file",
       ""},
      // Option values.
      {"--title",
       {"--make-exe=x.exe",
        "--title=a\x1b]0;X\x07"
        "b"},
       2,
       "ansiloader: --title: U+001B ('\\x1b') has no character in code page 437",
       ""},
      {"--credit with a C1 control",
       {"--display=none", "--credit=\xc2\x9b"},
       2,
       "ansiloader: --credit: U+009B ('\\xc2\\x9b') has no character in code page 437",
       ""},
      {"a word the parser refuses",
       {"--display=\x1b]0;X\x07"},
       2,
       "--display: \\x1b]0;X\\x07 not in {auto,window,terminal,none}",
       ""},
      {"an argument the parser does not expect",
       {"--display=none", "fields.ans", "\x1b]52;c;aGk=\x07"},
       2,
       "not expected: \\x1b]52;c;aGk=\\x07",
       ""},
      {"a number", {"--key-at=\x1b[2J"}, 2, "ansiloader: --key-at: '\\x1b[2J' is not a number", ""},
      {"a long number cut short inside a character",
       {"--key-at=" + a39 + "\u00e9\u00e9"},
       2,
       "ansiloader: --key-at: '" + a39 + "...' is not a number",
       ""},
      {"--format",
       {"--display=none", "--format=\x1b[2J", "fields.ans"},
       2,
       "ansiloader: --format: '\\x1b[2J' is none of",
       ""},
      {"--screenshot",
       {"--display=none", "--screenshot=\x1b:x.png"},
       2,
       "ansiloader: --screenshot: '\\x1b' is not a number",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun run = Run(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_EQ(text_test::FirstProblem(run.err), "") << run.err;
    EXPECT_EQ(text_test::FirstProblem(WithoutShowLineEnd(run.out)), "") << run.out;
    if (c.err_has.empty())
      EXPECT_EQ(run.err, "");
    else
      EXPECT_NE(run.err.find(c.err_has), std::string::npos) << run.err;
    EXPECT_NE(run.out.find(c.out_has), std::string::npos) << run.out;
  }
}

TEST_F(OutsideText, JsonFormParsesBackToTheFieldsAndNames) {
  struct Case {
    std::string file;
    std::vector<std::string> keys;
    std::string values;  // as Python writes them back, in ASCII
  };
  const Case cases[] = {
      {"fields.ans",
       {"title", "author", "group", "font", "comments"},
       R"(["a\u2190]0;X\u2022b", "\u2302\u00a2\u2190[2J", "\u00a5\u2022", )"
       R"("\u2190]0;PWNED\u2022", ["c\u2190]52;c;aGk=\u2022", "x \u00ec"]])"},
      // Not UTF-8: U+FFFD in the name, its bytes in hex beside it.
      {"bad\xff.ans", {"file", "file_bytes"}, R"(["bad\ufffd.ans", "626164FF2E616E73"])"},
      // UTF-8 with controls: the name itself, escaped the JSON way.
      {"n\x1b]0;X\x07.ans", {"file", "file_bytes"}, R"(["n\u001b]0;X\u0007.ans", null])"},
      {"c\xc2\x9b"
       "2J.ans",
       {"file", "file_bytes"},
       R"(["c\u009b2J.ans", null])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    const ProgramRun run = Run({"--sauce-json=" + c.file});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(text_test::FirstProblem(run.out), "") << run.out;
    EXPECT_EQ(JsonValues(run.out, c.keys), c.values + "\n");
  }
}

}  // namespace
