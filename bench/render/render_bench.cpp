// Renderer speed: a frame where every scan line changed, one where nothing
// did (at the same and at advancing refresh counts), one where a single text
// row did, and the 4:3 scaling.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "host/render/image_scale.h"
#include "host/render/vga_renderer.h"
#include "machine/emulated/emulated_pc.h"

namespace {

// Random characters in random colours, no blinking, full-height rows.
void FillRandom(emu::EmulatedPc& pc, uint32_t seed) {
  std::mt19937 random(seed);
  for (size_t i = 0; i < emu::EmulatedPc::kTextMemorySize; i += 2) {
    pc.SetColourTextByte(i, static_cast<uint8_t>(random()));
    pc.SetColourTextByte(i + 1, static_cast<uint8_t>(random() & 0x7F));
  }
}

void BM_FullFrame(benchmark::State& state) {
  emu::EmulatedPc pages[2];
  FillRandom(pages[0], 1);
  FillRandom(pages[1], 2);
  render::VgaRenderer renderer;
  uint64_t frame = 0;
  for (auto _ : state) {
    // Every cell differs between the two pages, so every scan line is drawn.
    benchmark::DoNotOptimize(renderer.Render(pages[frame & 1], frame).rgb.data());
    ++frame;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullFrame);

void BM_UnchangedFrame(benchmark::State& state) {
  emu::EmulatedPc pc;
  FillRandom(pc, 1);
  render::VgaRenderer renderer;
  renderer.Render(pc, 0);
  for (auto _ : state) benchmark::DoNotOptimize(renderer.Render(pc, 0).rgb.data());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnchangedFrame);

// Nothing changes but the refresh count, as on a still screen: every 16th
// frame the character blink phase turns and the lines are checked one by one.
void BM_UnchangedFrameAdvancing(benchmark::State& state) {
  emu::EmulatedPc pc;
  FillRandom(pc, 1);
  pc.SetCrtcRegister(emu::VgaCrtc::kCursorStart, 0x20);
  render::VgaRenderer renderer;
  uint64_t frame = 0;
  renderer.Render(pc, frame);
  for (auto _ : state) benchmark::DoNotOptimize(renderer.Render(pc, ++frame).rgb.data());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnchangedFrameAdvancing);

void BM_OneRowChanged(benchmark::State& state) {
  emu::EmulatedPc pc;
  FillRandom(pc, 1);
  render::VgaRenderer renderer;
  renderer.Render(pc, 0);
  uint8_t ch = 0;
  for (auto _ : state) {
    pc.SetColourTextByte(12 * 160 + 40, ++ch);  // one cell of text row 12
    benchmark::DoNotOptimize(renderer.Render(pc, 0).rgb.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneRowChanged);

void BM_ScaleToAspect(benchmark::State& state) {
  emu::EmulatedPc pc;
  FillRandom(pc, 1);
  render::VgaRenderer renderer;
  const render::Image& frame = renderer.Render(pc, 0);
  for (auto _ : state) benchmark::DoNotOptimize(render::ScaleToAspect(frame).rgb.data());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScaleToAspect);

}  // namespace

BENCHMARK_MAIN();
