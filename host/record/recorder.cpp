#include "host/record/recorder.h"
namespace record {
std::unique_ptr<emu::MachineObserver> OpenRecorder(const host::Options&, std::string* error) {
  *error = "--record is not available in this build yet";
  return nullptr;
}
}  // namespace record
