#include "host/render/screenshots.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "host/option_values.h"
#include "host/render/vga_renderer.h"
#include "machine/emulated/vga_timing.h"

namespace render {
namespace {

struct Shot {
  uint64_t time_ns = 0;
  std::string path;
};

// Writes each screenshot at the retrace after which its frame is on screen:
// the frame drawn at retrace k stays until retrace k + 1. Times before the
// first retrace take the first frame; times after the program's end take the
// screen as the program left it.
class ScreenshotWriter : public emu::MachineObserver {
 public:
  ScreenshotWriter(std::vector<Shot> shots, bool aspect)
      : shots_(std::move(shots)), aspect_(aspect) {}

  void OnRetrace(emu::EmulatedPc& pc, const emu::RetraceEvent& event) override {
    const uint64_t next_retrace = emu::VgaTiming::RetraceStart(event.frame + 1);
    while (next_ < shots_.size() && shots_[next_].time_ns < next_retrace)
      Write(pc, event.frame, shots_[next_++].path);
  }

  void OnProgramEnd(emu::EmulatedPc& pc, int /*exit_code*/) override {
    while (next_ < shots_.size()) Write(pc, pc.RetracesStarted(), shots_[next_++].path);
  }

  std::string Failure() const override { return failure_; }

 private:
  void Write(const emu::EmulatedPc& pc, uint64_t frame, const std::string& path) {
    const Image& frame_image = renderer_.Render(pc, frame);
    std::string error;
    const bool ok = aspect_ ? WritePng(ScaleToAspect(frame_image), path, &error)
                            : WritePng(frame_image, path, &error);
    if (!ok && failure_.empty()) failure_ = "--screenshot: " + error;
  }

  std::vector<Shot> shots_;
  bool aspect_;
  size_t next_ = 0;
  VgaRenderer renderer_;
  std::string failure_;
};

bool EndsWithPng(const std::string& path) {
  return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".png") == 0;
}

// Empty when `path` can be created or overwritten, else why not.
std::string CheckWritable(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "is a directory";
    if (access(path.c_str(), W_OK) != 0) return std::strerror(errno);
    return {};
  }
  if (errno != ENOENT) return std::strerror(errno);
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (stat(dir.c_str(), &st) != 0) return "directory " + dir + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return dir + " is not a directory";
  if (access(dir.c_str(), W_OK | X_OK) != 0) return "directory " + dir + ": " + std::strerror(errno);
  return {};
}

}  // namespace

std::unique_ptr<emu::MachineObserver> MakeScreenshots(
    const std::vector<ScreenshotRequest>& requests, bool aspect,
    std::string* error) {
  std::vector<Shot> shots;
  for (const ScreenshotRequest& request : requests) {
    const std::string what = "--screenshot: " + request.path;
    if (!std::isfinite(request.seconds) || request.seconds < 0 ||
        request.seconds > host::kMaxSeconds) {
      *error = "--screenshot: the time must be 0 to 3600 seconds";
      return nullptr;
    }
    if (!EndsWithPng(request.path)) {
      *error = what + ": the file name must end in .png";
      return nullptr;
    }
    if (const std::string why = CheckWritable(request.path); !why.empty()) {
      *error = what + ": cannot write: " + why;
      return nullptr;
    }
    shots.push_back({static_cast<uint64_t>(std::llround(request.seconds * 1e9)), request.path});
  }
  std::stable_sort(shots.begin(), shots.end(),
                   [](const Shot& a, const Shot& b) { return a.time_ns < b.time_ns; });
  return std::make_unique<ScreenshotWriter>(std::move(shots), aspect);
}

}  // namespace render
