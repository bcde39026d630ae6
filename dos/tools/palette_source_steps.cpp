// PALSRC's run through the palette address source, written against the
// machine's operations so that the DOS tool and the emulated PC take the
// very same steps.
#include "dos/tools/palette_source.h"
#include "machine/machine.h"

namespace {

const uint8_t Source = 0x20;  // the palette address source
const uint8_t Overscan = 0x11;

// The index register as 3C0h reads it, with the flip-flop at the index.
uint8_t ReadIndex() {
  PortIn(PortInputStatus1);
  return PortIn(PortAttributeAddress);
}

void Write(uint8_t index, uint8_t value) {
  PortIn(PortInputStatus1);
  PortOut(PortAttributeAddress, index);
  PortOut(PortAttributeAddress, value);
}

uint8_t Read(uint8_t index) {
  PortIn(PortInputStatus1);
  PortOut(PortAttributeAddress, index);
  return PortIn(PortAttributeDataRead);
}

// The source cleared, as a program that starts loading the palette leaves it.
void ClearSource() {
  PortIn(PortInputStatus1);
  PortOut(PortAttributeAddress, 0x00);
}

void SetSource() {
  PortIn(PortInputStatus1);
  PortOut(PortAttributeAddress, Source);
}

}  // namespace

void RunPaletteSourceSteps(uint8_t* results) {
  results[StartIndex] = ReadIndex();
  Write(static_cast<uint8_t>(Source | 0x01), 0x3C);
  results[PaletteWrittenWithSourceSet] = Read(static_cast<uint8_t>(Source | 0x01));
  Write(static_cast<uint8_t>(Source | Overscan), 0x02);
  results[OverscanWrittenWithSourceSet] = Read(static_cast<uint8_t>(Source | Overscan));
  Write(0x01, 0x3C);
  results[IndexAfterLoading] = PortIn(PortAttributeAddress);
  results[IndexAfterStatusRead] = ReadIndex();
  results[PaletteReadWithSourceClear] = Read(0x01);
  Write(0x01, 0x01);  // mode 3's colour 1 and border back
  Write(Overscan, 0x00);
  SetSource();

  ClearSource();
  PaletteSourceSetRegister(Overscan, 0x00);  // AX=1000h
  results[IndexAfter1000h] = ReadIndex();
  ClearSource();
  PaletteSourceSetAllRegisters(ModeThreePaletteTable);  // AX=1002h
  results[IndexAfter1002h] = ReadIndex();
  ClearSource();
  BiosSetBlinking(true);  // AX=1003h
  results[IndexAfter1003h] = ReadIndex();
  SetSource();
  PortIn(PortInputStatus1);
}
