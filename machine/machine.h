// The PC operations the loader uses: VGA text memory and registers, BIOS
// services, DOS standard output, the heap and the program end.
//
// Two implementations exist: the real PC (machine/dos, inline assembly) and
// the emulated PC (machine/emulated). The loader's logic reaches the hardware
// only through these functions, so it builds unchanged for both.
#ifndef ANSILOADER_MACHINE_MACHINE_H
#define ANSILOADER_MACHINE_MACHINE_H

#include <stddef.h>
#include <stdint.h>

// Which text memory window an operation addresses.
enum TextMemory : uint8_t {
  ColourTextMemory = 0,  // segment 0xB800
  MonoTextMemory = 1,    // segment 0xB000
};

// I/O ports used by the loader.
enum : uint16_t {
  PortAttributeAddress = 0x3C0,  // attribute controller index and data writes
  PortAttributeDataRead = 0x3C1,
  PortMiscOutputWrite = 0x3C2,
  PortSequencerIndex = 0x3C4,
  PortSequencerData = 0x3C5,
  PortDacReadIndex = 0x3C7,
  PortDacWriteIndex = 0x3C8,
  PortDacData = 0x3C9,
  PortMiscOutputRead = 0x3CC,
  PortGraphicsIndex = 0x3CE,
  PortGraphicsData = 0x3CF,
  PortCrtcIndex = 0x3D4,
  PortCrtcData = 0x3D5,
  PortInputStatus1 = 0x3DA,
};

// BIOS data area offsets (segment 0x0040).
enum : uint16_t {
  BiosCurrentMode = 0x49,
  BiosScreenColumns = 0x4A,
  BiosModeSelect = 0x65,  // copy of the CGA mode select value; bit 5 = blink
};

// Text memory: bulk copy in and out, fill, and one 16-bit store, at a byte
// offset from the start of the window.
void TextCopyIn(TextMemory memory, uint16_t offset, const void* source, uint16_t count);
void TextCopyOut(TextMemory memory, uint16_t offset, void* target, uint16_t count);
void TextFill(TextMemory memory, uint16_t offset, uint8_t value, uint16_t count);
void TextStoreWord(TextMemory memory, uint16_t offset, uint16_t value);

// One byte of the BIOS data area at 0040:offset.
uint8_t BiosDataByte(uint16_t offset);

// Byte port I/O.
uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

// INT 10h AH=01h: cursor shape, CH = start byte, CL = end line.
void BiosSetCursorShape(uint8_t start, uint8_t end);
// INT 10h AH=02h: cursor position on a page, 0-based row and column.
void BiosSetCursorPosition(uint8_t page, uint8_t row, uint8_t column);
// INT 10h AX=1003h: blinking on (attribute bit 7 blinks) or off (bit 7 gives
// a bright background).
void BiosSetBlinking(bool blinking);
// INT 10h AX=1100h: loads count glyphs of bytesPerGlyph lines each, from
// table, into font block `block` from character `first`; the character height
// is left as it is.
void BiosLoadUserFont(const uint8_t* table, uint16_t count, uint16_t first, uint8_t block,
                      uint8_t bytesPerGlyph);
// INT 10h AX=1104h: loads the BIOS's own 8 x 16 font into font block `block`;
// the character height is left as it is.
void BiosLoadRomFont8x16(uint8_t block);
// INT 15h AH=86h: wait CX:DX microseconds; the result is not reported.
void BiosWaitMicroseconds(uint32_t microseconds);
// INT 16h AH=00h: wait for a keystroke and remove it from the buffer.
uint16_t BiosReadKey();
// INT 16h AH=01h: true when a keystroke is waiting, with its code in *key;
// the keystroke stays in the buffer.
bool BiosCheckKey(uint16_t* key);

// The cells of the art a program presents (art shows only): count bytes
// from `offset` of its cells, row after row of character and attribute
// bytes, as the machine holds them (beyond the program's own segment on
// the real PC).
void ArtRead(uint32_t offset, void* target, uint16_t count);

// DOS standard output (handle 1).
// True when standard output is a character device, false for a file.
bool DosOutputIsDevice();
// Writes count bytes; returns 0 on success or the DOS error code.
uint16_t DosOutputWrite(const void* data, uint16_t count);

// Heap for the page buffers: a null pointer when the block is not free.
void* HeapGet(uint16_t size);
void HeapRelease(void* block, uint16_t size);

// The place of a fault, given the return address of the call that met it:
// segment from the start of the load image and offset.
void FaultPlace(const void* returnAddress, uint16_t* segment, uint16_t* offset);

// Ends the program with an exit code; does not return.
[[noreturn]] void ProgramEnd(uint8_t exitCode);

// The loader's main routine, entered by the machine's start-up.
void LoaderMain();

#endif
