#include "host/record/recording_observer.h"

#include <cstdio>

namespace record {

RecordingObserver::RecordingObserver(const RecordingSettings& settings,
                                     std::unique_ptr<StagedOutput> output,
                                     std::unique_ptr<FrameSink> sink)
    : settings_(settings),
      output_(std::move(output)),
      sink_(std::move(sink)),
      progress_(settings.progress, settings.path) {}

RecordingObserver::~RecordingObserver() { Abandon(); }

uint64_t RecordingObserver::RecordedNs() const {
  return frames_ * 1'000'000'000 * kFrameRateDenominator / kFrameRateNumerator;
}

void RecordingObserver::OnRetrace(emu::EmulatedPc& pc, const emu::RetraceEvent& event) {
  if (stopped_) return;
  if (!RecordFrame(pc, event)) {
    Abandon();
    progress_.Finish(frames_, RecordedNs(), false);
    // Fail leaves this frame at once; nothing here needs destroying.
    pc.Fail(fault_);
  }
  progress_.Update(frames_, RecordedNs());
}

bool RecordingObserver::RecordFrame(const emu::EmulatedPc& pc, const emu::RetraceEvent& event) {
  const render::Image& shown = renderer_.Render(pc, event.frame);
  const bool changed = renderer_.Changed() || frames_ == 0;
  const render::Image* frame = &shown;
  if (settings_.aspect || settings_.scale > 1) {
    if (changed) {
      scaled_ = settings_.aspect ? render::ScaleToAspect(shown) : shown;
      if (settings_.scale > 1) scaled_ = render::ScaleNearest(scaled_, settings_.scale);
    }
    frame = &scaled_;
  }
  ++frames_;
  return sink_->Write(*frame, changed, &fault_);
}

void RecordingObserver::OnProgramEnd(emu::EmulatedPc& pc, int exit_code) {
  if (stopped_) return;
  // A host fault or a break cut the show short: no recording of half a show.
  if (!pc.HostFault().empty() || exit_code == 255) {
    Abandon();
    progress_.Finish(frames_, RecordedNs(), false);
    if (pc.HostFault().empty()) {
      std::fprintf(stderr, "ansiloader: recording stopped by a break; %s was not written\n",
                   settings_.path.c_str());
    } else {
      failure_ = "the recording was stopped; " + settings_.path + " was not written";
    }
    return;
  }
  stopped_ = true;
  const bool ok = sink_->Finish(&failure_) && output_->Commit(&failure_);
  sink_.reset();
  if (!ok) output_->Discard();
  completed_ = ok;
  progress_.Finish(frames_, RecordedNs(), ok);
}

void RecordingObserver::Abandon() {
  if (stopped_) return;
  stopped_ = true;
  if (sink_) sink_->Abandon();
  sink_.reset();
  if (output_) output_->Discard();
}

}  // namespace record
