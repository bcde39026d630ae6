#include "machine/dos/art_cells.h"

#include "machine/dos/real_mode.h"
#include "machine/dos/startup.h"
#include "machine/machine.h"

namespace {

const uint16_t kPspParagraphs = 0x10;        // the load image follows the PSP
const uint16_t kSegmentParagraphs = 0x1000;  // 64 KiB

uint16_t g_cells_segment;

// Bytes at a 32-bit offset from a segment.
uint8_t LoadByte(uint16_t segment, uint32_t offset) {
  return real_mode::FarLoadByte(static_cast<uint16_t>(segment + (offset >> 4)),
                                static_cast<uint16_t>(offset & 15));
}

void StoreByte(uint16_t segment, uint32_t offset, uint8_t value) {
  real_mode::FarStoreByte(static_cast<uint16_t>(segment + (offset >> 4)),
                          static_cast<uint16_t>(offset & 15), value);
}

}  // namespace

// The stream of the project's LZSS packer (dos/exe/lzss.h): a flag byte,
// then eight items, bit 0 first; a set bit is a literal byte, a clear bit a
// little-endian word (distance - 1) | (length - 3) << 12 that copies length
// bytes from distance bytes back.
void UnpackArtCells(uint32_t size) {
  const uint16_t packed = static_cast<uint16_t>(g_psp_segment + kPspParagraphs);
  g_cells_segment = static_cast<uint16_t>(real_mode::CodeSegment() + kSegmentParagraphs);
  uint32_t in = 0;
  uint32_t out = 0;
  while (out < size) {
    uint8_t flags = LoadByte(packed, in++);
    for (uint8_t item = 0; item < 8 && out < size;
         ++item, flags = static_cast<uint8_t>(flags >> 1)) {
      if (flags & 1) {
        StoreByte(g_cells_segment, out++, LoadByte(packed, in++));
        continue;
      }
      const uint16_t word =
          static_cast<uint16_t>(LoadByte(packed, in) | LoadByte(packed, in + 1) << 8);
      in += 2;
      uint32_t from = out - ((word & 0x0FFFu) + 1);
      for (uint8_t length = static_cast<uint8_t>((word >> 12) + 3); length > 0 && out < size;
           --length)
        StoreByte(g_cells_segment, out++, LoadByte(g_cells_segment, from++));
    }
  }
}

void ArtRead(uint32_t offset, void* target, uint16_t count) {
  real_mode::FarCopyOut(static_cast<uint16_t>(g_cells_segment + (offset >> 4)),
                        static_cast<uint16_t>(offset & 15), target, count);
}
