// The VGA card: its blocks, the I/O ports they answer at and the CPU's way
// into video memory. Each block keeps its own registers (see docs/vga.md
// for which register lives where); this class only routes.
#ifndef ANSILOADER_MACHINE_EMULATED_VGA_H
#define ANSILOADER_MACHINE_EMULATED_VGA_H

#include <cstddef>
#include <cstdint>

#include "machine/emulated/vga_attribute_controller.h"
#include "machine/emulated/vga_crtc.h"
#include "machine/emulated/vga_dac.h"
#include "machine/emulated/vga_graphics_controller.h"
#include "machine/emulated/vga_memory.h"
#include "machine/emulated/vga_misc_output.h"
#include "machine/emulated/vga_sequencer.h"

namespace emu {

class Vga {
 public:
  static constexpr uint32_t kColourTextWindow = 0xB8000;
  static constexpr uint32_t kColourTextWindowSize = 0x8000;

  // The registers as a mode 3 set leaves them (memory is left alone).
  void LoadModeThreeRegisters();

  // Port access; `in_retrace` is the vertical retrace state for Input
  // Status 1. Ports the card does not decode read 0xFF.
  uint8_t PortIn(uint16_t port, bool in_retrace);
  void PortOut(uint16_t port, uint8_t value);

  // CPU memory access at a physical address: through the window the
  // graphics controller maps, odd/even (planes 0/1 by address bit 0),
  // chain-4 or plane by plane (map mask for writes, read map select for
  // reads). Addresses outside the window read 0xFF and ignore writes.
  uint8_t CpuRead(uint32_t address) const;
  void CpuWrite(uint32_t address, uint8_t value);
  // `count` CpuWrites from `address` on. A text screen's odd/even writes to
  // planes 0 and 1 (the loader copies whole pages every frame) go in one
  // pass; any other set-up takes the byte-by-byte path.
  void CpuWriteBlock(uint32_t address, const uint8_t* source, uint32_t count);

  VgaMiscOutput misc;
  VgaSequencer sequencer;
  VgaCrtc crtc;
  VgaGraphicsController graphics;
  VgaAttributeController attribute;
  VgaDac dac;
  VgaMemory memory;
};

}  // namespace emu

#endif
