// Art whose SAUCE font name and whose file name are terminal sequences that
// set the window title and the clipboard, run in a real terminal (a tmux
// pane that lets programs set its clipboard): the notes and errors on
// standard error and the --sauce printout on standard output reach the
// pane, and the title and the paste buffers stay as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/art/art_bytes.h"
#include "tests/display/process_support.h"
#include "tests/display/tmux_terminal.h"

namespace {

using display_test::ShellQuote;
using display_test::TempDir;
using display_test::TmuxTerminal;

constexpr char kSetTitle[] = "\x1b]0;OWNED\x07";
constexpr char kSetClipboard[] = "\x1b]52;c;aGk=\x07";  // "hi"
constexpr char kDone[] = "ALL RUNS DONE";

TEST(TerminalInjection, FontAndFileNamesLeaveTitleAndClipboardAlone) {
  TempDir dir;
  for (const std::string font : {kSetTitle, kSetClipboard}) {
    art_bytes::SauceFields fields;
    fields.font = font;
    fields.title = font;
    display_test::WriteFile(dir.File(font == kSetTitle ? "title.ans" : "clip.ans"),
                            "hello" + art_bytes::Sauce(fields));
  }
  const std::string plain = "hello" + art_bytes::Sauce({});
  display_test::WriteFile(dir.File(std::string(kSetTitle) + ".ans"), plain);
  display_test::WriteFile(dir.File(std::string(kSetClipboard) + ".ans"), plain);

  // Each run straight to the pane: the show's notes, --sauce, the errors of
  // a file that is not there and of an option value.
  const std::vector<std::vector<std::string>> runs = {
      {"--display=none", "title.ans"},
      {"--display=none", "clip.ans"},
      {"--display=none", std::string(kSetTitle) + ".ans"},
      {"--display=none", std::string(kSetClipboard) + ".ans"},
      {"--sauce=title.ans"},
      {"--sauce=clip.ans"},
      {"--display=none", std::string(kSetTitle) + "gone.ans"},
      {"--display=none", "--credit=" + std::string(kSetClipboard)},
      {"--display=" + std::string(kSetTitle)},
  };
  std::string script =
      "cd " + ShellQuote(dir.path()) + "\nwhile [ ! -e go ]; do sleep 0.02; done\n";
  for (const std::vector<std::string>& args : runs) {
    script += ShellQuote(ANSILOADER_BINARY);
    for (const std::string& a : args) script += " " + ShellQuote(a);
    script += "\n";
  }
  script += std::string("echo '") + kDone + "'\nexec sleep 1000\n";
  display_test::WriteFile(dir.File("runs.sh"), script);

  TmuxTerminal terminal(100, 30, "sh " + ShellQuote(dir.File("runs.sh")));
  // The pane's text with the lines that scrolled off the top.
  const auto pane = [&] { return terminal.Command("capture-pane -p -J -S - -t show"); };
  ASSERT_TRUE(terminal.started()) << "tmux did not start";
  terminal.Command("set-option -s set-clipboard on");
  ASSERT_EQ(terminal.Command("show-options -s -v set-clipboard"), "on\n");
  const std::string title = terminal.Command("display -p -t show '#{pane_title}'");
  const std::string buffers = terminal.Command("list-buffers");
  ASSERT_EQ(buffers, "") << "a fresh server has no paste buffer";

  display_test::WriteFile(dir.File("go"), "");
  // Everything before the line is in the pane once the line is.
  const bool done = display_test::WaitUntil(
      [&] { return pane().find(std::string("\n") + kDone) != std::string::npos; }, 60);
  ASSERT_TRUE(done) << "the runs did not finish:\n" << pane();

  EXPECT_EQ(terminal.Command("display -p -t show '#{pane_title}'"), title);
  EXPECT_EQ(terminal.Command("list-buffers"), "") << terminal.Command("show-buffer");
  // The runs did reach the pane, the sequences shown as text.
  const std::string shown = pane();
  EXPECT_NE(shown.find("SAUCE font \"\u2190]0;OWNED\u2022\" is not available"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("\\x1b]52;c;aGk=\\x07.ans: 80 \u00d7 1 cells"), std::string::npos) << shown;
}

}  // namespace
