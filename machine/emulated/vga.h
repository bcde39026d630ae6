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

// What the card takes once a frame, as it starts scanning it out: where the
// picture starts in memory, the glyph line of its top row and the pel
// panning. A program writes them in the vertical retrace; a write during the
// frame shows from the next one, so no frame tears.
struct FrameStart {
  uint16_t start_address = 0;   // CRTC 0Ch/0Dh, plus the byte panning
  uint8_t preset_row_scan = 0;  // CRTC 08h bits 0-4
  uint8_t pel_panning = 0x08;   // attribute controller 13h
  bool operator==(const FrameStart&) const = default;
};

class Vga {
 public:
  static constexpr uint32_t kColourTextWindow = 0xB8000;
  static constexpr uint32_t kColourTextWindowSize = 0x8000;

  // The registers as a mode 3 set leaves them (memory is left alone).
  void LoadModeThreeRegisters();

  // Takes the frame start values from the registers (at each retrace, and
  // when a test or the start screen sets registers up before a run).
  void LatchFrameStart();
  const FrameStart& frame_start() const { return frame_start_; }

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

 private:
  FrameStart frame_start_;
};

}  // namespace emu

#endif
