// The BIOS data area at 0040:0000 as a mode 3 set leaves it, with the
// keyboard buffer (0040:001A-003D) and the video fields the BIOS keeps.
#ifndef ANSILOADER_MACHINE_EMULATED_BIOS_DATA_AREA_H
#define ANSILOADER_MACHINE_EMULATED_BIOS_DATA_AREA_H

#include <array>
#include <cstdint>

namespace emu {

class BiosDataArea {
 public:
  enum Offset : uint16_t {
    kKeyboardHead = 0x1A,
    kKeyboardTail = 0x1C,
    kKeyboardBufferStart = 0x1E,
    kKeyboardBufferEnd = 0x3E,
    kVideoMode = 0x49,
    kScreenColumns = 0x4A,
    kPageSize = 0x4C,
    kCursorPositionPage0 = 0x50,
    kCursorType = 0x60,
    kActivePage = 0x62,
    kCrtcBase = 0x63,
    kModeSelect = 0x65,  // the CGA mode select value; bit 5 = blink
    kCgaPalette = 0x66,
    kRowsMinusOne = 0x84,
    kCharacterHeight = 0x85,
  };

  BiosDataArea() { LoadModeThree(); }
  void LoadModeThree();
  void SetVideoMode(uint8_t mode);  // mode byte only, for mode 7 tests

  uint8_t Byte(uint16_t offset) const { return bytes_[offset & 0xFF]; }
  void SetByte(uint16_t offset, uint8_t value) { bytes_[offset & 0xFF] = value; }
  uint16_t Word(uint16_t offset) const {
    return static_cast<uint16_t>(Byte(offset) | Byte(offset + 1) << 8);
  }
  void SetWord(uint16_t offset, uint16_t value) {
    SetByte(offset, static_cast<uint8_t>(value));
    SetByte(offset + 1, static_cast<uint8_t>(value >> 8));
  }

  // Keyboard buffer: 16 words, one always free, so 15 keystrokes.
  bool PushKey(uint16_t code);
  bool PopKey(uint16_t* code);
  // The next keystroke without taking it; false when there is none.
  bool PeekKey(uint16_t* code) const;
  int KeyCount() const;

 private:
  std::array<uint8_t, 256> bytes_{};
};

}  // namespace emu

#endif
