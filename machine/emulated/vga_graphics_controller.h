// VGA graphics controller: index port 0x3CE, data port 0x3CF, registers
// 00h-08h. It maps video memory into the CPU's address space and picks the
// plane CPU reads come from.
#ifndef ANSILOADER_MACHINE_EMULATED_VGA_GRAPHICS_CONTROLLER_H
#define ANSILOADER_MACHINE_EMULATED_VGA_GRAPHICS_CONTROLLER_H

#include <cstdint>

namespace emu {

class VgaGraphicsController {
 public:
  enum Register : uint8_t {
    kSetReset = 0x00,
    kEnableSetReset = 0x01,
    kColourCompare = 0x02,
    kDataRotate = 0x03,
    kReadMapSelect = 0x04,
    kGraphicsMode = 0x05,
    kMiscellaneous = 0x06,
    kColourDontCare = 0x07,
    kBitMask = 0x08,
  };
  static constexpr uint8_t kOddEvenRead = 0x10;      // graphics mode bit 4
  static constexpr uint8_t kGraphicsModeBit = 0x01;  // miscellaneous bit 0

  VgaGraphicsController() { LoadModeThree(); }
  void LoadModeThree();

  void WriteIndex(uint8_t index) { index_ = index & 0x0F; }
  uint8_t ReadIndex() const { return index_; }
  uint8_t ReadData() const;
  void WriteData(uint8_t value);

  // The CPU address range video memory answers at (miscellaneous bits 2-3):
  // A0000h-BFFFFh, A0000h-AFFFFh, B0000h-B7FFFh or B8000h-BFFFFh.
  uint32_t WindowStart() const;
  uint32_t WindowSize() const;

  uint8_t set_reset = 0x00;
  uint8_t enable_set_reset = 0x00;
  uint8_t colour_compare = 0x00;
  uint8_t data_rotate = 0x00;
  uint8_t read_map_select = 0x00;
  uint8_t graphics_mode = 0x10;
  uint8_t miscellaneous = 0x0E;
  uint8_t colour_dont_care = 0x00;
  uint8_t bit_mask = 0xFF;

 private:
  uint8_t index_ = 0;
};

}  // namespace emu

#endif
