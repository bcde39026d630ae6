#include "presentation/vga_registers.h"

#include "machine/machine.h"

uint8_t ReadCrtc(uint8_t index) {
  PortOut(PortCrtcIndex, index);
  return PortIn(PortCrtcData);
}

void WriteCrtc(uint8_t index, uint8_t value) {
  PortOut(PortCrtcIndex, index);
  PortOut(PortCrtcData, value);
}

uint8_t ReadAttribute(uint8_t index) {
  PortIn(PortInputStatus1);
  PortOut(PortAttributeAddress, index);
  return PortIn(PortAttributeDataRead);
}

void WriteAttribute(uint8_t index, uint8_t value) {
  PortIn(PortInputStatus1);
  PortOut(PortAttributeAddress, static_cast<uint8_t>(index | PaletteAddressSource));
  PortOut(PortAttributeAddress, value);
}
