// The files a run reads and writes, by the options that name them, and the
// check that no output writes over another output or over a file the run
// reads.
#ifndef ANSILOADER_HOST_OUTPUT_PATHS_H
#define ANSILOADER_HOST_OUTPUT_PATHS_H

#include <string>
#include <vector>

#include "host/options.h"

namespace host {

struct NamedFile {
  std::string label;  // for messages: "--record=show.gif", "FILE art.ans"
  std::string path;
};

// Every file the run reads: the art (FILE), --sauce, --sauce-json.
std::vector<NamedFile> InputsOf(const Options& options);
// Every file the run writes: the dumps, the screenshots, the recording and
// --make-exe. An option that adds an output adds it here, and so has it
// checked with the others.
std::vector<NamedFile> OutputsOf(const Options& options);

// A message naming the two when two outputs, or an output and an input,
// name one file, by whatever path (hard and symbolic links included, and a
// file that does not exist yet by its folder and name); else "".
std::string SharedOutputIn(const Options& options);

}  // namespace host

#endif
