// SAUCE records for the host program: --sauce=FILE prints the record of any
// file readably.
#ifndef ANSILOADER_HOST_SAUCE_SAUCE_H
#define ANSILOADER_HOST_SAUCE_SAUCE_H

#include <string>

#include "host/sauce/record.h"

namespace sauce {

// The record as text lines "Field: value", the text fields in UTF-8.
std::string Describe(const Record& record);

// --sauce=FILE: prints the record of FILE to stdout; returns the exit code
// (2 with a message on stderr when the file has none or cannot be read).
int PrintRecordOf(const std::string& path);

}  // namespace sauce

#endif
