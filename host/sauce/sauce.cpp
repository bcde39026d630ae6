#include "host/sauce/sauce.h"
#include <iostream>
namespace sauce {
int PrintRecordOf(const std::string& path) {
  std::cerr << "ansiloader: --sauce is not available in this build yet (" << path << ")\n";
  return 2;
}
}  // namespace sauce
