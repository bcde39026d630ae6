// Writes a text made from the options table to standard output, for the
// build and for pasting into the README:
//   ansiloader_docs synopsis
#include <cstdio>
#include <cstring>
#include <string>

#include "host/option_text.h"

int main(int argc, char** argv) {
  std::string text;
  if (argc == 2 && std::strcmp(argv[1], "synopsis") == 0) {
    text = host::Synopsis(92);
  } else {
    std::fprintf(stderr, "usage: ansiloader_docs synopsis\n");
    return 2;
  }
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    return 1;
  return 0;
}
