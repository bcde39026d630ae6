// Real-mode access for the DOS build: byte port I/O and memory outside the
// program's own segment. The program keeps DS = ES = SS = CS (tiny model);
// a far target is reached through ES only for the length of one string
// instruction, a far source through FS.
#ifndef ANSILOADER_MACHINE_DOS_REAL_MODE_H
#define ANSILOADER_MACHINE_DOS_REAL_MODE_H

#include <stdint.h>

namespace real_mode {

inline uint8_t InByte(uint16_t port) {
  uint8_t value;
  asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
  return value;
}

inline void OutByte(uint16_t port, uint8_t value) {
  asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port));
}

// count bytes from the near source to segment:offset.
inline void FarCopyIn(uint16_t segment, uint16_t offset, const void* source, uint16_t count) {
  uint32_t target = offset;
  uint32_t length = count;
  asm volatile(
      "pushl %%es\n\t"
      "movw %w3, %%es\n\t"
      "rep movsb\n\t"
      "popl %%es"
      : "+D"(target), "+S"(source), "+c"(length)
      : "r"(segment)
      : "memory");
}

// count bytes from segment:offset to the near target.
inline void FarCopyOut(uint16_t segment, uint16_t offset, void* target, uint16_t count) {
  uint32_t source = offset;
  uint32_t length = count;
  asm volatile(
      "movw %w3, %%fs\n\t"
      "rep movsb %%fs:(%%si), %%es:(%%di)"
      : "+D"(target), "+S"(source), "+c"(length)
      : "r"(segment)
      : "memory");
}

inline void FarFill(uint16_t segment, uint16_t offset, uint8_t value, uint16_t count) {
  uint32_t target = offset;
  uint32_t length = count;
  asm volatile(
      "pushl %%es\n\t"
      "movw %w3, %%es\n\t"
      "rep stosb\n\t"
      "popl %%es"
      : "+D"(target), "+c"(length)
      : "a"(value), "r"(segment)
      : "memory");
}

inline void FarStoreWord(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile(
      "movw %w0, %%fs\n\t"
      "movw %w1, %%fs:(%2)"
      :
      : "r"(segment), "r"(value), "b"(static_cast<uint32_t>(offset))
      : "memory");
}

inline uint8_t FarLoadByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile(
      "movw %w1, %%fs\n\t"
      "movb %%fs:(%2), %0"
      : "=q"(value)
      : "r"(segment), "b"(static_cast<uint32_t>(offset))
      : "memory");
  return value;
}

inline void FarStoreByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile(
      "movw %w0, %%fs\n\t"
      "movb %b1, %%fs:(%2)"
      :
      : "r"(segment), "q"(value), "b"(static_cast<uint32_t>(offset))
      : "memory");
}

inline uint16_t FarLoadWord(uint16_t segment, uint16_t offset) {
  return static_cast<uint16_t>(FarLoadByte(segment, offset) |
                               FarLoadByte(segment, static_cast<uint16_t>(offset + 1)) << 8);
}

inline uint16_t CodeSegment() {
  uint16_t segment;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

}  // namespace real_mode

#endif
