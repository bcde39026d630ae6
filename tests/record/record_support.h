// Test support for recordings: running the program as a user does, reading
// the files it writes back, and the show's frames as the renderer gives them.
#ifndef ANSILOADER_TESTS_RECORD_RECORD_SUPPORT_H
#define ANSILOADER_TESTS_RECORD_RECORD_SUPPORT_H

#include <sys/resource.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/render/vga_renderer.h"
#include "tests/support/files.h"
#include "tests/support/png_file.h"
#include "tests/support/program_run.h"

namespace record_test {

using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::ReadPng;
using testing_support::TempDir;
using testing_support::WriteFile;

struct ProgramOptions {
  std::vector<std::string> extra_path;  // directories put first on PATH
  bool empty_path = false;              // PATH with nothing in it
  rlim_t file_size_limit = RLIM_INFINITY;
  // Runs as the unprivileged user "nobody" when started as root, so that
  // file permissions apply.
  bool unprivileged = false;
  // Sends SIGINT once this file exists (a sign of life of the run).
  std::string interrupt_when_exists;
};

// Runs the ansiloader binary with `args`; stdout and stderr are files.
ProgramRun RunAnsiloader(const std::vector<std::string>& args, const ProgramOptions& options = {});

// Runs `argv` (a program on PATH) and returns its standard output.
std::string Capture(const std::vector<std::string>& argv);

// --- The show as the recorder sees it ---

// A frame the renderer gives at a retrace.
using FrameVisitor = std::function<void(uint64_t frame, const render::Image& image, bool changed)>;

struct ReferenceShow {
  uint64_t frames = 0;       // retraces of the whole run
  uint64_t key_read_ns = 0;  // when the show took its key
  // The screen as the program left it, with the cursor showing: what a
  // recording holds at its end.
  render::Image final_screen;
};

// Frames of the final screen that end a recording by default: 2 s.
inline constexpr uint64_t kDefaultHoldFrames = 140;

// Runs the show as a recording without --key-at does (the key one second
// after the key wait begins), on a blank start screen, and passes every
// frame to `visit`; with no `visit` no frame is rendered, for the timing
// and the final screen alone.
ReferenceShow RunReferenceShow(const FrameVisitor& visit = nullptr);

// The start of frame `frame` in 1/100 s at 70.087 frames per second.
uint64_t FrameStartCs(uint64_t frame);

// From mode 3's timing (a 28.322 MHz dot clock, 900 x 449 dots a frame,
// the retrace from line 412), for a video of `fps` frames a second: the
// emulated frame on screen at output frame i (the latest retrace at or
// before i / fps s), and the output frames of a recording of `frames`
// emulated ones (those before the retrace that would follow them).
uint64_t EmulatedFrameAt(uint64_t i, uint64_t fps);
uint64_t OutputFrames(uint64_t frames, uint64_t fps);

// --- YUV4MPEG2 ---

struct Y4mFile {
  std::string header;
  int width = 0;
  int height = 0;
  std::string rate;                   // the F parameter, e.g. "70087:1000"
  std::string chroma;                 // the C parameter
  std::vector<size_t> frame_offsets;  // where each frame's planes start
  std::string bytes;
};

// Parses the file; fails the current test on malformed data.
Y4mFile ReadY4m(const std::string& path);

// --- GIF ---

struct GifImage {
  uint64_t start_cs = 0;  // when the image is shown
  uint64_t delay_cs = 0;
};

// The GIF decoded with giflib and composited image by image.
class GifPlayback {
 public:
  explicit GifPlayback(const std::string& path);
  ~GifPlayback();
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<GifImage>& images() const { return images_; }
  uint64_t TotalCs() const;
  bool Loops() const { return loops_; }
  // The loop block's count of plays after the first (0: forever); -1
  // without one.
  int Repeats() const { return repeats_; }
  // True when the first image is the whole picture with no transparent
  // pixels, so that each play starts from it alone.
  bool FirstImageIsWhole() const { return first_whole_; }
  // The picture shown at time `cs`; calls must not go back in time.
  const render::Image& ShownAt(uint64_t cs);

 private:
  void Apply(size_t index);
  struct Decoded;
  Decoded* gif_;
  int width_ = 0;
  int height_ = 0;
  bool loops_ = false;
  int repeats_ = -1;
  bool first_whole_ = false;
  std::vector<GifImage> images_;
  size_t applied_ = 0;
  render::Image canvas_;
};

// --- Videos ---

// Frames `numbers` (0-based, rising) of a video as ffmpeg decodes them:
// each the planes of a 4:2:0 frame, as the file holds them; fails the
// current test when ffmpeg does.
std::vector<std::string> DecodeFrames(const std::string& path, const std::vector<uint64_t>& numbers,
                                      int width, int height);

// --- Images ---

// The largest difference of one component between two images of one size.
int MaxDifference(const render::Image& a, const render::Image& b);

// How a lossy 4:2:0 frame differs from the RGB picture it shows in BT.601,
// limited range: the mean difference of a sample (luma against each
// pixel's, chroma against the mean of its 2x2 block), and the share of
// samples off by more than 32.
struct LossyDifference {
  double mean = 0;
  double far_share = 0;
};
LossyDifference CompareLossy(const std::string& planes, const render::Image& picture);

}  // namespace record_test

#endif
