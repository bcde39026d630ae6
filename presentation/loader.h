// The main module: the stage table, its module-level state and the routines
// of the show.
#ifndef ANSILOADER_PRESENTATION_LOADER_H
#define ANSILOADER_PRESENTATION_LOADER_H

#include <stdint.h>

const uint16_t BytesPerRow = 160;
const uint16_t PageBytes = 4000;
const uint16_t PresentedBytes = 3840;  // page rows 0-23
const uint16_t ClearedBytes = 32000;   // 200 rows at two scan lines

// Stretch-in.
extern uint8_t ScanLine;

// Row wave and slide-out.
extern uint8_t* WorkBuffer;
extern uint8_t* PristineBuffer;
extern uint16_t Angle;
extern uint8_t Frame;
extern uint8_t Row;
extern uint8_t Drift;
extern int16_t Shift;
extern int16_t Offset;

// Copies rowCount rows of cells to colour text memory at a 1-based row,
// after clearing page 0 and homing the cursor when clearFirst is set.
void ShowPicture(const uint8_t* source, uint8_t rowCount, uint8_t startRow, bool clearFirst);
// CRTC register 9: keeps bits 5-7, ORs in the value.
void SetMaxScanLine(uint8_t value);

// Stages of the row wave (wave.cpp).
void MarkBuffersEmpty();  // stage 5
void TakeBuffers();       // stage 11
void RowWave();           // stage 12
void SlideOut();          // stage 13
void ReleaseBuffers();    // stage 15
void ComputeShift();      // Shift from Angle and Frame
void RowStep();           // rebuild Row at Offset and present the page

#endif
