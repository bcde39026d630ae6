// VGA miscellaneous output register: written at port 0x3C2, read at 0x3CC.
// Bit 0 puts the CRTC and Input Status 1 at 0x3Dx (colour) or 0x3Bx
// (monochrome); bits 2-3 pick the dot clock (01: 28.322 MHz, 9-dot text).
#ifndef ANSILOADER_MACHINE_EMULATED_VGA_MISC_OUTPUT_H
#define ANSILOADER_MACHINE_EMULATED_VGA_MISC_OUTPUT_H

#include <cstdint>

namespace emu {

struct VgaMiscOutput {
  static constexpr uint8_t kColourIoAddress = 0x01;
  static constexpr uint8_t kModeThree = 0x67;

  bool ColourIoAddress() const { return (value & kColourIoAddress) != 0; }

  uint8_t value = kModeThree;
};

}  // namespace emu

#endif
