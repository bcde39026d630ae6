// sauce_stamp FILE...: gives each file the project's SAUCE trailer (0x1A and
// the record), replacing a trailer it already has.
#include <iostream>
#include <string>

#include "host/sauce/loader_record.h"
#include "host/sauce/record.h"
#include "host/text/quote.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: sauce_stamp FILE...\n";
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    std::string error;
    if (!sauce::StampFile(argv[i], sauce::LoaderRecord(), &error)) {
      std::cerr << "sauce_stamp: " << text::Printable(error) << "\n";
      return 2;
    }
  }
  return 0;
}
