#include "machine/emulated/vga_crtc.h"

namespace emu {

void VgaCrtc::LoadModeThreeDefault() {
  // Mode 3 register table; cursor start/end as the BIOS leaves them after
  // setting shape 0607h for 16-line characters (lines 13-14).
  static constexpr std::array<uint8_t, kRegisterCount> kModeThree = {
      0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
  regs_ = kModeThree;
  index_ = 0;
}

uint8_t VgaCrtc::ReadData() const { return index_ < kRegisterCount ? regs_[index_] : 0xFF; }

void VgaCrtc::WriteData(uint8_t value) {
  if (index_ >= kRegisterCount) return;
  // Register 11h bit 7 protects registers 00h-07h, except bit 4 of 07h.
  if ((regs_[kVerticalRetraceEnd] & 0x80) && index_ <= 0x07) {
    if (index_ == 0x07) regs_[0x07] = (regs_[0x07] & ~0x10) | (value & 0x10);
    return;
  }
  regs_[index_] = value;
}

}  // namespace emu
