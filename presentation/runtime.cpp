#include "presentation/runtime.h"

#include "machine/machine.h"

uint8_t OutputBuffer[OutputBufferSize];
uint8_t OutputCount;
bool OutputIsDevice;

namespace {

// Writes the buffer; returns the DOS error code (0 when written).
uint16_t FlushOutput() {
  uint16_t error = 0;
  if (OutputCount > 0) error = DosOutputWrite(OutputBuffer, OutputCount);
  OutputCount = 0;
  return error;
}

void WriteCharacter(uint8_t ch) { DosOutputWrite(&ch, 1); }

void WriteHex(uint16_t value) {
  for (int shift = 12; shift >= 0; shift -= 4) {
    const uint8_t digit = static_cast<uint8_t>((value >> shift) & 0xF);
    WriteCharacter(static_cast<uint8_t>(digit < 10 ? '0' + digit : 'A' + digit - 10));
  }
}

}  // namespace

void StartUp() {
  OutputCount = 0;
  OutputIsDevice = DosOutputIsDevice();
}

void WriteOutput(const uint8_t* bytes, uint8_t count) {
  for (uint8_t i = 0; i < count; ++i) {
    if (OutputCount == OutputBufferSize) {
      const uint16_t error = FlushOutput();
      if (error != 0) EndWithError(static_cast<uint8_t>(error));
    }
    OutputBuffer[OutputCount++] = bytes[i];
  }
  if (OutputIsDevice) {
    const uint16_t error = FlushOutput();
    if (error != 0) EndWithError(static_cast<uint8_t>(error));
  }
}

void CloseStandardFiles() { FlushOutput(); }

__attribute__((noinline)) void EndWithError(uint8_t number) {
  uint16_t segment;
  uint16_t offset;
  FaultPlace(__builtin_return_address(0), &segment, &offset);
  CloseStandardFiles();

  static const char Prefix[] = "Runtime error ";
  for (const char* p = Prefix; *p != 0; ++p) WriteCharacter(static_cast<uint8_t>(*p));
  WriteCharacter(static_cast<uint8_t>('0' + number / 100));
  WriteCharacter(static_cast<uint8_t>('0' + number / 10 % 10));
  WriteCharacter(static_cast<uint8_t>('0' + number % 10));
  static const char At[] = " at ";
  for (const char* p = At; *p != 0; ++p) WriteCharacter(static_cast<uint8_t>(*p));
  WriteHex(segment);
  WriteCharacter(':');
  WriteHex(offset);
  WriteCharacter('.');
  WriteCharacter(0x0D);
  WriteCharacter(0x0A);
  ProgramEnd(number);
}
