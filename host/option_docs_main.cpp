// Writes a text made from the options table and the readers' formats, for
// the build (the man page, completions, desktop files) and for pasting into
// the README (the synopsis):
//   ansiloader_docs synopsis|man|bash|zsh|fish|mime|desktop [OUT]
// OUT is written whole or not at all; without it, standard output.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/desktop_files.h"
#include "host/option_text.h"

namespace {

std::string Text(const std::string& kind) {
  if (kind == "synopsis") return host::Synopsis(92);
  if (kind == "man") return host::ManPage(ANSILOADER_VERSION);
  if (kind == "bash") return host::BashCompletion();
  if (kind == "zsh") return host::ZshCompletion();
  if (kind == "fish") return host::FishCompletion();
  if (kind == "mime") return host::MimeInfo();
  if (kind == "desktop") return host::DesktopEntry();
  return "";
}

bool Write(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string text = argc >= 2 && argc <= 3 ? Text(argv[1]) : "";
  if (text.empty()) {
    std::fprintf(stderr, "usage: ansiloader_docs synopsis|man|bash|zsh|fish|mime|desktop [OUT]\n");
    return 2;
  }
  if (argc == 2) return Write(stdout, text) ? 0 : 1;
  const std::string out = argv[2], staged = out + ".part";
  std::FILE* file = std::fopen(staged.c_str(), "wb");
  if (file == nullptr) return 1;
  const bool written = Write(file, text);
  if (std::fclose(file) != 0 || !written || std::rename(staged.c_str(), out.c_str()) != 0) {
    std::remove(staged.c_str());
    std::perror(out.c_str());
    return 1;
  }
  return 0;
}
