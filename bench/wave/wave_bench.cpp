// Cost of the 40-bit sine beside the row step it serves: one Shift as the
// wave computes it, and a whole wave and slide-out (3450 row steps) on the
// emulated PC with no display attached.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "machine/emulated/emulated_pc.h"
#include "presentation/loader.h"
#include "presentation/real40.h"

namespace {

const int ShowRowSteps = 150 * 23;

// Shift = trunc(sin(Angle * pi/180) * Frame), over the show's angles and
// amplitudes.
void BM_ShiftFromSine(benchmark::State& state) {
  int step = 0;
  for (auto _ : state) {
    const int32_t angle = 15 * step;
    const int32_t frame = 1 + step % 75;
    const Real40 radians = Real40Multiply(Real40FromInteger(angle), PiOver180);
    const Real40 product = Real40Multiply(Real40Sine(radians), Real40FromInteger(frame));
    benchmark::DoNotOptimize(Real40Truncate(product));
    if (++step == ShowRowSteps) step = 0;
  }
}
BENCHMARK(BM_ShiftFromSine);

// The sine alone.
void BM_Sine(benchmark::State& state) {
  Real40 radians[ShowRowSteps];
  for (int i = 0; i < ShowRowSteps; ++i)
    radians[i] = Real40Multiply(Real40FromInteger(15 * i), PiOver180);
  int step = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Real40Sine(radians[step]));
    if (++step == ShowRowSteps) step = 0;
  }
}
BENCHMARK(BM_Sine);

void WaveAndSlideOut() {
  TakeBuffers();
  RowWave();
  SlideOut();
  ReleaseBuffers();
}

// Stages 11 to 13 and 15: each row step clears, copies and presents the
// page; each frame waits for a retrace and 5 ms of virtual time.
void BM_WaveAndSlideOut(benchmark::State& state) {
  emu::EmulatedPc pc;
  for (auto _ : state) {
    if (pc.Run(WaveAndSlideOut) != -1) {
      state.SkipWithError("the wave ended the program");
      break;
    }
  }
  state.counters["row_steps"] =
      benchmark::Counter(ShowRowSteps, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["seconds_per_row_step"] = benchmark::Counter(
      ShowRowSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WaveAndSlideOut)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
