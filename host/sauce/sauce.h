// SAUCE metadata records: reading, writing and printing.
#ifndef ANSILOADER_HOST_SAUCE_SAUCE_H
#define ANSILOADER_HOST_SAUCE_SAUCE_H

#include <string>

namespace sauce {

// --sauce=FILE: prints the record of FILE to stdout; returns the exit code
// (2 with a message on stderr when the file has none or cannot be read).
int PrintRecordOf(const std::string& path);

}  // namespace sauce

#endif
