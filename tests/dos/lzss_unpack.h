// The packed stream of LOADER.EXE decoded by the rules the unpacker follows
// (dos/exe/unpack_stub.S), written apart from the packer to check it.
#ifndef ANSILOADER_TESTS_DOS_LZSS_UNPACK_H
#define ANSILOADER_TESTS_DOS_LZSS_UNPACK_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lzss_reference {

// Decodes count bytes; false when an item reaches outside the stream or
// before the start of the output.
inline bool Unpack(const std::vector<uint8_t>& stream, size_t count, std::vector<uint8_t>* out) {
  size_t at = 0;
  out->clear();
  while (out->size() < count) {
    if (at >= stream.size()) return false;
    const uint8_t flags = stream[at++];
    for (int bit = 0; bit < 8 && out->size() < count; ++bit) {
      if (flags >> bit & 1) {
        if (at >= stream.size()) return false;
        out->push_back(stream[at++]);
        continue;
      }
      if (at + 2 > stream.size()) return false;
      const int word = stream[at] | stream[at + 1] << 8;
      at += 2;
      const size_t distance = static_cast<size_t>(word & 0x0FFF) + 1;
      const int length = (word >> 12) + 3;
      if (distance > out->size()) return false;
      for (int i = 0; i < length; ++i) out->push_back((*out)[out->size() - distance]);
    }
  }
  return out->size() == count && at == stream.size();
}

}  // namespace lzss_reference

#endif
