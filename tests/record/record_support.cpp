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

ProgramRun RunAnsiloader(const std::vector<std::string>& args, const ProgramOptions& options) {
  std::string path_value;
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
      if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
        _exit(126);
    }
    if (options.file_size_limit != RLIM_INFINITY) {
      const rlimit limit{options.file_size_limit, options.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
  };
  if (!options.interrupt_when_exists.empty()) {
    setup.while_running = [&options](pid_t pid) {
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

std::string Capture(const std::vector<std::string>& argv) {
  return testing_support::RunProgram(argv).out;
}

// --- The reference show ---

namespace {

class RenderingObserver : public emu::MachineObserver {
 public:
  explicit RenderingObserver(const FrameVisitor& visit) : visit_(visit) {}
  void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                 emu::FrontPanel&) override {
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
  const int null_fd = output != nullptr ? dup(fileno(output)) : -1;
  if (output != nullptr) std::fclose(output);
  pc.SetOutputDescriptor(null_fd);
  pc.SetKeyDelayAfterWait(1'000'000'000);
  RenderingObserver observer(visit);
  pc.AddObserver(&observer);
  std::vector<emu::MachineEvent> events;
  pc.SetEventLog(&events);
  const int exit_code = pc.RunProgram(LoaderMain);
  pc.SetEventLog(nullptr);
  close(null_fd);
  EXPECT_EQ(exit_code, 0) << pc.HostFault();
  ReferenceShow show;
  show.frames = pc.RetracesStarted();
  // The cursor blinks 8 frames on, 8 off; frame 32 * k shows it.
  render::VgaRenderer renderer;
  show.final_screen = renderer.Render(pc, (show.frames + 31) / 32 * 32);
  for (const emu::MachineEvent& e : events)
    if (e.kind == emu::MachineEvent::kReadKey) show.key_read_ns = e.time_ns;
  return show;
}

uint64_t FrameStartCs(uint64_t frame) {
  // Exact rational arithmetic: frame * 100 / 70.087, rounded to nearest.
  return (frame * 200000 + 70087) / 140174;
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
    const size_t line_end = file.bytes.find('\n', at);
    if (line_end == std::string::npos || line_end + 1 + frame_bytes > file.bytes.size()) {
      ADD_FAILURE() << path << ": frame " << file.frame_offsets.size() << " is cut short";
      break;
    }
    file.frame_offsets.push_back(line_end + 1);
    at = line_end + 1 + frame_bytes;
  }
  return file;
}

// --- GIF ---

struct GifPlayback::Decoded {
  GifFileType* file = nullptr;
};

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
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0)
        loops_ = true;
    }
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif_->file, i, &control);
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
  for (int y = 0; y < d.Height; ++y) {
    for (int x = 0; x < d.Width; ++x) {
      const int i = image.RasterBits[static_cast<size_t>(y) * d.Width + x];
      if (i == control.TransparentColor) continue;
      if (i >= table->ColorCount) {
        ADD_FAILURE() << "image " << index << " uses colour " << i << " of " << table->ColorCount;
        return;
      }
      uint8_t* pixel =
          canvas_.rgb.data() + (static_cast<size_t>(d.Top + y) * width_ + d.Left + x) * 3;
      pixel[0] = table->Colors[i].Red;
      pixel[1] = table->Colors[i].Green;
      pixel[2] = table->Colors[i].Blue;
    }
  }
}

const render::Image& GifPlayback::ShownAt(uint64_t cs) {
  while (applied_ < images_.size() && images_[applied_].start_cs <= cs) Apply(applied_++);
  return canvas_;
}

// --- Images ---

// --- Videos ---

std::vector<render::Image> DecodeFrames(const std::string& path,
                                        const std::vector<uint64_t>& numbers,
                                        const std::string& dir) {
  std::string select;
  for (const uint64_t n : numbers)
    select += (select.empty() ? "select=" : "+") + std::string("eq(n\\,") + std::to_string(n) + ")";
  const ProgramRun run =
      testing_support::RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-y", "-i", path, "-vf",
                                   select, "-vsync", "0", dir + "/decoded_%d.png"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::vector<render::Image> frames;
  for (size_t i = 0; i < numbers.size(); ++i)
    frames.push_back(ReadPng(dir + "/decoded_" + std::to_string(i + 1) + ".png"));
  return frames;
}

// --- Images ---

LossyDifference CompareLossy(const render::Image& copy, const render::Image& picture) {
  LossyDifference result;
  if (copy.rgb.size() != picture.rgb.size() || copy.rgb.empty()) {
    ADD_FAILURE() << "the images differ in size";
    return {255, 1};
  }
  uint64_t sum = 0, far = 0;
  for (size_t i = 0; i < copy.rgb.size(); ++i) {
    const int d = std::abs(copy.rgb[i] - picture.rgb[i]);
    sum += static_cast<uint64_t>(d);
    if (d > 32) ++far;
  }
  result.mean = static_cast<double>(sum) / static_cast<double>(copy.rgb.size());
  result.far_share = static_cast<double>(far) / static_cast<double>(copy.rgb.size());
  return result;
}

int MaxDifference(const render::Image& a, const render::Image& b) {
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return 256;
  int most = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) most = std::max(most, std::abs(a.rgb[i] - b.rgb[i]));
  return most;
}

}  // namespace record_test
