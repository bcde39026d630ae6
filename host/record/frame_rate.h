// Videos at a frame rate of their own (--fps): each output frame is the
// screen at its time on the virtual timeline, the frame of the latest
// retrace before it. The emulated frames come in one per retrace; frames
// between two output times are left out (their changes carried to the next
// one written), a frame that stays on screen over several output times is
// written again.
#ifndef ANSILOADER_HOST_RECORD_FRAME_RATE_H
#define ANSILOADER_HOST_RECORD_FRAME_RATE_H

#include <cstdint>
#include <memory>

#include "host/record/frame_sink.h"

namespace record {

// Frames a second of a recording: every retrace (70087/1000), or whole
// frames a second.
struct FrameRate {
  uint64_t numerator = kFrameRateNumerator;
  uint64_t denominator = kFrameRateDenominator;
};

// How many output frames at `fps` a second come before the end of emulated
// frame `frame` (the start of retrace frame + 1): output frame i, at i / fps
// seconds, shows the emulated frame on screen then.
uint64_t OutputFramesBefore(uint64_t frame, uint64_t fps);

class FrameRateSink : public FrameSink {
 public:
  // Writes to `inner` at `fps` (whole) frames a second.
  FrameRateSink(std::unique_ptr<FrameSink> inner, uint64_t fps)
      : inner_(std::move(inner)), fps_(fps) {}
  bool Write(const render::Image& frame, bool changed, const render::DirtyLines& changed_lines,
             bool moved, std::string* error) override;
  bool ShowsNext(bool changed, bool moved) const override;
  bool Finish(std::string* error) override { return inner_->Finish(error); }
  void Abandon() override { inner_->Abandon(); }
  bool Interrupted() const override { return inner_->Interrupted(); }
  void WatchBreakFlag(const volatile std::sig_atomic_t* flag) override {
    inner_->WatchBreakFlag(flag);
  }

 private:
  std::unique_ptr<FrameSink> inner_;
  uint64_t fps_;
  uint64_t frames_in_ = 0;   // emulated frames handed in
  uint64_t frames_out_ = 0;  // frames written to inner_
  // What changed since the last frame written.
  bool changed_ = false;
  bool moved_ = false;
  render::DirtyLines lines_;
};

}  // namespace record

#endif
