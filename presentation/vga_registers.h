// Reading and writing the VGA registers the art show changes: the CRTC's
// through its index and data ports, the attribute controller's through its
// flip-flop. Built only where the show presents art.
#ifndef ANSILOADER_PRESENTATION_VGA_REGISTERS_H
#define ANSILOADER_PRESENTATION_VGA_REGISTERS_H

#include <stdint.h>

const uint8_t CrtcPresetRowScan = 0x08;
const uint8_t CrtcStartAddressHigh = 0x0C;
const uint8_t CrtcStartAddressLow = 0x0D;
const uint8_t CrtcOffset = 0x13;
const uint8_t AttributePelPanning = 0x13;
// Attribute index bit 5: the video data addresses the palette (display on).
const uint8_t PaletteAddressSource = 0x20;

uint8_t ReadCrtc(uint8_t index);
void WriteCrtc(uint8_t index, uint8_t value);
// Reading Input Status 1 sets the attribute controller's flip-flop to the
// index first, so every access starts from a known state. The index is
// written as given (with or without the palette address source).
uint8_t ReadAttribute(uint8_t index);
// Written with the palette address source set, so the screen stays on.
void WriteAttribute(uint8_t index, uint8_t value);

#endif
