// One --screenshot: the frame on screen at a virtual time, as a PNG file.
#ifndef ANSILOADER_HOST_RENDER_SCREENSHOT_REQUEST_H
#define ANSILOADER_HOST_RENDER_SCREENSHOT_REQUEST_H

#include <string>

namespace render {

struct ScreenshotRequest {
  double seconds = 0;  // virtual seconds since the program started
  std::string path;
};

}  // namespace render

#endif
