#include "host/record/recording_observer.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>

#include "host/record/container_check.h"
#include "host/record/frame_rate.h"
#include "host/record/gif_writer.h"
#include "host/render/output_shape.h"
#include "host/text/quote.h"

namespace record {

RecordingObserver::RecordingObserver(const RecordingSettings& settings,
                                     std::unique_ptr<files::StagedOutput> output,
                                     std::unique_ptr<FrameSink> sink)
    : settings_(settings),
      output_(std::move(output)),
      sink_(std::move(sink)),
      progress_(settings.progress, settings.path) {}

RecordingObserver::~RecordingObserver() { Abandon(); }

uint64_t RecordingObserver::RecordedNs() const {
  return frames_ * 1'000'000'000 * kFrameRateDenominator / kFrameRateNumerator;
}

void RecordingObserver::OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                                  emu::FrontPanel& panel) {
  if (stopped_) return;
  if (!RecordFrame(pc, event.frame, true)) {
    Abandon();
    progress_.Finish(frames_, RecordedNs(), false);
    // A break request ends the show right after this retrace (the encoder
    // may have failed of it too); a write interrupted otherwise leaves it
    // running, and the lost recording is reported at the end.
    if (interrupted_ || pc.BreakRequested()) return;
    // Fail leaves this frame at once; nothing here needs destroying.
    panel.Fail(fault_);
  }
  progress_.Update(frames_, RecordedNs());
}

bool RecordingObserver::RecordFrame(const emu::EmulatedPc& pc, uint64_t frame_number, bool render) {
  const render::Image& shown = render ? renderer_.Render(pc, frame_number) : *last_shown_;
  last_shown_ = &shown;
  const bool changed = render && (renderer_.Changed() || frames_ == 0);
  const render::Image* frame = &shown;
  // The rows that changed, carried through the scaling; all of them for the
  // first frame.
  render::DirtyLines lines = renderer_.ChangedLines();
  if (frames_ == 0) lines.Reset(shown.height, true);
  const bool moved = render && renderer_.Moved();
  const render::OutputShape shape = ShapeOf(settings_);
  if (shape.Reshapes(shown.width)) {
    // Scaled when the sink will look at it (the last scaled frame stands in
    // for one it will not: only its size counts then).
    stale_ = stale_ || changed;
    if (stale_ && (scaled_.rgb.empty() || sink_->ShowsNext(changed, moved))) {
      stale_ = false;
      render::ToOutputShape(shown, shape, &scaled_);
    }
    // The rows of the 4:3 frame before it is enlarged.
    if (settings_.aspect) lines = lines.ScaledTo(shape.OutputHeight() / shape.scale);
    if (settings_.scale > 1) lines = lines.Repeated(settings_.scale);
    frame = &scaled_;
  }
  if (frames_ == 0) sink_->WatchBreakFlag(pc.BreakFlag());
  ++frames_;
  if (sink_->Write(*frame, changed, lines, moved, &fault_)) return true;
  interrupted_ = sink_->Interrupted();
  return false;
}

void RecordingObserver::OnProgramEnd(const emu::EmulatedPc& pc, int /*exit_code*/) {
  if (!stopped_ && !pc.BreakRequested() && pc.HostFault().empty()) {
    Complete(pc);
    return;
  }
  // A failure of its own, a host fault or a break cut the show short: no
  // recording of half a show.
  const bool was_stopped = stopped_;
  if (!was_stopped) {
    Abandon();
    progress_.Finish(frames_, RecordedNs(), false);
  }
  if (pc.BreakRequested()) {
    ReportBreak();
  } else if (!was_stopped) {
    failure_ = "the recording was stopped; " + settings_.path + " was not written";
  } else if (interrupted_) {
    failure_ = fault_ + "; " + settings_.path + " was not written";
  }
}

void RecordingObserver::Complete(const emu::EmulatedPc& pc) {
  std::string error;
  bool ok = HoldFinalScreen(pc);
  if (ok) {
    ok = sink_->Finish(&error) && IsWhole(&error);
  } else {
    error = fault_;
  }
  if (ok) {
    stopped_ = true;
    finished_ = true;
    sink_.reset();
    return;
  }
  Abandon();
  progress_.Finish(frames_, RecordedNs(), false);
  if (pc.BreakRequested()) {
    ReportBreak();
  } else {
    failure_ = error;
  }
}

void RecordingObserver::OnRunOver(bool broken) {
  if (!finished_) return;  // nothing to put in place; OnProgramEnd said why
  finished_ = false;
  if (broken) {
    Abandon();
    progress_.Finish(frames_, RecordedNs(), false);
    ReportBreak();
    return;
  }
  completed_ = output_->Commit(&failure_);
  progress_.Finish(frames_, RecordedNs(), completed_);
}

// The screen as the program left it (the credit line, the cursor below it),
// still, for the hold: rendered once in a phase where the cursor and
// blinking characters show, then repeated.
bool RecordingObserver::HoldFinalScreen(const emu::EmulatedPc& pc) {
  if (settings_.hold_frames == 0) return true;
  uint64_t frame = pc.RetracesStarted();
  while (!render::CursorBlinkShows(frame) || !render::CharacterBlinkShows(frame)) ++frame;
  for (uint64_t i = 0; i < settings_.hold_frames; ++i) {
    // A break ends the hold as it ends the show, however long the hold.
    if (pc.BreakRequested()) return false;
    if (!RecordFrame(pc, frame, i == 0)) return false;
    progress_.Update(frames_, RecordedNs());
  }
  return true;
}

// A video that its encoder said it finished is looked at before it takes
// the place of a file the user had.
bool RecordingObserver::IsWhole(std::string* error) {
  std::string ignored;
  const std::optional<RecordFormat> format = FormatOf(settings_.path, &ignored);
  if (!format || (*format != RecordFormat::kMp4 && *format != RecordFormat::kWebm &&
                  *format != RecordFormat::kMkv))
    return true;
  const int fd = output_->OpenForReading();
  std::string why = "cannot read it back";
  const bool whole = fd >= 0 && IsCompleteVideo(*format, fd, &why);
  if (fd >= 0) close(fd);
  if (!whole)
    *error = "recording " + settings_.path + " failed: the encoder ended without error but " +
             "the file it wrote is not complete (" + why + ")";
  return whole;
}

// A break keeps its own exit code, so it is reported here rather than as
// a failure.
void RecordingObserver::ReportBreak() {
  if (break_reported_) return;
  break_reported_ = true;
  std::fprintf(stderr, "ansiloader: recording stopped by a break; %s was not written\n",
               text::Printable(settings_.path).c_str());
}

void RecordingObserver::Abandon() {
  stopped_ = true;
  finished_ = false;
  if (sink_) sink_->Abandon();
  sink_.reset();
  if (output_ && !completed_) output_->Discard();
}

std::unique_ptr<RecordingObserver> OpenRecordingWith(const RecordingSettings& settings,
                                                     SinkMaker make, std::string* error) {
  const std::optional<RecordFormat> format = FormatOf(settings.path, error);
  if (!format) return nullptr;
  const render::OutputShape shape = ShapeOf(settings);
  const int width = shape.OutputWidth(), height = shape.OutputHeight();
  std::unique_ptr<files::StagedOutput> output =
      *format == RecordFormat::kPngDirectory
          ? files::StagedOutput::CreateDirectory(settings.path, "write", error)
          : files::StagedOutput::CreateFile(settings.path, "write", error);
  if (!output) return nullptr;
  std::unique_ptr<FrameSink> sink = make(*format, settings, *output, width, height, error);
  if (!sink) return nullptr;
  if (settings.fps) sink = std::make_unique<FrameRateSink>(std::move(sink), *settings.fps);
  // A write past a file size limit must fail with an error the recorder
  // reports, not kill the program. (The program ignores SIGPIPE: a write
  // into an encoder that has gone fails as well.)
  std::signal(SIGXFSZ, SIG_IGN);
  return std::make_unique<RecordingObserver>(settings, std::move(output), std::move(sink));
}

std::unique_ptr<FrameSink> MakeGifSink(const RecordingSettings& settings,
                                       files::StagedOutput& output, int width, int height,
                                       std::string* error) {
  return GifWriter::Open(output.Descriptor(), settings.path, width, height,
                         settings.gif_min_delay_cs, settings.gif_plays, error);
}

}  // namespace record
