// Recording speed: the whole show recorded into each format, as a multiple
// of real time (counter x_real_time: seconds of show per second of wall
// time). The files go to TMPDIR (default /tmp).
//
// Cases: "<format>" with ffmpeg choosing its threads; "<format>/threads:1"
// with one encoder thread; "<format>/one_core" with this process and ffmpeg
// both held to a single CPU. Formats written by this program itself always
// use one thread.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/record/recorder.h"
#include "host/record/yuv420.h"
#include "machine/emulated/emulated_pc.h"

namespace {

std::string MakeOutputDirectory() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string pattern = std::string(tmpdir != nullptr && *tmpdir ? tmpdir : "/tmp") +
                        "/ansiloader-record-bench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

// Holds this thread (and so any helper process it starts) to one CPU while
// it lives.
class OneCpu {
 public:
  explicit OneCpu(bool active) : active_(active) {
    if (!active_) return;
    sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);  // the CPU it runs on now
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OneCpu() {
    if (active_) sched_setaffinity(0, sizeof saved_, &saved_);
  }

 private:
  bool active_;
  cpu_set_t saved_{};
};

void RecordShow(benchmark::State& state, const std::string& target, int threads, bool one_core,
                bool aspect = false, int gif_delay = 1) {
  const std::string directory = MakeOutputDirectory();
  const int null_fd = open("/dev/null", O_WRONLY);
  OneCpu pin(one_core);
  double show_seconds = 0;
  uint64_t frames = 0;
  double bytes = 0;  // of the file, when it is one
  for (auto _ : state) {
    emu::EmulatedPc pc;
    pc.SetOutputDescriptor(null_fd);
    pc.SetKeyDelayAfterWait(1'000'000'000);
    record::RecordingSettings settings;
    settings.path = directory + "/" + target;
    settings.encoder_threads = threads;
    settings.aspect = aspect;
    settings.gif_min_delay_cs = gif_delay;
    std::string error;
    auto recorder = record::OpenRecording(settings, &error);
    if (!recorder) {
      state.SkipWithError(error.c_str());
      break;
    }
    pc.AddObserver(recorder.get());
    pc.RunProgram(LoaderMain);
    recorder->OnRunOver(false);  // puts the file in place
    if (!recorder->Completed()) {
      state.SkipWithError((pc.HostFault() + recorder->Failure()).c_str());
      break;
    }
    frames = recorder->Frames();
    show_seconds += static_cast<double>(frames) * 1000.0 / 70087.0;
    state.PauseTiming();
    recorder.reset();
    std::error_code ignored;
    if (std::filesystem::is_regular_file(settings.path, ignored))
      bytes = static_cast<double>(std::filesystem::file_size(settings.path, ignored));
    std::filesystem::remove_all(settings.path);
    state.ResumeTiming();
  }
  state.counters["x_real_time"] = benchmark::Counter(show_seconds, benchmark::Counter::kIsRate);
  state.counters["frames"] = static_cast<double>(frames);
  if (bytes > 0) state.counters["bytes"] = bytes;
  close(null_fd);
  std::filesystem::remove_all(directory);
}

// The show without a recorder: the emulation alone, for comparison.
void EmulationOnly(benchmark::State& state) {
  const int null_fd = open("/dev/null", O_WRONLY);
  double show_seconds = 0;
  for (auto _ : state) {
    emu::EmulatedPc pc;
    pc.SetOutputDescriptor(null_fd);
    pc.SetKeyDelayAfterWait(1'000'000'000);
    pc.RunProgram(LoaderMain);
    show_seconds += static_cast<double>(pc.NowNs()) / 1e9;
  }
  state.counters["x_real_time"] = benchmark::Counter(show_seconds, benchmark::Counter::kIsRate);
  close(null_fd);
}

// Two frames of the row wave, rendered from a run of the show.
std::vector<render::Image> WaveFrames() {
  struct Grab : emu::MachineObserver {
    render::VgaRenderer renderer;
    std::vector<render::Image> frames;
    void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                   emu::FrontPanel&) override {
      const render::Image& image = renderer.Render(pc, event.frame);
      if (event.frame == 300 || event.frame == 301) frames.push_back(image);
    }
  } grab;
  emu::EmulatedPc pc;
  const int null_fd = open("/dev/null", O_WRONLY);
  pc.SetOutputDescriptor(null_fd);
  pc.SetKeyDelayAfterWait(1'000'000'000);
  pc.AddObserver(&grab);
  pc.RunProgram(LoaderMain);
  close(null_fd);
  return grab.frames;
}

// The 4:2:0 conversion of one whole changed frame.
void ConvertYuv420(benchmark::State& state) {
  const std::vector<render::Image> frames = WaveFrames();
  record::Yuv420Frame yuv(frames[0].width, frames[0].height);
  size_t next = 0;
  render::DirtyLines all;
  all.Reset(frames[0].height, true);
  for (auto _ : state) {
    yuv.Convert(frames[next++ % 2], all);
    benchmark::DoNotOptimize(yuv.Planes().data());
  }
}

void Register(const std::string& name, const std::string& target, int threads, bool one_core,
              bool aspect = false, int gif_delay = 1) {
  benchmark::RegisterBenchmark(("RecordShow/" + name).c_str(),
                               [=](benchmark::State& state) {
                                 RecordShow(state, target, threads, one_core, aspect, gif_delay);
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MinTime(1.0);
}

}  // namespace

int main(int argc, char** argv) {
  // As in the program: an encoder that has gone is a failed write.
  std::signal(SIGPIPE, SIG_IGN);
  benchmark::RegisterBenchmark("EmulationOnly", EmulationOnly)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("ConvertYuv420", ConvertYuv420)->Unit(benchmark::kMicrosecond);
  Register("y4m", "show.y4m", 0, false);
  Register("y4m/one_core", "show.y4m", 0, true);
  Register("gif", "show.gif", 0, false);
  Register("gif/one_core", "show.gif", 0, true);
  Register("gif/aspect", "show.gif", 0, false, true);
  // As --record=show.gif makes it: 4:3, sampled every 2/100 s; beside it
  // the same with square pixels (bench/record/gif_four_to_three.sh compares them).
  Register("gif/aspect/delay:2", "show.gif", 0, false, true, 2);
  Register("gif/delay:2", "show.gif", 0, false, false, 2);
  Register("png", "frames/", 0, false);
  for (const char* format : {"mp4", "webm", "mkv"}) {
    const std::string target = std::string("show.") + format;
    Register(format, target, 0, false);
    Register(std::string(format) + "/threads:1", target, 1, false);
    Register(std::string(format) + "/one_core", target, 1, true);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
