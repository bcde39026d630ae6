#include "host/web/page_observers.h"

#include "host/web/page_imports.h"
#include "machine/emulated/vga_timing.h"

namespace web {
namespace {

double Milliseconds(uint64_t ns) { return static_cast<double>(ns) / 1e6; }

uint32_t PackedRgb(render::Rgb colour) {
  return static_cast<uint32_t>(colour.red) << 16 | static_cast<uint32_t>(colour.green) << 8 |
         colour.blue;
}

}  // namespace

const uint8_t* CanvasFrame::From(const render::Image& image) {
  const size_t pixels = static_cast<size_t>(image.width) * image.height;
  rgba_.resize(pixels * 4);
  const uint8_t* in = image.rgb.data();
  uint8_t* out = rgba_.data();
  for (size_t i = 0; i < pixels; ++i, in += 3, out += 4) {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
    out[3] = 0xFF;
  }
  return rgba_.data();
}

void PacedCanvas::OnRetrace(emu::EmulatedPc& pc, const emu::RetraceEvent& event) {
  const int answer = al_page_wait_retrace(Milliseconds(event.time_ns));
  if (answer & kPageStop) {
    pc.RequestBreak();
    return;
  }
  for (int keys = answer >> kPageKeyShift; keys > 0; --keys)
    pc.PushKey(emu::EmulatedPc::kDefaultKey);
  if ((answer & kPageLate) == 0) Present(pc, event.frame);
}

void PacedCanvas::OnProgramEnd(emu::EmulatedPc& pc, int /*exit_code*/) {
  Present(pc, pc.RetracesStarted());
}

void PacedCanvas::Present(const emu::EmulatedPc& pc, uint64_t frame) {
  const render::Image& image = renderer_.Render(pc, frame);
  if (presented_ && !renderer_.Changed()) return;
  presented_ = true;
  al_page_present(canvas_.From(image), image.width, image.height,
                  PackedRgb(renderer_.BorderColour()));
}

void StillFrame::OnRetrace(emu::EmulatedPc& pc, const emu::RetraceEvent& event) {
  if (!done_ && time_ns_ < emu::VgaTiming::RetraceStart(event.frame + 1)) Present(pc, event.frame);
}

void StillFrame::OnProgramEnd(emu::EmulatedPc& pc, int /*exit_code*/) {
  if (!done_) Present(pc, pc.RetracesStarted());
}

void StillFrame::Present(const emu::EmulatedPc& pc, uint64_t frame) {
  done_ = true;
  const render::Image& image = renderer_.Render(pc, frame);
  al_page_present(canvas_.From(image), image.width, image.height,
                  PackedRgb(renderer_.BorderColour()));
}

void FrameStream::OnRetrace(emu::EmulatedPc& pc, const emu::RetraceEvent& event) {
  const render::Image& image = renderer_.Render(pc, event.frame);
  Send(image, renderer_.Changed());
}

void FrameStream::OnProgramEnd(emu::EmulatedPc& pc, int /*exit_code*/) {
  if (!pc.HostFault().empty() || hold_frames_ == 0) return;
  uint64_t frame = pc.RetracesStarted();
  while (!render::CursorBlinkShows(frame) || !render::CharacterBlinkShows(frame)) ++frame;
  const render::Image& image = renderer_.Render(pc, frame);
  Send(image, renderer_.Changed());
  for (uint64_t i = 1; i < hold_frames_; ++i) Send(image, false);
}

void FrameStream::Send(const render::Image& image, bool changed) {
  changed = changed || frames_ == 0;
  al_page_record_frame(changed ? canvas_.From(image) : nullptr, image.width, image.height,
                       static_cast<double>(frames_++), changed);
}

}  // namespace web
