// The program as `cmake --install` puts it under a prefix, met through the
// tools that look there: man, bash, fish and zsh, shared-mime-info and the
// desktop's application index (gio).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ProgramRun;
using testing_support::ProgramSetup;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WriteFile;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The option a line begins with, after its indent: "--display" of
// "  --display=MODE  Where ..." and of "       --display=MODE", "--help" of
// "  -h, --help"; "" for other lines.
std::string TermAt(const std::string& line) {
  const size_t start = line.find_first_not_of(' ');
  if (start == 0 || start == std::string::npos) return "";
  std::string term = line.substr(start, line.find(' ', start) - start);
  if (term == "-h,") term = line.substr(start + 4, line.find(' ', start + 4) - start - 4);
  term = term.substr(0, term.find('='));
  return term.rfind("--", 0) == 0 ? term : "";
}

// The options --help explains ("--display", "--help").
std::set<std::string> HelpOptions(const std::string& program) {
  const ProgramRun help = RunProgram({program, "--help"});
  std::set<std::string> names;
  for (const std::string& line : Lines(help.out))
    if (line.rfind("   ", 0) != 0 && !TermAt(line).empty()) names.insert(TermAt(line));
  return names;
}

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new TempDir;
    home_ = new TempDir;
    const ProgramRun install =
        RunProgram({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", prefix_->path()});
    ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
  }
  static void TearDownTestSuite() {
    delete prefix_;
    delete home_;
    prefix_ = home_ = nullptr;
  }
  static std::string Prefixed(const std::string& path) { return prefix_->path() + "/" + path; }
  // A shell command in `dir` with the prefix's bin on PATH and its share
  // first among the desktop's data folders.
  static ProgramRun Shell(const std::string& shell, const std::string& command,
                          const std::string& dir) {
    ProgramSetup setup;
    setup.environment = {"PATH=" + Prefixed("bin") + ":/usr/bin:/bin",
                         "XDG_DATA_HOME=" + Prefixed("share"), "XDG_DATA_DIRS=/usr/share",
                         "LC_ALL=C.UTF-8", "HOME=" + home_->path()};
    const std::string where = dir;
    setup.in_child = [where] {
      if (chdir(where.c_str()) != 0) _exit(126);
    };
    return RunProgram({shell, "-c", command}, setup);
  }

  static TempDir* prefix_;
  static TempDir* home_;  // for what the shells keep there
};
TempDir* Installed::prefix_ = nullptr;
TempDir* Installed::home_ = nullptr;

TEST_F(Installed, TheProgramRunsFromThePrefixWithItsOwnRecord) {
  for (const char* path :
       {"bin/ansiloader", "share/man/man1/ansiloader.1",
        "share/bash-completion/completions/ansiloader", "share/zsh/vendor-completions/_ansiloader",
        "share/fish/vendor_completions.d/ansiloader.fish", "share/mime/packages/ansiloader.xml",
        "share/applications/ansiloader.desktop", "share/doc/ansiloader/README.md",
        "share/doc/ansiloader/docs/art-formats.md"})
    EXPECT_TRUE(testing_support::FileExists(Prefixed(path))) << path;
  const ProgramRun version = RunProgram({Prefixed("bin/ansiloader"), "--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out.rfind("ansiloader ", 0), 0u) << version.out;
  // The SAUCE record after the program's image is installed with it.
  const ProgramRun sauce =
      RunProgram({Prefixed("bin/ansiloader"), "--sauce=" + Prefixed("bin/ansiloader")});
  EXPECT_EQ(sauce.exit_code, 0) << sauce.err;
  EXPECT_EQ(sauce.out,
            RunProgram({ANSILOADER_BINARY, "--sauce=" + std::string(ANSILOADER_BINARY)}).out);
}

// man finds the page under the prefix, groff has nothing to warn about, and
// every option of --help is on it as one types it (an ASCII hyphen-minus).
TEST_F(Installed, TheManPageHasEveryOptionOfHelp) {
  const ProgramRun where =
      Shell("/bin/bash", "MANPATH=\"$XDG_DATA_HOME/man\" man -w ansiloader", home_->path());
  EXPECT_EQ(where.exit_code, 0) << where.err;
  EXPECT_EQ(where.out, Prefixed("share/man/man1/ansiloader.1") + "\n");
  const ProgramRun warnings =
      RunProgram({"groff", "-man", "-ww", "-z", "-Tutf8", Prefixed("share/man/man1/ansiloader.1")});
  EXPECT_EQ(warnings.exit_code, 0);
  EXPECT_EQ(warnings.err, "");
  const ProgramRun page =
      Shell("/bin/bash", "MANWIDTH=80 man -P cat -l \"$XDG_DATA_HOME/man/man1/ansiloader.1\"",
            home_->path());
  ASSERT_EQ(page.exit_code, 0) << page.err;
  const std::set<std::string> options = HelpOptions(Prefixed("bin/ansiloader"));
  ASSERT_GT(options.size(), 20u);
  // Each as a term of its own: a line of the page that holds it alone
  // ("--display=MODE", "--fullscreen", "-h, --help").
  std::set<std::string> terms;
  for (const std::string& line : Lines(page.out)) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    const std::string rest = line.substr(start);
    const size_t words = rest.rfind("-h, ", 0) == 0 ? 4 : 0;
    if (rest.find(' ', words) == std::string::npos && !TermAt(line).empty())
      terms.insert(TermAt(line));
  }
  for (const std::string& option : options) EXPECT_EQ(terms.count(option), 1u) << option;
}

// Completion as each shell runs it: option names, the choices of a value,
// art files and folders for FILE, any file for an output.
TEST_F(Installed, ShellsCompleteOptionsValuesAndArtFiles) {
  TempDir dir;
  for (const char* name : {"piece.ans", "LOGO.XB", "notes.nfo", "photo.png"})
    WriteFile(dir.File(name), "x");
  ASSERT_EQ(mkdir(dir.File("pack").c_str(), 0755), 0);
  // bash: the words as bash splits them (at '='), the function the script
  // registers with `complete`, its replies sorted.
  const std::string bash =
      "source \"$XDG_DATA_HOME/bash-completion/completions/ansiloader\"\n"
      "complete -p ansiloader\n"
      "t() { COMP_WORDS=(ansiloader \"$@\"); COMP_CWORD=$(($#)); COMPREPLY=()\n"
      "  $(complete -p ansiloader | sed 's/.*-F \\([^ ]*\\) .*/\\1/') ansiloader\n"
      "  printf '%s\\n' \"${COMPREPLY[@]}\" | sort | tr '\\n' ' '; echo; }\n"
      "t --disp; t --display = w; t --colors 2; t --format=; t ''; t --sauce = ''; "
      "t --record = p\n";
  const ProgramRun b = Shell("/bin/bash", bash, dir.path());
  EXPECT_EQ(b.exit_code, 0) << b.err;
  EXPECT_EQ(Lines(b.out), (std::vector<std::string>{
                              "complete -F _ansiloader ansiloader",
                              "--display= ",
                              "window ",
                              "256 ",
                              "adf ans bin idf pcb tnd txt xb ",
                              "LOGO.XB notes.nfo pack piece.ans ",
                              "LOGO.XB notes.nfo pack piece.ans ",
                              "pack photo.png piece.ans ",
                          }))
      << b.err;

  const ProgramRun fish =
      Shell("/usr/bin/fish",
            "source $XDG_DATA_HOME/fish/vendor_completions.d/ansiloader.fish\n"
            "for line in 'ansiloader --disp' 'ansiloader --display=t' 'ansiloader ' "
            "'ansiloader --sauce '\n"
            "  complete -C $line | string replace -r '\\t.*' '' | sort | string join ' '\n"
            "end",
            dir.path());
  EXPECT_EQ(fish.exit_code, 0) << fish.err;
  EXPECT_EQ(Lines(fish.out), (std::vector<std::string>{
                                 "--display",
                                 "--display=terminal",
                                 "LOGO.XB notes.nfo pack/ piece.ans",
                                 "LOGO.XB notes.nfo pack/ piece.ans",
                             }))
      << fish.err;

  // zsh: its completion system in a pseudo-terminal (zsh_complete.zsh),
  // the matches sorted and made unique (the empty line the terminal echoes
  // left out).
  std::string zsh_lines;
  for (const char* line : {"ansiloader --disp", "ansiloader --display=t", "ansiloader --format=x",
                           "ansiloader ", "ansiloader --sauce="}) {
    zsh_lines += std::string("timeout 60 zsh -f ") + ZSH_COMPLETE +
                 " \"$XDG_DATA_HOME/zsh/vendor-completions\" '" + line +
                 "' | grep -v '^$' | sort -u | tr '\\n' ' '; echo\n";
  }
  const ProgramRun zsh = Shell("/bin/bash", zsh_lines, dir.path());
  EXPECT_EQ(zsh.exit_code, 0) << zsh.err;
  EXPECT_EQ(Lines(zsh.out), (std::vector<std::string>{
                                "--display ",
                                "terminal ",
                                "xb ",
                                "LOGO.XB notes.nfo pack piece.ans ",
                                "LOGO.XB notes.nfo pack piece.ans ",
                            }))
      << zsh.err;
}

// Files by name and, where the format has a signature, by content, as the
// desktop's shared-mime-info database (built from the installed package
// file) names them; and the desktop entry, valid, opening each type.
TEST_F(Installed, ArtFilesHaveTypesThatTheProgramOpens) {
  TempDir dir;
  const std::string adf_start = std::string("\x01", 1) + std::string(192, '\x2a');
  struct Case {
    const char* name;
    std::string bytes;
    const char* type;
  };
  const Case cases[] = {
      {"a.ans", "\x1b[1;31mhi\r\n", "text/x-ansi"},
      {"a.asc", "hi\r\n", "text/x-ansi"},
      {"file_id.diz", "hi\r\n", "text/x-ansi"},
      {"a.nfo", "hi\r\n", "text/x-nfo"},
      {"a.pcb", "@X1Fhi\r\n", "text/x-pcboard"},
      {"a.bin", std::string("h\x07i\x07", 4), "image/x-binarytext"},
      {"a.xb", std::string("XBIN\x1a\x50\x00\x19\x00\x10\x00", 11), "image/x-xbin"},
      {"a.adf", adf_start + std::string(4096 + 160, '\0'), "image/x-artworx"},
      {"disk.adf", std::string("DOS\0", 4) + std::string(1020, '\0'),
       "application/x-amiga-disk-format"},
      {"a.idf",
       std::string("\x04"
                   "1.4",
                   4) +
           std::string(8, '\0'),
       "image/x-icedraw"},
      {"a.tnd", std::string("\x18TUNDRA24", 9) + std::string(8, '\0'), "image/x-tundradraw"},
      // No name to go by: the signature.
      {"xbin-art", std::string("XBIN\x1a\x50\x00\x19\x00\x10\x00", 11), "image/x-xbin"},
      {"icedraw-art",
       std::string("\x04"
                   "1.3",
                   4) +
           std::string(8, '\0'),
       "image/x-icedraw"},
      {"tundra-art", std::string("\x18TUNDRA24", 9) + std::string(8, '\0'), "image/x-tundradraw"},
  };
  std::string command =
      "update-mime-database \"$XDG_DATA_HOME/mime\" 2>/dev/null || exit 1\n"
      "update-desktop-database \"$XDG_DATA_HOME/applications\" || exit 1\n"
      "desktop-file-validate \"$XDG_DATA_HOME/applications/ansiloader.desktop\" || exit 1\n";
  for (const Case& c : cases) {
    WriteFile(dir.File(c.name), c.bytes);
    command += std::string("gio info -a standard::content-type ") + c.name +
               " | sed -n 's/.*content-type: //p'\n";
  }
  const ProgramRun types = Shell("/bin/bash", command, dir.path());
  ASSERT_EQ(types.exit_code, 0) << types.out << types.err;
  const std::vector<std::string> lines = Lines(types.out);
  ASSERT_EQ(lines.size(), std::size(cases)) << types.out << types.err;
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cases[i].type) << cases[i].name;

  std::set<std::string> art_types;
  for (const Case& c : cases)
    if (std::string(c.type) != "application/x-amiga-disk-format") art_types.insert(c.type);
  for (const std::string& type : art_types) {
    const ProgramRun app = Shell("/bin/bash", "gio mime " + type, dir.path());
    EXPECT_NE(app.out.find("Default application for \xe2\x80\x9c" + type +
                           "\xe2\x80\x9d: ansiloader.desktop"),
              std::string::npos)
        << type << ": " << app.out;
  }
}

}  // namespace
