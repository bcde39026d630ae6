#include "host/render/screenshots.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "host/files/staged_output.h"
#include "host/files/write_fully.h"
#include "host/render/png_writer.h"
#include "host/render/vga_renderer.h"
#include "machine/emulated/vga_timing.h"

namespace render {
namespace {

struct Shot {
  uint64_t time_ns = 0;
  std::string path;
  // Written under a temporary name and put in place once the run is over.
  std::unique_ptr<files::StagedOutput> output;
  bool written = false;  // the PNG is whole under the temporary name
};

// Writes each screenshot at the retrace after which its frame is on screen:
// the frame drawn at retrace k stays until retrace k + 1. Times before the
// first retrace take the first frame; times after the program's end take the
// screen as the program left it. Each is put in place once the run is over;
// a break request before that leaves none, and a screenshot whose time had
// not come is not made.
class ScreenshotWriter : public emu::MachineObserver {
 public:
  ScreenshotWriter(std::vector<Shot> shots, const OutputShape& shape)
      : shots_(std::move(shots)), shape_(shape) {}

  void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                 emu::FrontPanel&) override {
    const uint64_t next_retrace = emu::VgaTiming::RetraceStart(event.frame + 1);
    while (next_ < shots_.size() && shots_[next_].time_ns < next_retrace)
      Write(pc, event.frame, shots_[next_++]);
  }

  void OnProgramEnd(const emu::EmulatedPc& pc, int /*exit_code*/) override {
    if (pc.BreakRequested()) return;
    while (next_ < shots_.size()) Write(pc, pc.RetracesStarted(), shots_[next_++]);
  }

  void OnRunOver(bool broken) override {
    for (Shot& shot : shots_) {
      if (!shot.output) continue;
      std::string error;
      if (!broken && shot.written && !shot.output->Commit(&error) && failure_.empty())
        failure_ = "--screenshot: " + error;
      shot.output.reset();  // removes the temporary unless it was committed
    }
  }

  std::string Failure() const override { return failure_; }

 private:
  void Write(const emu::EmulatedPc& pc, uint64_t frame, Shot& shot) {
    Image image;
    ToOutputShape(renderer_.Render(pc, frame), shape_, &image);
    std::vector<uint8_t> png;
    std::string error;
    if (!EncodePng(image, PngColours::kRgb, &png, &error)) {
      error = "cannot write '" + shot.path + "': " + error;
    } else if (!files::WriteFully(shot.output->Descriptor(), png.data(), png.size())) {
      error = "cannot write '" + shot.path + "': " + std::strerror(errno);
    } else {
      shot.written = true;
      return;
    }
    shot.output.reset();  // removes the temporary
    if (failure_.empty()) failure_ = "--screenshot: " + error;
  }

  std::vector<Shot> shots_;
  OutputShape shape_;
  size_t next_ = 0;
  VgaRenderer renderer_;
  std::string failure_;
};

bool EndsWithPng(const std::string& path) {
  return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".png") == 0;
}

}  // namespace

std::unique_ptr<emu::MachineObserver> MakeScreenshots(
    const std::vector<ScreenshotRequest>& requests, const OutputShape& shape, std::string* error) {
  std::vector<Shot> shots;
  for (const ScreenshotRequest& request : requests) {
    const std::string what = "--screenshot: " + request.path;
    // The command line keeps times to its own range; here only what fits
    // a count of nanoseconds.
    if (!std::isfinite(request.seconds) || request.seconds < 0 || request.seconds > 1e9) {
      *error = "--screenshot: the time must be 0 to 1000000000 seconds";
      return nullptr;
    }
    if (!EndsWithPng(request.path)) {
      *error = what + ": the file name must end in .png";
      return nullptr;
    }
    Shot shot;
    shot.time_ns = static_cast<uint64_t>(std::llround(request.seconds * 1e9));
    shot.path = request.path;
    // Created now, so a target that cannot be written stops the program
    // before the show starts.
    shot.output = files::StagedOutput::CreateFile(request.path, "write", error);
    if (!shot.output) {
      *error = "--screenshot: " + *error;
      return nullptr;
    }
    shots.push_back(std::move(shot));
  }
  std::stable_sort(shots.begin(), shots.end(),
                   [](const Shot& a, const Shot& b) { return a.time_ns < b.time_ns; });
  return std::make_unique<ScreenshotWriter>(std::move(shots), shape);
}

}  // namespace render
