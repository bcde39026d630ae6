#include "palette/palette.h"

#include "machine/machine.h"

DacColour SavedPalette[PaletteSize];

void DelayMs(uint16_t milliseconds) {
  BiosWaitMicroseconds(static_cast<uint32_t>(milliseconds) * 1000u);
}

void GetDacColour(uint8_t index, uint8_t* red, uint8_t* green, uint8_t* blue) {
  PortOut(PortDacReadIndex, index);
  *red = PortIn(PortDacData);
  *green = PortIn(PortDacData);
  *blue = PortIn(PortDacData);
}

void SetDacColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  PortOut(PortDacWriteIndex, index);
  PortOut(PortDacData, red);
  PortOut(PortDacData, green);
  PortOut(PortDacData, blue);
}

void SavePalette() {
  for (uint8_t i = 0; i < PaletteSize; ++i) {
    GetDacColour(i, &SavedPalette[i].Red, &SavedPalette[i].Green, &SavedPalette[i].Blue);
  }
}

void RestorePalette() {
  for (uint8_t i = 0; i < PaletteSize; ++i) {
    SetDacColour(i, SavedPalette[i].Red, SavedPalette[i].Green, SavedPalette[i].Blue);
  }
}

static uint8_t Scale(uint8_t component, uint8_t level) {
  // At most 63 x 63: fits in 16 bits.
  return static_cast<uint8_t>(static_cast<uint16_t>(component * level) / FullLevel);
}

void SetPaletteLevel(uint8_t level) {
  for (uint8_t i = 0; i < PaletteSize; ++i) {
    SetDacColour(i, Scale(SavedPalette[i].Red, level), Scale(SavedPalette[i].Green, level),
                 Scale(SavedPalette[i].Blue, level));
  }
}

void FadeOut(uint8_t delay) {
  for (int16_t level = FullLevel; level >= 0; --level) {
    SetPaletteLevel(static_cast<uint8_t>(level));
    DelayMs(delay);
  }
}

void FadeIn(uint8_t delay) {
  for (int16_t level = 0; level <= FullLevel; ++level) {
    SetPaletteLevel(static_cast<uint8_t>(level));
    DelayMs(delay);
  }
}
