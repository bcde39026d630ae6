// The recorder as the machine sees it: at every vertical retrace it renders
// the frame, scales it and hands it to the format's encoder; at the end of
// the show it holds the final screen and completes the file under its
// temporary name; once the run is over it puts the file in place. A break
// request at any moment before that (the hold and the encoder's finishing
// included) leaves nothing.
#ifndef ANSILOADER_HOST_RECORD_RECORDING_OBSERVER_H
#define ANSILOADER_HOST_RECORD_RECORDING_OBSERVER_H

#include <cstdint>
#include <memory>
#include <string>

#include "host/files/staged_output.h"
#include "host/record/frame_sink.h"
#include "host/record/progress_line.h"
#include "host/record/recording_settings.h"
#include "host/render/vga_renderer.h"
#include "machine/emulated/emulated_pc.h"

namespace record {

class RecordingObserver : public emu::MachineObserver {
 public:
  RecordingObserver(const RecordingSettings& settings, std::unique_ptr<files::StagedOutput> output,
                    std::unique_ptr<FrameSink> sink);
  ~RecordingObserver() override;  // throws away a recording not completed

  void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                 emu::FrontPanel& panel) override;
  void OnProgramEnd(const emu::EmulatedPc& pc, int exit_code) override;
  void OnRunOver(bool broken) override;
  // A failure while completing the recording (one in the middle of the show
  // stops the machine with it as the host fault instead).
  std::string Failure() const override { return failure_; }

  uint64_t Frames() const { return frames_; }
  // True once the recording is in place under its final name (OnRunOver).
  bool Completed() const { return completed_; }

 private:
  // Renders frame `frame_number` of `pc` (or, with render false, repeats
  // the last frame unchanged) and hands it to the sink.
  bool RecordFrame(const emu::EmulatedPc& pc, uint64_t frame_number, bool render);
  // The end of the show: the hold, then the file completed under its
  // temporary name (finished_), or thrown away with the cause said.
  void Complete(const emu::EmulatedPc& pc);
  // False on a failure (fault_ says which) or a break request.
  bool HoldFinalScreen(const emu::EmulatedPc& pc);
  void Abandon();
  // False with an error when a video file is not complete.
  bool IsWhole(std::string* error);
  // Says once that a break left the recording unwritten.
  void ReportBreak();
  uint64_t RecordedNs() const;

  RecordingSettings settings_;
  std::unique_ptr<files::StagedOutput> output_;
  std::unique_ptr<FrameSink> sink_;
  render::VgaRenderer renderer_;
  render::Image scaled_;
  bool stale_ = false;  // a frame changed since scaled_ was made
  const render::Image* last_shown_ = nullptr;
  ProgressLine progress_;
  uint64_t frames_ = 0;
  bool stopped_ = false;
  bool finished_ = false;  // complete under the temporary name
  bool completed_ = false;
  bool break_reported_ = false;
  bool interrupted_ = false;  // a write was cut short by a signal
  std::string fault_;         // the cause of a stop in the middle of the show
  std::string failure_;
};

// Makes the encoder of `format` for `output` (frames of width x height),
// or null with an error.
using SinkMaker = std::unique_ptr<FrameSink> (*)(RecordFormat format,
                                                 const RecordingSettings& settings,
                                                 files::StagedOutput& output, int width, int height,
                                                 std::string* error);

// Checks the target, stages its output and opens the recording with the
// encoder `make` makes; null with an error message before the show starts.
std::unique_ptr<RecordingObserver> OpenRecordingWith(const RecordingSettings& settings,
                                                     SinkMaker make, std::string* error);

// The GIF encoder of a recording.
std::unique_ptr<FrameSink> MakeGifSink(const RecordingSettings& settings,
                                       files::StagedOutput& output, int width, int height,
                                       std::string* error);

}  // namespace record

#endif
