// Text memory, the BIOS data area, ports and the BIOS services of machine.h
// on the real PC.
#include "machine/dos/real_mode.h"
#include "machine/machine.h"

namespace {

const uint16_t kColourTextSegment = 0xB800;
const uint16_t kMonoTextSegment = 0xB000;
const uint16_t kBiosDataSegment = 0x0040;

uint16_t SegmentOf(TextMemory memory) {
  return memory == MonoTextMemory ? kMonoTextSegment : kColourTextSegment;
}

}  // namespace

void TextCopyIn(TextMemory memory, uint16_t offset, const void* source, uint16_t count) {
  real_mode::FarCopyIn(SegmentOf(memory), offset, source, count);
}

void TextCopyOut(TextMemory memory, uint16_t offset, void* target, uint16_t count) {
  real_mode::FarCopyOut(SegmentOf(memory), offset, target, count);
}

void TextFill(TextMemory memory, uint16_t offset, uint8_t value, uint16_t count) {
  real_mode::FarFill(SegmentOf(memory), offset, value, count);
}

void TextStoreWord(TextMemory memory, uint16_t offset, uint16_t value) {
  real_mode::FarStoreWord(SegmentOf(memory), offset, value);
}

uint8_t BiosDataByte(uint16_t offset) { return real_mode::FarLoadByte(kBiosDataSegment, offset); }

uint8_t PortIn(uint16_t port) { return real_mode::InByte(port); }

void PortOut(uint16_t port, uint8_t value) { real_mode::OutByte(port, value); }

void BiosSetCursorShape(uint8_t start, uint8_t end) {
  uint16_t ax = 0x0100;
  asm volatile("int $0x10" : "+a"(ax) : "c"(static_cast<uint16_t>(start << 8 | end)) : "memory");
}

void BiosSetCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
  uint16_t ax = 0x0200;
  asm volatile("int $0x10"
               : "+a"(ax)
               : "b"(static_cast<uint16_t>(page << 8)),
                 "d"(static_cast<uint16_t>(row << 8 | column))
               : "memory");
}

void BiosSetBlinking(bool blinking) {
  uint16_t ax = 0x1003;
  asm volatile("int $0x10" : "+a"(ax) : "b"(static_cast<uint16_t>(blinking ? 1 : 0)) : "memory");
}

// ES:BP points at the table; ES is DS in the tiny model. BP may hold a
// variable of the compiled code, so it is saved around the call.
void BiosLoadUserFont(const uint8_t* table, uint16_t count, uint16_t first, uint8_t block,
                      uint8_t bytes_per_glyph) {
  uint16_t ax = 0x1100;
  asm volatile(
      "pushl %%ebp\n\t"
      "movl %k1, %%ebp\n\t"
      "int $0x10\n\t"
      "popl %%ebp"
      : "+a"(ax)
      : "S"(table), "b"(static_cast<uint16_t>(bytes_per_glyph << 8 | block)), "c"(count), "d"(first)
      : "memory");
}

void BiosLoadRomFont8x16(uint8_t block) {
  uint16_t ax = 0x1104;
  asm volatile("int $0x10" : "+a"(ax) : "b"(static_cast<uint16_t>(block)) : "memory");
}

void BiosWaitMicroseconds(uint32_t microseconds) {
  uint16_t ax = 0x8600;
  asm volatile("int $0x15"
               : "+a"(ax)
               : "c"(static_cast<uint16_t>(microseconds >> 16)),
                 "d"(static_cast<uint16_t>(microseconds))
               : "cc", "memory");
}

uint16_t BiosReadKey() {
  uint16_t ax = 0x0000;
  asm volatile("int $0x16" : "+a"(ax) : : "cc", "memory");
  return ax;
}

// ZF clear: a keystroke waits, its code in AX.
bool BiosCheckKey(uint16_t* key) {
  uint16_t ax = 0x0100;
  bool none;
  asm volatile("int $0x16" : "+a"(ax), "=@ccz"(none) : : "memory");
  *key = ax;
  return !none;
}
