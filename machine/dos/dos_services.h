// The DOS (INT 21h) calls of the DOS build, one inline function each.
#ifndef ANSILOADER_MACHINE_DOS_DOS_SERVICES_H
#define ANSILOADER_MACHINE_DOS_DOS_SERVICES_H

#include <stdint.h>

namespace dos {

const uint16_t kStandardOutput = 1;

// AH=40h: writes count bytes to a handle. False on failure with the DOS
// error code in *result, else true with the count written in *result.
inline bool Write(uint16_t handle, const void* data, uint16_t count, uint16_t* result) {
  uint16_t ax;
  bool failed;
  asm volatile("int $0x21"
               : "=a"(ax), "=@ccc"(failed)
               : "a"(uint16_t{0x4000}), "b"(handle), "c"(count), "d"(data)
               : "memory");
  *result = ax;
  return !failed;
}

// AX=4400h: the device information word of a handle; false on failure.
inline bool DeviceInformation(uint16_t handle, uint16_t* information) {
  uint16_t dx;
  bool failed;
  asm volatile("int $0x21"
               : "=d"(dx), "=@ccc"(failed)
               : "a"(uint16_t{0x4400}), "b"(handle)
               : "memory");
  *information = dx;
  return !failed;
}

// AH=25h: points an interrupt vector at a routine of this segment.
inline void SetVector(uint8_t number, void (*handler)()) {
  asm volatile("int $0x21"
               :
               : "a"(static_cast<uint16_t>(0x2500 | number)), "d"(handler)
               : "memory");
}

// AH=3Ch: creates or truncates a file; false on failure.
inline bool Create(const char* name, uint16_t* handle) {
  uint16_t ax;
  bool failed;
  asm volatile("int $0x21"
               : "=a"(ax), "=@ccc"(failed)
               : "a"(uint16_t{0x3C00}), "c"(uint16_t{0}), "d"(name)
               : "memory");
  *handle = ax;
  return !failed;
}

// AH=3Eh: closes a handle; false on failure.
inline bool Close(uint16_t handle) {
  uint16_t ax;
  bool failed;
  asm volatile("int $0x21"
               : "=a"(ax), "=@ccc"(failed)
               : "a"(uint16_t{0x3E00}), "b"(handle)
               : "memory");
  return !failed;
}

// AH=4Ch: ends the program with an exit code.
[[noreturn]] inline void Exit(uint8_t code) {
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | code)));
  __builtin_unreachable();
}

}  // namespace dos

#endif
