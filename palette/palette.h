// The saved copy of DAC entries 0-63, written back scaled to a brightness
// level, the fades built on it, and the millisecond wait.
#ifndef ANSILOADER_PALETTE_PALETTE_H
#define ANSILOADER_PALETTE_PALETTE_H

#include <stdint.h>

struct DacColour {
  uint8_t Red;
  uint8_t Green;
  uint8_t Blue;
};

const uint8_t PaletteSize = 64;
const uint8_t FullLevel = 63;

extern DacColour SavedPalette[PaletteSize];

void DelayMs(uint16_t milliseconds);
void GetDacColour(uint8_t index, uint8_t* red, uint8_t* green, uint8_t* blue);
void SetDacColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void SavePalette();
void RestorePalette();
void SetPaletteLevel(uint8_t level);
void FadeOut(uint8_t delay);
void FadeIn(uint8_t delay);

#endif
