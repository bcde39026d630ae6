// What PALSRC writes: one byte a step of its run through the attribute
// controller's palette address source (bit 5 of the index at 3C0h).
#ifndef ANSILOADER_DOS_TOOLS_PALETTE_SOURCE_H
#define ANSILOADER_DOS_TOOLS_PALETTE_SOURCE_H

#include <stdint.h>

enum PaletteSourceStep : uint8_t {
  StartIndex,                    // 3C0h read as the BIOS left the card
  PaletteWrittenWithSourceSet,   // palette 1 after 3Ch written with bit 5 set
  OverscanWrittenWithSourceSet,  // overscan after 02h written with bit 5 set
  IndexAfterLoading,             // 3C0h after index 01h and data 3Ch
  IndexAfterStatusRead,          // the same after a read of Input Status 1
  PaletteReadWithSourceClear,    // 3C1h for index 01h
  IndexAfter1000h,               // 3C0h after INT 10h AX=1000h, source cleared before
  IndexAfter1002h,               // the same for AX=1002h with mode 3's table
  IndexAfter1003h,               // the same for AX=1003h, BL=1
  PaletteSourceSteps
};

// Mode 3's palette registers and overscan, as AX=1002h takes them.
const uint8_t ModeThreePaletteTable[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                           0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};

// Runs the steps on the machine (machine.h), one result a step.
void RunPaletteSourceSteps(uint8_t* results);

// The BIOS palette services the steps call, which machine.h does not offer;
// each side gives them its own way: AX=1000h (BL = register, BH = value) and
// AX=1002h (ES:DX = 17 bytes: the 16 palette registers, the overscan).
void PaletteSourceSetRegister(uint8_t index, uint8_t value);
void PaletteSourceSetAllRegisters(const uint8_t* table);

#endif
