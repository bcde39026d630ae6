// SAUCE records for the host program: --sauce=FILE prints the record of any
// file readably, --sauce-json=FILE as JSON for scripts.
#ifndef ANSILOADER_HOST_SAUCE_SAUCE_H
#define ANSILOADER_HOST_SAUCE_SAUCE_H

#include <string>
#include <vector>

#include "host/sauce/record.h"

namespace sauce {

// Every field decoded by data type, as "Field: value" lines, text in UTF-8
// (code page 437 fields as their glyphs, so no control character).
std::string Describe(const Record& record);
// The same as one JSON object (with a final newline), UTF-8; warnings go
// into its "warnings" list. A path that is not UTF-8 has U+FFFD for its
// stray bytes in "file" and all its bytes in hex in "file_bytes".
std::string DescribeJson(const std::string& path, const Record& record,
                         const std::vector<std::string>& warnings);

// What is wrong with a record beside its fields (a comment block it claims
// but that is not there).
std::vector<std::string> WarningsOf(const Trailer& trailer);

enum class Form { kText, kJson };

// Prints the record of the file at path to stdout, reading only the tail a
// record and its comments can occupy; returns the exit code (2 with a
// message on stderr, made printable, when the file is not a regular file,
// cannot be read or has no record).
int PrintRecordOf(const std::string& path, Form form);

}  // namespace sauce

#endif
