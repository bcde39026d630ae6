// The operations of machine.h on the current emulated PC.
#include "machine/emulated/emulated_pc.h"
#include "machine/machine.h"

#ifndef __wasm__
extern "C" const char __executable_start;  // the linker's image base
#endif

using emu::EmulatedPc;

void TextCopyIn(TextMemory memory, uint16_t offset, const void* source, uint16_t count) {
  EmulatedPc::Current().Log(
      {.kind = emu::MachineEvent::kTextCopyIn, .window = memory, .offset = offset, .count = count});
  EmulatedPc::Current().TextWrite(memory, offset, static_cast<const uint8_t*>(source), count);
}

void TextCopyOut(TextMemory memory, uint16_t offset, void* target, uint16_t count) {
  EmulatedPc::Current().Log({.kind = emu::MachineEvent::kTextCopyOut,
                             .window = memory,
                             .offset = offset,
                             .count = count});
  EmulatedPc::Current().TextRead(memory, offset, static_cast<uint8_t*>(target), count);
}

void TextFill(TextMemory memory, uint16_t offset, uint8_t value, uint16_t count) {
  EmulatedPc::Current().Log({.kind = emu::MachineEvent::kTextFill,
                             .window = memory,
                             .offset = offset,
                             .count = count,
                             .value = value});
  EmulatedPc::Current().TextFill(memory, offset, value, count);
}

void TextStoreWord(TextMemory memory, uint16_t offset, uint16_t value) {
  EmulatedPc::Current().Log(
      {.kind = emu::MachineEvent::kTextStore, .window = memory, .offset = offset, .value = value});
  // A word at the window's last byte wraps to its first.
  const size_t size = EmulatedPc::kTextMemorySize;
  const uint8_t low = static_cast<uint8_t>(value), high = static_cast<uint8_t>(value >> 8);
  EmulatedPc::Current().TextWrite(memory, static_cast<uint16_t>(offset % size), &low, 1);
  EmulatedPc::Current().TextWrite(memory, static_cast<uint16_t>((offset + 1u) % size), &high, 1);
}

uint8_t BiosDataByte(uint16_t offset) { return EmulatedPc::Current().bios().Byte(offset); }

uint8_t PortIn(uint16_t port) { return EmulatedPc::Current().PortIn(port); }

void PortOut(uint16_t port, uint8_t value) { EmulatedPc::Current().PortOut(port, value); }

void BiosSetCursorShape(uint8_t start, uint8_t end) {
  EmulatedPc::Current().SetCursorShape(start, end);
}

void BiosSetCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
  EmulatedPc::Current().SetCursorPosition(page, row, column);
}

void BiosSetBlinking(bool blinking) { EmulatedPc::Current().SetBlinking(blinking); }

void BiosLoadUserFont(const uint8_t* table, uint16_t count, uint16_t first, uint8_t block,
                      uint8_t bytesPerGlyph) {
  EmulatedPc::Current().LoadUserFont(table, count, first, block, bytesPerGlyph);
}

void BiosLoadRomFont8x16(uint8_t block) { EmulatedPc::Current().LoadRomFont8x16(block); }

void BiosWaitMicroseconds(uint32_t microseconds) {
  EmulatedPc::Current().WaitMicroseconds(microseconds);
}

uint16_t BiosReadKey() { return EmulatedPc::Current().ReadKey(); }

bool BiosCheckKey(uint16_t* key) { return EmulatedPc::Current().CheckKey(key); }

void ArtRead(uint32_t offset, void* target, uint16_t count) {
  EmulatedPc::Current().ArtRead(offset, static_cast<uint8_t*>(target), count);
}

bool DosOutputIsDevice() { return EmulatedPc::Current().OutputIsA() == emu::OutputKind::kDevice; }

uint16_t DosOutputWrite(const void* data, uint16_t count) {
  return EmulatedPc::Current().OutputWrite(data, count);
}

void* HeapGet(uint16_t size) { return EmulatedPc::Current().HeapGet(size); }

void HeapRelease(void* block, uint16_t size) { EmulatedPc::Current().HeapRelease(block, size); }

void FaultPlace(const void* returnAddress, uint16_t* segment, uint16_t* offset) {
  // No segments here: the high and low 16 bits of the offset from the
  // executable's load base.
#ifdef __wasm__
  const uintptr_t base = 0;  // WebAssembly code offsets start at 0
#else
  const auto base = reinterpret_cast<uintptr_t>(&__executable_start);
#endif
  const auto place = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(returnAddress) - base);
  *segment = static_cast<uint16_t>(place >> 16);
  *offset = static_cast<uint16_t>(place);
}

void ProgramEnd(uint8_t exitCode) { EmulatedPc::Current().End(exitCode); }
