// The screen state the DOS test tools write, read from the VGA and the BIOS
// as a program left them.
//
// ALSTATE1 (4783 bytes): "ALSTATE1", bytes 0-3999 of colour text memory,
// DAC entries 0-255 (red, green, blue), CRTC register 9, cursor start and
// end line, cursor row and column of page 0 (INT 10h AH=03h), BIOS bytes
// 0040:0049 (video mode) and 0040:004A (columns).
//
// ALSTATE2 (8900 bytes): "ALSTATE2", the same fields, then the attribute
// controller's mode control (10h) and horizontal pel panning (13h), its 16
// palette registers, the sequencer's clocking mode (01h), the miscellaneous
// output register, BIOS byte 0040:0065 (mode select, bit 5 blink), and font
// block 0 of plane 2: 256 glyphs of 16 lines (the first 16 of each glyph's
// 32 bytes).
//
// ALSTATE3 (41672 bytes): "ALSTATE3", the fields of ALSTATE2, then the
// CRTC's start address high (0Ch) and low (0Dh), preset row scan (08h) and
// offset (13h), and the whole colour text window B800:0000-7FFF (32768
// bytes), where a view beyond page 0 lives.
#ifndef ANSILOADER_DOS_TOOLS_SCREEN_STATE_H
#define ANSILOADER_DOS_TOOLS_SCREEN_STATE_H

#include <stdint.h>

const uint16_t ScreenStateBytes = 4783;
const uint16_t ScreenState2Bytes = 8900;
// ALSTATE3 up to the text window, and whole.
const uint16_t ScreenState3RegisterBytes = 8904;
const uint16_t ScreenState3Bytes = 41672;

// Fills state with the format's fields (1, 2, or 3 up to the text window:
// ScreenStateBytes, ScreenState2Bytes, ScreenState3RegisterBytes) and
// leaves the VGA's registers as they were (the DAC's read index aside).
void CollectScreenState(uint8_t* state, uint8_t format);

// Collects the state in `format` and writes it to an open file; for
// ALSTATE3 the text window follows, copied through `state` in parts.
// `state` holds ScreenState3RegisterBytes. False when a write fails.
bool WriteScreenState(uint16_t handle, uint8_t* state, uint8_t format);

#endif
