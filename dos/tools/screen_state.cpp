#include "dos/tools/screen_state.h"

#include "machine/dos/dos_services.h"
#include "machine/dos/real_mode.h"
#include "machine/machine.h"

namespace {

using real_mode::InByte;
using real_mode::OutByte;

const uint16_t PageBytes = 4000;
const uint16_t DacBytes = 768;
const uint8_t CrtcPresetRowScan = 0x08;
const uint8_t CrtcMaximumScanLine = 0x09;
const uint8_t CrtcStartAddressHigh = 0x0C;
const uint8_t CrtcStartAddressLow = 0x0D;
const uint8_t CrtcOffset = 0x13;
const uint8_t PaletteAddressSource = 0x20;
const uint16_t FontGlyphs = 256;
const uint8_t GlyphLines = 16;
const uint8_t GlyphSlot = 32;
const uint16_t TextWindowBytes = 0x8000;
const uint16_t TextWindowPart = 8192;

uint8_t ReadIndexed(uint16_t indexPort, uint8_t index) {
  OutByte(indexPort, index);
  return InByte(static_cast<uint16_t>(indexPort + 1));
}

void WriteIndexed(uint16_t indexPort, uint8_t index, uint8_t value) {
  OutByte(indexPort, index);
  OutByte(static_cast<uint16_t>(indexPort + 1), value);
}

uint8_t ReadAttribute(uint8_t index) {
  InByte(PortInputStatus1);
  OutByte(PortAttributeAddress, index);
  return InByte(PortAttributeDataRead);
}

// Plane 2 as the VGA BIOS reaches it to read fonts: sequential addressing of
// one plane at A000h, read map 2; every register put back afterwards.
uint8_t* CollectFont(uint8_t* at) {
  const uint8_t mapMask = ReadIndexed(PortSequencerIndex, 2);
  const uint8_t memoryMode = ReadIndexed(PortSequencerIndex, 4);
  const uint8_t readMap = ReadIndexed(PortGraphicsIndex, 4);
  const uint8_t graphicsMode = ReadIndexed(PortGraphicsIndex, 5);
  const uint8_t miscellaneous = ReadIndexed(PortGraphicsIndex, 6);
  WriteIndexed(PortSequencerIndex, 2, 0x04);
  WriteIndexed(PortSequencerIndex, 4, 0x07);
  WriteIndexed(PortGraphicsIndex, 4, 0x02);
  WriteIndexed(PortGraphicsIndex, 5, 0x00);
  WriteIndexed(PortGraphicsIndex, 6, 0x04);
  for (uint16_t glyph = 0; glyph < FontGlyphs; ++glyph) {
    real_mode::FarCopyOut(0xA000, static_cast<uint16_t>(glyph * GlyphSlot), at, GlyphLines);
    at += GlyphLines;
  }
  WriteIndexed(PortSequencerIndex, 2, mapMask);
  WriteIndexed(PortSequencerIndex, 4, memoryMode);
  WriteIndexed(PortGraphicsIndex, 4, readMap);
  WriteIndexed(PortGraphicsIndex, 5, graphicsMode);
  WriteIndexed(PortGraphicsIndex, 6, miscellaneous);
  return at;
}

}  // namespace

void CollectScreenState(uint8_t* state, uint8_t format) {
  const char magic[] = "ALSTATE";
  for (uint8_t i = 0; i < 7; ++i) state[i] = static_cast<uint8_t>(magic[i]);
  state[7] = static_cast<uint8_t>('0' + format);
  const uint8_t sequencerIndex = InByte(PortSequencerIndex);
  const uint8_t graphicsIndex = InByte(PortGraphicsIndex);
  const uint8_t crtcIndex = InByte(PortCrtcIndex);
  const uint8_t dacWriteIndex = InByte(PortDacWriteIndex);

  uint8_t* at = state + 8;
  real_mode::FarCopyOut(0xB800, 0, at, PageBytes);
  at += PageBytes;
  OutByte(PortDacReadIndex, 0);
  for (uint16_t i = 0; i < DacBytes; ++i) *at++ = InByte(PortDacData);
  *at++ = ReadIndexed(PortCrtcIndex, CrtcMaximumScanLine);
  uint16_t ax = 0x0300, cx, dx;
  asm volatile("int $0x10" : "+a"(ax), "=c"(cx), "=d"(dx) : "b"(uint16_t{0}) : "cc", "memory");
  *at++ = static_cast<uint8_t>(cx >> 8);
  *at++ = static_cast<uint8_t>(cx);
  *at++ = static_cast<uint8_t>(dx >> 8);
  *at++ = static_cast<uint8_t>(dx);
  *at++ = real_mode::FarLoadByte(0x40, BiosCurrentMode);
  *at++ = real_mode::FarLoadByte(0x40, BiosScreenColumns);

  if (format >= 2) {
    *at++ = ReadAttribute(0x10 | PaletteAddressSource);
    *at++ = ReadAttribute(0x13 | PaletteAddressSource);
    // The palette registers are read as the BIOS reads them, with the
    // palette address source off; the display goes back on after them.
    for (uint8_t colour = 0; colour < 16; ++colour) *at++ = ReadAttribute(colour);
    InByte(PortInputStatus1);
    OutByte(PortAttributeAddress, PaletteAddressSource);
    *at++ = ReadIndexed(PortSequencerIndex, 1);
    *at++ = InByte(PortMiscOutputRead);
    *at++ = real_mode::FarLoadByte(0x40, BiosModeSelect);
    at = CollectFont(at);
  }
  if (format >= 3) {
    *at++ = ReadIndexed(PortCrtcIndex, CrtcStartAddressHigh);
    *at++ = ReadIndexed(PortCrtcIndex, CrtcStartAddressLow);
    *at++ = ReadIndexed(PortCrtcIndex, CrtcPresetRowScan);
    *at++ = ReadIndexed(PortCrtcIndex, CrtcOffset);
  }
  InByte(PortInputStatus1);  // the attribute flip-flop back at the index
  OutByte(PortSequencerIndex, sequencerIndex);
  OutByte(PortGraphicsIndex, graphicsIndex);
  OutByte(PortCrtcIndex, crtcIndex);
  OutByte(PortDacWriteIndex, dacWriteIndex);
}

bool WriteScreenState(uint16_t handle, uint8_t* state, uint8_t format) {
  CollectScreenState(state, format);
  const uint16_t size = format == 1   ? ScreenStateBytes
                        : format == 2 ? ScreenState2Bytes
                                      : ScreenState3RegisterBytes;
  uint16_t written;
  if (!dos::Write(handle, state, size, &written) || written != size) return false;
  if (format < 3) return true;
  // Nothing runs between the parts: the window is as the registers found it.
  for (uint16_t at = 0; at < TextWindowBytes; at = static_cast<uint16_t>(at + TextWindowPart)) {
    real_mode::FarCopyOut(0xB800, at, state, TextWindowPart);
    if (!dos::Write(handle, state, TextWindowPart, &written) || written != TextWindowPart)
      return false;
  }
  return true;
}
