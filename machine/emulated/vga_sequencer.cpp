#include "machine/emulated/vga_sequencer.h"

namespace emu {

void VgaSequencer::LoadModeThree() {
  reset = 0x03;
  clocking_mode = 0x00;  // 9-dot cells
  map_mask = 0x03;       // CPU writes reach planes 0 and 1 (characters, attributes)
  character_map_select = 0x00;
  memory_mode = 0x02;  // odd/even addressing, 256 KiB
  index_ = 0;
}

uint8_t VgaSequencer::ReadData() const {
  switch (index_) {
    case kReset: return reset;
    case kClockingMode: return clocking_mode;
    case kMapMask: return map_mask;
    case kCharacterMapSelect: return character_map_select;
    case kMemoryMode: return memory_mode;
    default: return 0xFF;
  }
}

void VgaSequencer::WriteData(uint8_t value) {
  switch (index_) {
    case kReset: reset = value & 0x03; break;
    case kClockingMode: clocking_mode = value & 0x3D; break;
    case kMapMask: map_mask = value & 0x0F; break;
    case kCharacterMapSelect: character_map_select = value & 0x3F; break;
    case kMemoryMode: memory_mode = value & 0x0E; break;
    default: break;
  }
}

}  // namespace emu
