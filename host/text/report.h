// The program's lines on standard error, each passed through
// text::Printable as a whole, so a file name or an option value inside a
// message cannot control the terminal.
#ifndef ANSILOADER_HOST_TEXT_REPORT_H
#define ANSILOADER_HOST_TEXT_REPORT_H

#include <string_view>

namespace text {

// "ansiloader: MESSAGE" and a line end.
void ReportError(std::string_view message);

// LINE and a line end: a note that begins with the file it is about.
void ReportLine(std::string_view line);

}  // namespace text

#endif
