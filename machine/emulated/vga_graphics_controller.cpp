#include "machine/emulated/vga_graphics_controller.h"

namespace emu {

void VgaGraphicsController::LoadModeThree() {
  set_reset = enable_set_reset = colour_compare = data_rotate = 0x00;
  read_map_select = 0x00;
  graphics_mode = 0x10;  // odd/even reads
  miscellaneous = 0x0E;  // text, chained odd/even, memory at B8000h-BFFFFh
  colour_dont_care = 0x00;
  bit_mask = 0xFF;
  index_ = 0;
}

uint8_t VgaGraphicsController::ReadData() const {
  switch (index_) {
    case kSetReset: return set_reset;
    case kEnableSetReset: return enable_set_reset;
    case kColourCompare: return colour_compare;
    case kDataRotate: return data_rotate;
    case kReadMapSelect: return read_map_select;
    case kGraphicsMode: return graphics_mode;
    case kMiscellaneous: return miscellaneous;
    case kColourDontCare: return colour_dont_care;
    case kBitMask: return bit_mask;
    default: return 0xFF;
  }
}

void VgaGraphicsController::WriteData(uint8_t value) {
  switch (index_) {
    case kSetReset: set_reset = value & 0x0F; break;
    case kEnableSetReset: enable_set_reset = value & 0x0F; break;
    case kColourCompare: colour_compare = value & 0x0F; break;
    case kDataRotate: data_rotate = value & 0x1F; break;
    case kReadMapSelect: read_map_select = value & 0x03; break;
    case kGraphicsMode: graphics_mode = value & 0x7B; break;
    case kMiscellaneous: miscellaneous = value & 0x0F; break;
    case kColourDontCare: colour_dont_care = value & 0x0F; break;
    case kBitMask: bit_mask = value; break;
    default: break;
  }
}

uint32_t VgaGraphicsController::WindowStart() const {
  static constexpr uint32_t kStart[4] = {0xA0000, 0xA0000, 0xB0000, 0xB8000};
  return kStart[miscellaneous >> 2 & 3];
}

uint32_t VgaGraphicsController::WindowSize() const {
  static constexpr uint32_t kSize[4] = {0x20000, 0x10000, 0x8000, 0x8000};
  return kSize[miscellaneous >> 2 & 3];
}

}  // namespace emu
