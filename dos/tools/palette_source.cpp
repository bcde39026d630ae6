// PALSRC FILE: drives the attribute controller's palette address source (bit
// 5 of the index written to 3C0h) and writes what the card reads back, one
// byte a step (PaletteSourceStep), then leaves the registers as mode 3 had
// them. Exit code 1 when the file cannot be written, 2 without a file name.
#include "dos/tools/palette_source.h"

#include "dos/tools/command_tail.h"
#include "machine/dos/dos_services.h"
#include "machine/dos/real_mode.h"
#include "machine/dos/startup.h"
#include "machine/machine.h"

namespace {

using real_mode::InByte;
using real_mode::OutByte;

const uint8_t Source = 0x20;  // the palette address source
const uint8_t Overscan = 0x11;

uint8_t Results[PaletteSourceSteps];

// The index register as 3C0h reads it, with the flip-flop at the index.
uint8_t ReadIndex() {
  InByte(PortInputStatus1);
  return InByte(PortAttributeAddress);
}

void Write(uint8_t index, uint8_t value) {
  InByte(PortInputStatus1);
  OutByte(PortAttributeAddress, index);
  OutByte(PortAttributeAddress, value);
}

uint8_t Read(uint8_t index) {
  InByte(PortInputStatus1);
  OutByte(PortAttributeAddress, index);
  return InByte(PortAttributeDataRead);
}

// The source cleared, as a program that starts loading the palette leaves it.
void ClearSource() {
  InByte(PortInputStatus1);
  OutByte(PortAttributeAddress, 0x00);
}

void SetSource() {
  InByte(PortInputStatus1);
  OutByte(PortAttributeAddress, Source);
}

void Bios(uint16_t ax, uint16_t bx, const void* table) {
  // ES:DX: ES is DS in the tiny model.
  asm volatile("int $0x10" : "+a"(ax) : "b"(bx), "d"(table) : "cc", "memory");
}

}  // namespace

void DosMain() {
  char name[128];
  if (FirstWord(name) == 0) Fail("usage: PALSRC FILE\r\n", 2);

  Results[StartIndex] = ReadIndex();
  Write(static_cast<uint8_t>(Source | 0x01), 0x3C);
  Results[PaletteWrittenWithSourceSet] = Read(static_cast<uint8_t>(Source | 0x01));
  Write(static_cast<uint8_t>(Source | Overscan), 0x02);
  Results[OverscanWrittenWithSourceSet] = Read(static_cast<uint8_t>(Source | Overscan));
  Write(0x01, 0x3C);
  Results[IndexAfterLoading] = InByte(PortAttributeAddress);
  Results[IndexAfterStatusRead] = ReadIndex();
  Results[PaletteReadWithSourceClear] = Read(0x01);
  Write(0x01, 0x01);  // mode 3's colour 1 and border back
  Write(Overscan, 0x00);
  SetSource();

  ClearSource();
  Bios(0x1000, Overscan, nullptr);  // BL = 11h, BH = 0: the overscan
  Results[IndexAfter1000h] = ReadIndex();
  ClearSource();
  Bios(0x1002, 0, ModeThreePaletteTable);
  Results[IndexAfter1002h] = ReadIndex();
  ClearSource();
  Bios(0x1003, 1, nullptr);
  Results[IndexAfter1003h] = ReadIndex();
  SetSource();
  InByte(PortInputStatus1);

  uint16_t handle, written;
  if (!dos::Create(name, &handle) || !dos::Write(handle, Results, PaletteSourceSteps, &written) ||
      written != PaletteSourceSteps || !dos::Close(handle))
    Fail("PALSRC: cannot write the file\r\n", 1);
  dos::Exit(0);
}
