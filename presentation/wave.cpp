#include "machine/machine.h"
#include "palette/palette.h"
#include "presentation/loader.h"
#include "presentation/real40.h"
#include "presentation/runtime.h"
#include "textscreen/textscreen.h"

uint8_t* WorkBuffer;
uint8_t* PristineBuffer;
uint16_t Angle;
uint8_t Frame;
uint8_t Row;
uint8_t Drift;
int16_t Shift;
int16_t Offset;

namespace {

const uint8_t WaveRows = 23;  // page rows 1-23
const uint8_t WaveFrames = 75;
const uint8_t AngleStep = 15;  // degrees per row
const uint8_t FrameDelayMs = 5;

void ClearBytes(uint8_t* target, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) target[i] = 0;
}

void CopyBytes(uint8_t* target, const uint8_t* source, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) target[i] = source[i];
}

}  // namespace

void MarkBuffersEmpty() {
  WorkBuffer = 0;
  PristineBuffer = 0;
}

void TakeBuffers() {
  WorkBuffer = static_cast<uint8_t*>(HeapGet(PageBytes));
  if (WorkBuffer == 0) EndWithError(203);
  PristineBuffer = static_cast<uint8_t*>(HeapGet(PageBytes));
  if (PristineBuffer == 0) EndWithError(203);
  TextCopyOut(ColourTextMemory, 0, WorkBuffer, PageBytes);
  TextCopyOut(ColourTextMemory, 0, PristineBuffer, PageBytes);
  Angle = 0;
}

void ComputeShift() {
  const Real40 radians = Real40Multiply(Real40FromInteger(Angle), PiOver180);
  const Real40 product = Real40Multiply(Real40Sine(radians), Real40FromInteger(Frame));
  Shift = static_cast<int16_t>(Real40Truncate(product));
}

void RowStep() {
  ClearBytes(WorkBuffer + Row * BytesPerRow, BytesPerRow);
  CopyBytes(WorkBuffer + (Row * 80 + Offset) * 2, PristineBuffer + Row * BytesPerRow,
            static_cast<uint16_t>(BytesPerRow - 2 * Offset));
  Angle = static_cast<uint16_t>(Angle + AngleStep);
  TextCopyIn(ColourTextMemory, 0, WorkBuffer, PresentedBytes);
}

void RowWave() {
  for (Frame = 1; Frame <= WaveFrames; ++Frame) {
    WaitRetrace();
    DelayMs(FrameDelayMs);
    for (Row = 1; Row <= WaveRows; ++Row) {
      ComputeShift();
      Offset = Shift;
      RowStep();
    }
  }
}

void SlideOut() {
  Drift = 0;
  for (Frame = WaveFrames; Frame >= 1; --Frame) {
    WaitRetrace();
    DelayMs(FrameDelayMs);
    ++Drift;
    for (Row = 1; Row <= WaveRows; ++Row) {
      ComputeShift();
      Offset = static_cast<int16_t>(Drift + Shift);
      RowStep();
    }
  }
}

void ReleaseBuffers() {
  HeapRelease(WorkBuffer, PageBytes);
  HeapRelease(PristineBuffer, PageBytes);
}
