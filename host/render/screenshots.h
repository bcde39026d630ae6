// --screenshot: the frames shown at given virtual times, as PNG files.
#ifndef ANSILOADER_HOST_RENDER_SCREENSHOTS_H
#define ANSILOADER_HOST_RENDER_SCREENSHOTS_H

#include <memory>
#include <string>
#include <vector>

#include "host/render/output_shape.h"
#include "host/render/screenshot_request.h"
#include "machine/emulated/emulated_pc.h"

namespace render {

// An observer that writes each requested frame in `shape` (the run's one
// frame size), and puts the files in place when the run is over
// (OnRunOver), none after a break; null with an error message when a
// request cannot be met (checked before the show starts).
std::unique_ptr<emu::MachineObserver> MakeScreenshots(
    const std::vector<ScreenshotRequest>& requests, const OutputShape& shape, std::string* error);

}  // namespace render

#endif
