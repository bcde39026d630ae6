// VGA sequencer: index port 0x3C4, data port 0x3C5, registers 00h-04h.
// It times the dots of a character cell and steers CPU writes to the
// memory planes.
#ifndef ANSILOADER_MACHINE_EMULATED_VGA_SEQUENCER_H
#define ANSILOADER_MACHINE_EMULATED_VGA_SEQUENCER_H

#include <cstdint>

namespace emu {

class VgaSequencer {
 public:
  enum Register : uint8_t {
    kReset = 0x00,
    kClockingMode = 0x01,
    kMapMask = 0x02,
    kCharacterMapSelect = 0x03,
    kMemoryMode = 0x04,
  };
  static constexpr uint8_t kEightDotClock = 0x01;   // clocking mode bit 0
  static constexpr uint8_t kScreenOff = 0x20;       // clocking mode bit 5
  static constexpr uint8_t kExtendedMemory = 0x02;  // memory mode bit 1
  static constexpr uint8_t kOddEvenDisable = 0x04;  // memory mode bit 2
  static constexpr uint8_t kChain4 = 0x08;          // memory mode bit 3

  VgaSequencer() { LoadModeThree(); }
  void LoadModeThree();

  void WriteIndex(uint8_t index) { index_ = index & 0x07; }
  uint8_t ReadIndex() const { return index_; }
  uint8_t ReadData() const;
  void WriteData(uint8_t value);

  // 8 or 9 dots per character cell.
  int CellWidth() const { return (clocking_mode & kEightDotClock) ? 8 : 9; }
  // Font blocks 0-7 chosen by the character map select register: map A
  // serves attributes with bit 3 set, map B those with bit 3 clear.
  int CharacterMapA() const {
    return (character_map_select >> 2 & 3) | (character_map_select >> 3 & 4);
  }
  int CharacterMapB() const { return (character_map_select & 3) | (character_map_select >> 2 & 4); }

  uint8_t reset = 0x03;
  uint8_t clocking_mode = 0x00;
  uint8_t map_mask = 0x03;
  uint8_t character_map_select = 0x00;
  uint8_t memory_mode = 0x02;

 private:
  uint8_t index_ = 0;
};

}  // namespace emu

#endif
