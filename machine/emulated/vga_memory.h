// VGA video memory: four planes of 64 KiB. In text mode plane 0 holds the
// character codes, plane 1 the attributes and plane 2 the fonts (eight
// blocks of 256 glyphs, 32 bytes each); the CPU reaches them through the
// window the graphics controller maps (see Vga::CpuWrite).
#ifndef ANSILOADER_MACHINE_EMULATED_VGA_MEMORY_H
#define ANSILOADER_MACHINE_EMULATED_VGA_MEMORY_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace emu {

class VgaMemory {
 public:
  static constexpr size_t kPlaneSize = 0x10000;
  static constexpr int kPlaneCount = 4;
  static constexpr int kFontPlane = 2;
  static constexpr uint32_t kGlyphBytes = 32;

  uint8_t Read(int plane, size_t address) const {
    return planes_[plane][address & (kPlaneSize - 1)];
  }
  void Write(int plane, size_t address, uint8_t value) {
    planes_[plane][address & (kPlaneSize - 1)] = value;
    if (plane == kFontPlane) ++font_writes_;
  }
  // Odd/even writes of a text screen from CPU offset `offset` on: even
  // offsets to plane 0, odd ones to plane 1, both at the offset with bit 0
  // cleared.
  void WriteCharactersAndAttributes(size_t offset, const uint8_t* source, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const size_t at = offset + i;
      planes_[at & 1][(at & ~size_t{1}) & (kPlaneSize - 1)] = source[i];
    }
  }
  const uint8_t* Plane(int plane) const { return planes_[plane].data(); }

  // Offset in plane 2 of font block 0-7: blocks 0-3 at 0, 16, 32 and 48 KiB,
  // blocks 4-7 8 KiB above them.
  static size_t FontBlockOffset(int block) {
    return static_cast<size_t>(block & 3) * 0x4000 + static_cast<size_t>(block >> 2 & 1) * 0x2000;
  }
  // Counts writes to plane 2, so a display knows when the font may differ.
  uint64_t FontWrites() const { return font_writes_; }

 private:
  std::array<std::array<uint8_t, kPlaneSize>, kPlaneCount> planes_{};
  uint64_t font_writes_ = 0;
};

}  // namespace emu

#endif
