#include "host/text/report.h"

#include <iostream>

#include "host/text/quote.h"

namespace text {

void ReportError(std::string_view message) {
  std::cerr << "ansiloader: " << Printable(message) << "\n";
}

void ReportLine(std::string_view line) { std::cerr << Printable(line) << "\n"; }

}  // namespace text
