#include "host/web/page_observers.h"

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include "host/render/image_scale.h"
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

CanvasFrame::Lines CanvasFrame::Update(const render::Image& image,
                                       const render::DirtyLines& changed) {
  if (image.width != width_ || image.height != height_) {
    width_ = image.width;
    height_ = image.height;
    rgba_.assign(static_cast<size_t>(width_) * height_ * 4, 0xFF);
    for (int y = 0; y < height_; ++y) Convert(image, y);
    return {0, height_};
  }
  if (!changed.Any()) return {0, 0};
  for (int y = changed.First(); y <= changed.Last(); ++y)
    if (changed.IsDirty(y)) Convert(image, y);
  return {changed.First(), changed.Last() - changed.First() + 1};
}

void CanvasFrame::Convert(const render::Image& image, int y) {
  const uint8_t* in = image.rgb.data() + static_cast<size_t>(y) * width_ * 3;
  uint8_t* out = rgba_.data() + static_cast<size_t>(y) * width_ * 4;
  int x = 0;
#ifdef __wasm_simd128__
  // Four dots at a time: 12 of the 16 bytes read spread over 16, alpha set.
  // A read takes 4 bytes past the four dots, so it stops 2 dots early.
  const v128_t alpha = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
  for (; x + 6 <= width_; x += 4, in += 12, out += 16) {
    const v128_t dots = wasm_v128_load(in);
    wasm_v128_store(out, wasm_v128_or(wasm_i8x16_shuffle(dots, dots, 0, 1, 2, 0, 3, 4, 5, 0, 6, 7,
                                                         8, 0, 9, 10, 11, 0),
                                      alpha));
  }
#endif
  for (; x < width_; ++x, in += 3, out += 4) {  // alpha stays 0xFF
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
  }
}

void PacedCanvas::OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                            emu::FrontPanel& panel) {
  const int answer = al_page_wait_retrace(Milliseconds(event.time_ns));
  if (answer & kPageStop) {
    panel.RequestBreak();
    return;
  }
  // In the order they came; a full BIOS buffer drops a key, as on a PC.
  for (int key = al_page_next_key(); key != 0; key = al_page_next_key())
    panel.PushKey(static_cast<uint16_t>(key));
  if ((answer & kPageLate) == 0) Present(pc, event.frame);
}

void PacedCanvas::OnProgramEnd(const emu::EmulatedPc& pc, int /*exit_code*/) {
  Present(pc, pc.RetracesStarted());
}

void PacedCanvas::Present(const emu::EmulatedPc& pc, uint64_t frame) {
  const render::Image& image = renderer_.Render(pc, frame);
  if (!renderer_.Changed()) return;
  const CanvasFrame::Lines lines = canvas_.Update(image, renderer_.ChangedLines());
  al_page_present(canvas_.Pixels(), image.width, image.height, PackedRgb(renderer_.BorderColour()),
                  lines.first, lines.count);
}

void StillFrame::OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                           emu::FrontPanel&) {
  if (!done_ && time_ns_ < emu::VgaTiming::RetraceStart(event.frame + 1)) Present(pc, event.frame);
}

void StillFrame::OnProgramEnd(const emu::EmulatedPc& pc, int /*exit_code*/) {
  if (!done_) Present(pc, pc.RetracesStarted());
}

void StillFrame::Present(const emu::EmulatedPc& pc, uint64_t frame) {
  done_ = true;
  const render::Image& image = renderer_.Render(pc, frame);
  canvas_.Update(image, renderer_.ChangedLines());
  al_page_present(canvas_.Pixels(), image.width, image.height, PackedRgb(renderer_.BorderColour()),
                  0, image.height);
}

void RecordingProgress::OnRetrace(const emu::EmulatedPc&, const emu::RetraceEvent& event,
                                  emu::FrontPanel&) {
  constexpr uint64_t kEvery = 35;
  if (event.frame - last_ < kEvery) return;
  last_ = event.frame;
  al_page_record_progress(static_cast<double>(emu::VgaTiming::RetraceStart(event.frame)) / 1e9);
}

}  // namespace web
