#include "host/render/screenshots.h"
namespace render {
std::unique_ptr<emu::MachineObserver> MakeScreenshots(
    const std::vector<host::ScreenshotRequest>&, bool, std::string* error) {
  *error = "--screenshot is not available in this build yet";
  return nullptr;
}
}  // namespace render
