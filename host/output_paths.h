// Two outputs of one run that would write the same file.
#ifndef ANSILOADER_HOST_OUTPUT_PATHS_H
#define ANSILOADER_HOST_OUTPUT_PATHS_H

#include <string>

#include "host/options.h"

namespace host {

// A message naming the two options when two outputs (dumps, screenshots,
// the recording) name one file, by whatever path; else "".
std::string SharedOutputIn(const Options& options);

}  // namespace host

#endif
