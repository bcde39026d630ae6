// Bytes the terminal display writes over the whole show, against a display
// that redraws all 2000 cells at every frame. Runs the show headless (the
// bytes do not depend on the pacing) with the key typed at KEY_AT seconds.
//   display_terminal_bytes [KEY_AT]
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/display/terminal_frames.h"
#include "machine/emulated/emulated_pc.h"

namespace {

struct Counts {
  uint64_t total = 0;
  uint64_t busiest_wave_frame = 0;
  uint64_t frames_written = 0;
};

// Encodes every retrace twice: only what changed, and everything.
class ByteCounter : public emu::MachineObserver {
 public:
  explicit ByteCounter(display::ColourDepth depth) : diffed_(depth), full_(depth) {
    full_.encoder().SetFullRedraw(true);
  }
  void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                 emu::FrontPanel&) override {
    Step(pc, event.frame);
  }
  void OnProgramEnd(const emu::EmulatedPc& pc, int) override { Step(pc, pc.RetracesStarted()); }

  // The wave runs from the key read to the release of its buffers.
  bool in_wave = false;
  Counts diffed, full;
  uint64_t frames = 0;

 private:
  void Step(const emu::EmulatedPc& pc, uint64_t frame) {
    ++frames;
    Count(pc, frame, &diffed_, &diffed);
    Count(pc, frame, &full_, &full);
  }
  void Count(const emu::EmulatedPc& pc, uint64_t frame, display::TerminalFrames* frames_of,
             Counts* counts) {
    std::string bytes;
    frames_of->Frame(pc, frame, &bytes);
    counts->total += bytes.size();
    if (!bytes.empty()) ++counts->frames_written;
    if (in_wave && bytes.size() > counts->busiest_wave_frame)
      counts->busiest_wave_frame = bytes.size();
  }
  display::TerminalFrames diffed_, full_;
};

// Follows the machine's operations to tell when the wave runs.
class WaveWatch : public emu::MachineObserver {
 public:
  explicit WaveWatch(ByteCounter* counter, std::vector<emu::MachineEvent>* log)
      : counter_(counter), log_(log) {}
  void OnRetrace(const emu::EmulatedPc&, const emu::RetraceEvent&, emu::FrontPanel&) override {
    for (; seen_ < log_->size(); ++seen_) {
      const auto kind = (*log_)[seen_].kind;
      if (kind == emu::MachineEvent::kReadKey) counter_->in_wave = true;
      if (kind == emu::MachineEvent::kHeapRelease) counter_->in_wave = false;
    }
  }

 private:
  ByteCounter* counter_;
  std::vector<emu::MachineEvent>* log_;
  size_t seen_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const double key_at = argc > 1 ? std::atof(argv[1]) : 1.5;
  const int null_output = open("/dev/null", O_WRONLY);
  for (const auto depth : {display::ColourDepth::k256, display::ColourDepth::kTrueColour}) {
    emu::EmulatedPc pc;
    std::vector<emu::MachineEvent> log;
    ByteCounter counter(depth);
    WaveWatch watch(&counter, &log);
    pc.SetEventLog(&log);
    pc.SetOutputDescriptor(null_output);  // the loader's line end is not ours
    pc.ScheduleKey(static_cast<uint64_t>(key_at * 1e9), emu::EmulatedPc::kDefaultKey);
    pc.AddObserver(&watch);  // first: the wave flag is set before counting
    pc.AddObserver(&counter);
    if (pc.RunProgram(LoaderMain) != 0) return 1;
    const char* name = depth == display::ColourDepth::k256 ? "256 colours" : "24-bit colour";
    std::printf("terminal bytes, %s, key at %.2f s, %llu frames (%.3f s virtual):\n", name, key_at,
                static_cast<unsigned long long>(counter.frames),
                static_cast<double>(pc.NowNs()) / 1e9);
    std::printf(
        "  whole show:          %9llu written, %10llu full redraw of every frame (%.1fx fewer)\n",
        static_cast<unsigned long long>(counter.diffed.total),
        static_cast<unsigned long long>(counter.full.total),
        static_cast<double>(counter.full.total) / static_cast<double>(counter.diffed.total));
    std::printf("  busiest wave frame:  %9llu written, %10llu full redraw (%.1fx fewer)\n",
                static_cast<unsigned long long>(counter.diffed.busiest_wave_frame),
                static_cast<unsigned long long>(counter.full.busiest_wave_frame),
                static_cast<double>(counter.full.busiest_wave_frame) /
                    static_cast<double>(counter.diffed.busiest_wave_frame));
    std::printf("  frames with output:  %9llu of %llu\n",
                static_cast<unsigned long long>(counter.diffed.frames_written),
                static_cast<unsigned long long>(counter.frames));
  }
  return 0;
}
