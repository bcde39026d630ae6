/*
 * Runs the loader for the recording tests and reads back what it produced. One path starts the
 * real binary as a child process with an altered environment; the other runs LoaderMain inside an
 * emulated PC and hands each rendered frame to a visitor, which gives the pictures to compare
 * against. Integer timing functions translate between emulated frames, centiseconds and output
 * video frames. The remaining code parses Y4M and GIF files or decodes video through ffmpeg, then
 * measures how far pixels differ. Malformed input is mostly reported as a test failure and
 * followed by a usable fallback value, so a test carries on past it.
 */
#include "tests/record/record_support.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "machine/emulated/emulated_pc.h"

namespace record_test {

// The hooks below capture options and path_value by reference, so they are valid only until this
// function returns; RunProgram has to be finished with them by then.
ProgramRun RunAnsiloader(const std::vector<std::string>& args, const ProgramOptions& options) {
  std::string path_value;
  // Extra directories go in front of the inherited PATH, so a program placed there shadows the
  // installed one of the same name.
  for (const std::string& directory : options.extra_path) path_value += directory + ":";
  if (!options.empty_path) {
    const char* inherited = std::getenv("PATH");
    path_value += inherited != nullptr ? inherited : "/usr/bin:/bin";
  }
  testing_support::ProgramSetup setup;
  setup.in_child = [&options, &path_value] {
    setenv("PATH", options.empty_path && path_value.empty() ? "/nonexistent" : path_value.c_str(),
           1);
    if (options.unprivileged && geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      // The group has to be changed first: once the user ID is given up, the process may no longer
      // change its group. Any failure ends the child with status 126, so the program does not run
      // with root rights by mistake.
      if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
        _exit(126);
    }
    if (options.file_size_limit != RLIM_INFINITY) {
      // Soft and hard limit are equal, so an unprivileged child cannot raise the limit again.
      const rlimit limit{options.file_size_limit, options.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
  };
  if (!options.interrupt_when_exists.empty()) {
    setup.while_running = [&options](pid_t pid) {
      // The wait ends when the file appears or after 30 seconds. SIGINT is sent in both cases, so
      // a program that never creates the file is still interrupted instead of hanging the test.
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!testing_support::FileExists(options.interrupt_when_exists) &&
             std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      kill(pid, SIGINT);
    };
  }
  std::vector<std::string> argv = {ANSILOADER_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return testing_support::RunProgram(std::move(argv), setup);
}

// Returns standard output only; the exit code and the error text are dropped, so a caller that
// must notice failure needs RunProgram itself.
std::string Capture(const std::vector<std::string>& argv) {
  return testing_support::RunProgram(argv).out;
}

// --- The reference show ---

namespace {

// Renders at each retrace and passes the picture on. One renderer serves the whole run, and
// Changed() is asked straight after Render() so that it refers to that frame. The visitor is held
// by reference and must outlive the observer; an empty one skips rendering altogether.
class RenderingObserver : public emu::MachineObserver {
 public:
  explicit RenderingObserver(const FrameVisitor& visit) : visit_(visit) {}
  void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                 emu::FrontPanel&) override {
    if (!visit_) return;
    const render::Image& image = renderer_.Render(pc, event.frame);
    visit_(event.frame, image, renderer_.Changed());
  }

 private:
  const FrameVisitor& visit_;
  render::VgaRenderer renderer_;
};

}  // namespace

ReferenceShow RunReferenceShow(const FrameVisitor& visit) {
  emu::EmulatedPc pc;
  // Standard output a file, as in the runs of the tests: the line end does
  // not move the cursor.
  FILE* output = std::tmpfile();
  // The duplicate keeps the temporary file open after its stream is closed. If no file could be
  // made the descriptor is -1, and the later close() merely fails.
  const int null_fd = output != nullptr ? dup(fileno(output)) : -1;
  if (output != nullptr) std::fclose(output);
  pc.SetOutputDescriptor(null_fd);
  pc.SetKeyDelayAfterWait(1'000'000'000);
  RenderingObserver observer(visit);
  pc.AddObserver(&observer);
  std::vector<emu::MachineEvent> events;
  pc.SetEventLog(&events);
  const int exit_code = pc.RunProgram(LoaderMain);
  // The log is detached because events is declared after pc and so is destroyed before it.
  pc.SetEventLog(nullptr);
  close(null_fd);
  EXPECT_EQ(exit_code, 0) << pc.HostFault();
  ReferenceShow show;
  show.frames = pc.RetracesStarted();
  // The cursor blinks 8 frames on, 8 off; frame 32 * k shows it.
  render::VgaRenderer renderer;
  // Rounds up to the next multiple of 32, so the cursor is in its visible phase: 33 frames give
  // 64, while 32 stay 32.
  show.final_screen = renderer.Render(pc, (show.frames + 31) / 32 * 32);
  // Each key read overwrites the one before, so the time of the last one remains.
  for (const emu::MachineEvent& e : events)
    if (e.kind == emu::MachineEvent::kReadKey) show.key_read_ns = e.time_ns;
  return show;
}

// Adding half the divisor before dividing does the rounding. Frame 2 gives 470087 / 140174 = 3,
// for an exact 2.85 centiseconds.
uint64_t FrameStartCs(uint64_t frame) {
  // Exact rational arithmetic: frame * 100 / 70.087, rounded to nearest.
  return (frame * 200000 + 70087) / 140174;
}

namespace {

// Times are counted in dots to stay in integers. 28,322,000 / 404,100 is about 70.087 frames per
// second, the rate used in FrameStartCs.
constexpr uint64_t kDotClockHz = 28'322'000;
constexpr uint64_t kDotsPerFrame = 900 * 449;
constexpr uint64_t kRetraceDot = 900 * 412;

}  // namespace

// Gives the last retrace begun by the time of output frame i, with both sides multiplied by fps to
// avoid fractions. At 60 fps, frame 1 gives 6,074,000 / 24,246,000 = 0 and frame 2 gives
// 34,396,000 / 24,246,000 = 1.
uint64_t EmulatedFrameAt(uint64_t i, uint64_t fps) {
  // Retrace k starts at (k * kDotsPerFrame + kRetraceDot) / kDotClockHz s.
  const uint64_t dots_by_then = i * kDotClockHz;  // times fps
  // Before the first retrace the answer is frame 0; without this test the unsigned subtraction
  // below would wrap around.
  if (dots_by_then < kRetraceDot * fps) return 0;
  return (dots_by_then - kRetraceDot * fps) / (kDotsPerFrame * fps);
}

// Counts the output frames that start before retrace number "frames", hence the rounding up. For 1
// frame at 60 fps, 46,494,000 / 28,322,000 becomes 2: output frames 0 and 1.
uint64_t OutputFrames(uint64_t frames, uint64_t fps) {
  const uint64_t end_dots = frames * kDotsPerFrame + kRetraceDot;
  return (end_dots * fps + kDotClockHz - 1) / kDotClockHz;
}

// --- YUV4MPEG2 ---

Y4mFile ReadY4m(const std::string& path) {
  Y4mFile file;
  file.bytes = ReadFile(path);
  const size_t end = file.bytes.find('\n');
  if (end == std::string::npos) {
    ADD_FAILURE() << path << ": no header line";
    return file;
  }
  file.header = file.bytes.substr(0, end);
  std::istringstream tokens(file.header);
  std::string token;
  tokens >> token;
  EXPECT_EQ(token, "YUV4MPEG2");
  while (tokens >> token) {
    if (token[0] == 'W') file.width = std::atoi(token.c_str() + 1);
    if (token[0] == 'H') file.height = std::atoi(token.c_str() + 1);
    if (token[0] == 'F') file.rate = token.substr(1);
    if (token[0] == 'C') file.chroma = token.substr(1);
  }
  const size_t pixels = static_cast<size_t>(file.width) * file.height;
  size_t frame_bytes = 0;
  // Only the start of the tag is compared, so variants such as 420jpeg match too. With one byte
  // per sample, 444 has three full planes, while 420 has one full plane and two of a quarter size:
  // 640x400 takes 768,000 or 384,000 bytes.
  if (file.chroma.rfind("444", 0) == 0) {
    frame_bytes = pixels * 3;
  } else if (file.chroma.rfind("420", 0) == 0) {
    frame_bytes = pixels * 3 / 2;
  } else {
    ADD_FAILURE() << path << ": unexpected chroma format '" << file.chroma << "'";
    return file;
  }
  size_t at = end + 1;
  while (at < file.bytes.size()) {
    if (file.bytes.compare(at, 5, "FRAME") != 0) {
      ADD_FAILURE() << path << ": no FRAME tag at byte " << at;
      break;
    }
    // The FRAME line may carry parameters, so the data is found by its line end and not at a fixed
    // distance.
    const size_t line_end = file.bytes.find('\n', at);
    if (line_end == std::string::npos || line_end + 1 + frame_bytes > file.bytes.size()) {
      ADD_FAILURE() << path << ": frame " << file.frame_offsets.size() << " is cut short";
      break;
    }
    // The offset points at the first sample, past the tag line. Only frames that are present in
    // full get one.
    file.frame_offsets.push_back(line_end + 1);
    at = line_end + 1 + frame_bytes;
  }
  return file;
}

// --- GIF ---

struct GifPlayback::Decoded {
  GifFileType* file = nullptr;
};

// Decodes the whole file at once and works out when each image starts, but draws nothing; ShownAt
// does that. After a failure images_ stays empty, so TotalCs gives 0 and ShownAt draws nothing.
GifPlayback::GifPlayback(const std::string& path) : gif_(new Decoded) {
  int code = 0;
  gif_->file = DGifOpenFileName(path.c_str(), &code);
  if (gif_->file == nullptr) {
    ADD_FAILURE() << path << ": " << GifErrorString(code);
    return;
  }
  if (DGifSlurp(gif_->file) == GIF_ERROR) {
    ADD_FAILURE() << path << ": " << GifErrorString(gif_->file->Error);
    return;
  }
  width_ = gif_->file->SWidth;
  height_ = gif_->file->SHeight;
  canvas_.width = width_;
  canvas_.height = height_;
  canvas_.rgb.assign(static_cast<size_t>(width_) * height_ * 3, 0);
  uint64_t start = 0;
  for (int i = 0; i < gif_->file->ImageCount; ++i) {
    const SavedImage& image = gif_->file->SavedImages[i];
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
        loops_ = true;
        // The sub-block after the name: 1, then the repeats, little-endian.
        const ExtensionBlock* data = e + 1 < image.ExtensionBlockCount ? &block + 1 : nullptr;
        // The bytes 1, 5, 0 give 5 repeats and 1, 0, 1 give 256. By convention a count of 0 means
        // looping forever.
        if (data != nullptr && data->ByteCount == 3 && data->Bytes[0] == 1)
          repeats_ = data->Bytes[1] | data->Bytes[2] << 8;
      }
    }
    // An image without a control block gets delay 0 and no transparent colour.
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif_->file, i, &control);
    const GifImageDesc& desc = image.ImageDesc;
    // True if the first image covers the full screen opaquely, so nothing of the black starting
    // canvas shows through.
    if (i == 0)
      first_whole_ = desc.Left == 0 && desc.Top == 0 && desc.Width == width_ &&
                     desc.Height == height_ && control.TransparentColor == NO_TRANSPARENT_COLOR;
    // Starts are the running sum of the delays: delays of 3, 4 and 5 give starts 0, 3 and 7 and a
    // total of 12.
    images_.push_back({start, static_cast<uint64_t>(control.DelayTime)});
    start += static_cast<uint64_t>(control.DelayTime);
  }
}

GifPlayback::~GifPlayback() {
  int code = 0;
  if (gif_->file != nullptr) DGifCloseFile(gif_->file, &code);
  delete gif_;
}

uint64_t GifPlayback::TotalCs() const {
  return images_.empty() ? 0 : images_.back().start_cs + images_.back().delay_cs;
}

// Draws one image over what the canvas already holds, so images must be applied in file order,
// starting with the first.
void GifPlayback::Apply(size_t index) {
  const GifFileType* file = gif_->file;
  const SavedImage& image = file->SavedImages[index];
  GraphicsControlBlock control{};
  DGifSavedExtensionToGCB(const_cast<GifFileType*>(file), static_cast<int>(index), &control);
  const ColorMapObject* table =
      image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : file->SColorMap;
  EXPECT_FALSE(image.ImageDesc.Interlace);
  // The writer leaves every image in place for the next to draw on.
  EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT) << "image " << index;
  const GifImageDesc& d = image.ImageDesc;
  // Keeps the pixel pointer below inside the canvas.
  if (d.Left < 0 || d.Top < 0 || d.Width < 0 || d.Height < 0 || d.Left + d.Width > width_ ||
      d.Top + d.Height > height_) {
    ADD_FAILURE() << "image " << index << " lies outside the screen";
    return;
  }
  for (int y = 0; y < d.Height; ++y) {
    const GifByteType* from = image.RasterBits + static_cast<size_t>(y) * d.Width;
    uint8_t* pixel = canvas_.rgb.data() + (static_cast<size_t>(d.Top + y) * width_ + d.Left) * 3;
    for (int x = 0; x < d.Width; ++x, pixel += 3) {
      const int i = from[x];
      // A transparent pixel leaves the colour of the earlier images in place.
      if (i == control.TransparentColor) continue;
      if (i >= table->ColorCount) {
        ADD_FAILURE() << "image " << index << " uses colour " << i << " of " << table->ColorCount;
        return;
      }
      pixel[0] = table->Colors[i].Red;
      pixel[1] = table->Colors[i].Green;
      pixel[2] = table->Colors[i].Blue;
    }
  }
}

// Applies the images due by cs that are not yet drawn. Drawing cannot be undone, so calls must
// come with times that do not decrease: with starts 0, 3 and 7, asking for 2 after 3 still shows
// the second image. The result is the shared canvas, which later calls draw over.
const render::Image& GifPlayback::ShownAt(uint64_t cs) {
  while (applied_ < images_.size() && images_[applied_].start_cs <= cs) Apply(applied_++);
  return canvas_;
}

// --- Images ---

// --- Videos ---

std::vector<std::string> DecodeFrames(const std::string& path, const std::vector<uint64_t>& numbers,
                                      int width, int height) {
  // Builds a filter such as select=eq(n\,3)+eq(n\,7), where a nonzero sum keeps the frame. The
  // backslash stops the comma from separating two filters. ffmpeg emits kept frames once and in
  // stream order, so numbers must be ascending and without duplicates to match the results by
  // position.
  std::string select;
  for (const uint64_t n : numbers)
    select += (select.empty() ? "select=" : "+") + std::string("eq(n\\,") + std::to_string(n) + ")";
  const ProgramRun run = testing_support::RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-i",
                                                      path, "-vf", select, "-vsync", "0", "-f",
                                                      "rawvideo", "-pix_fmt", "yuv420p", "pipe:1"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const size_t size = static_cast<size_t>(width) * height * 3 / 2;
  EXPECT_EQ(run.out.size(), size * numbers.size());
  std::vector<std::string> frames;
  // A missing frame becomes zero bytes of the right size, so the result keeps one entry per
  // requested number.
  for (size_t i = 0; i < numbers.size(); ++i)
    frames.push_back(run.out.size() >= (i + 1) * size ? run.out.substr(i * size, size)
                                                      : std::string(size, '\0'));
  return frames;
}

// --- Images ---

LossyDifference CompareLossy(const std::string& planes, const render::Image& picture) {
  const int w = picture.width, h = picture.height;
  if (planes.size() != static_cast<size_t>(w) * h * 3 / 2 || w % 2 != 0 || h % 2 != 0 || w == 0) {
    ADD_FAILURE() << "the frame and the picture differ in size";
    // The worst possible result, so a limit set by the caller fails as well.
    return {255, 1};
  }
  const auto* y_plane = reinterpret_cast<const uint8_t*>(planes.data());
  const uint8_t* cb_plane = y_plane + static_cast<size_t>(w) * h;
  const uint8_t* cr_plane = cb_plane + static_cast<size_t>(w) * h / 4;
  double sum = 0;
  uint64_t far = 0, samples = 0;
  const auto count = [&](double difference) {
    sum += difference;
    if (difference > 32) ++far;
    ++samples;
  };
  for (int y = 0; y < h; y += 2) {
    for (int x = 0; x < w; x += 2) {
      double cb = 0, cr = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const size_t at = static_cast<size_t>(y + dy) * w + x + dx;
          const uint8_t* p = picture.rgb.data() + at * 3;
          // BT.601 from its definition, in limited range.
          const double ey = (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0;
          count(std::abs(y_plane[at] - (16 + 219 * ey)));
          cb += 128 + 224 * (p[2] / 255.0 - ey) / 1.772;
          cr += 128 + 224 * (p[0] / 255.0 - ey) / 1.402;
        }
      }
      // Chroma planes have half the width and height, and each sample is compared with the average
      // over its four pixels. At width 640, x = 6 and y = 4 give index 2 * 320 + 3 = 643.
      const size_t c = static_cast<size_t>(y / 2) * (w / 2) + x / 2;
      count(std::abs(cb_plane[c] - cb / 4));
      count(std::abs(cr_plane[c] - cr / 4));
    }
  }
  return {sum / static_cast<double>(samples),
          static_cast<double>(far) / static_cast<double>(samples)};
}

// Returns 256 for pictures of unequal size, a value that no pair of bytes can reach.
int MaxDifference(const render::Image& a, const render::Image& b) {
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return 256;
  int most = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) most = std::max(most, std::abs(a.rgb[i] - b.rgb[i]));
  return most;
}

}  // namespace record_test
