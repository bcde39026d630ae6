// The loader's built-in data: the picture and the closing credit line.
#ifndef ANSILOADER_PRESENTATION_DATA_DATA_H
#define ANSILOADER_PRESENTATION_DATA_DATA_H

#include <stdint.h>

const uint8_t PictureRows = 19;
const uint16_t PictureBytes = 3040;  // 19 rows of 80 cells

// 19 x 80 cells (character, attribute), embedded from picture.bin.
extern const uint8_t Picture[PictureBytes];
// Length-prefixed, code page 437.
extern const uint8_t CreditLine[71];

#endif
