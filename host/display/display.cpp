#include "host/display/display.h"
namespace display {
std::unique_ptr<emu::MachineObserver> OpenDisplay(const host::Options&, std::string* error) {
  *error = "no display is available in this build yet; use --display=none";
  return nullptr;
}
}  // namespace display
