// VGA CRT controller: index port 0x3D4, data port 0x3D5, registers 00h-18h
// as a mode 3 set leaves them.
#ifndef ANSILOADER_MACHINE_EMULATED_VGA_CRTC_H
#define ANSILOADER_MACHINE_EMULATED_VGA_CRTC_H

#include <array>
#include <cstdint>

namespace emu {

class VgaCrtc {
 public:
  enum Register : uint8_t {
    kPresetRowScan = 0x08,
    kMaximumScanLine = 0x09,
    kCursorStart = 0x0A,
    kCursorEnd = 0x0B,
    kStartAddressHigh = 0x0C,
    kStartAddressLow = 0x0D,
    kCursorLocationHigh = 0x0E,
    kCursorLocationLow = 0x0F,
    kVerticalRetraceEnd = 0x11,
    kVerticalDisplayEnd = 0x12,
    kOffset = 0x13,
    kUnderlineLocation = 0x14,
    kRegisterCount = 0x19,
  };

  VgaCrtc() { LoadModeThreeDefault(); }
  void LoadModeThreeDefault();

  void WriteIndex(uint8_t index) { index_ = index; }
  uint8_t ReadIndex() const { return index_; }
  uint8_t ReadData() const;
  void WriteData(uint8_t value);

  uint8_t Get(uint8_t reg) const { return reg < kRegisterCount ? regs_[reg] : 0; }
  void Set(uint8_t reg, uint8_t value) {
    if (reg < kRegisterCount) regs_[reg] = value;
  }

  // Character height in scan lines: Maximum Scan Line bits 0-4, plus one.
  int CharacterHeight() const { return (regs_[kMaximumScanLine] & 0x1F) + 1; }
  uint16_t StartAddress() const {
    return static_cast<uint16_t>(regs_[kStartAddressHigh] << 8 | regs_[kStartAddressLow]);
  }
  // Preset Row Scan: bits 0-4, the glyph line the top text row starts at
  // (smooth vertical scrolling); bits 5-6, the byte panning, characters
  // added to the start address.
  int PresetRowScan() const { return regs_[kPresetRowScan] & 0x1F; }
  int BytePanning() const { return (regs_[kPresetRowScan] >> 5) & 3; }
  // Character cells from one text row's start to the next (word mode).
  int RowStride() const { return regs_[kOffset] * 2; }
  // Cursor lines and the characters the cursor is drawn late by.
  int CursorStartLine() const { return regs_[kCursorStart] & 0x1F; }
  int CursorEndLine() const { return regs_[kCursorEnd] & 0x1F; }
  bool CursorDisabled() const { return (regs_[kCursorStart] & 0x20) != 0; }
  int CursorSkew() const { return (regs_[kCursorEnd] >> 5) & 3; }
  uint16_t CursorLocation() const {
    return static_cast<uint16_t>(regs_[kCursorLocationHigh] << 8 | regs_[kCursorLocationLow]);
  }

 private:
  std::array<uint8_t, kRegisterCount> regs_{};
  uint8_t index_ = 0;
};

}  // namespace emu

#endif
