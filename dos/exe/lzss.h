// The packed stream of a packed LOADER.EXE (the format unpack_stub.S reads):
// a flag byte, then eight items, bit 0 first; a set bit is a literal byte, a
// clear bit a little-endian word (distance - 1) | (length - 3) << 12 that
// copies length bytes (3 to 18) from distance bytes back (1 to 4096).
#ifndef ANSILOADER_DOS_EXE_LZSS_H
#define ANSILOADER_DOS_EXE_LZSS_H

#include <cstdint>
#include <vector>

namespace exe {

inline constexpr int kMinimumMatch = 3;
inline constexpr int kMaximumMatch = 18;
inline constexpr int kWindow = 4096;

// The shortest stream for this format (an optimal parse).
std::vector<uint8_t> Pack(const std::vector<uint8_t>& data);

}  // namespace exe

#endif
