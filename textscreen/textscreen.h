// Text-screen services: retrace wait, cursor shape and position, key wait
// and a coloured string written straight into text memory.
#ifndef ANSILOADER_TEXTSCREEN_TEXTSCREEN_H
#define ANSILOADER_TEXTSCREEN_TEXTSCREEN_H

#include <stdint.h>

// Returns at the start of the next vertical retrace.
void WaitRetrace();
// Cursor shape 2607h: bit 5 of the start byte hides the cursor.
void HideCursor();
// Cursor shape 0506h.
void ShowCursor();
// Waits for a keystroke and removes it.
void WaitKey();
// Clamps to 1..80, 1..25 and places the cursor of page 0.
void GotoXY(uint8_t column, uint8_t row);
// Writes a length-prefixed string with one colour into text memory at a
// 1-based column and row; the cursor does not move.
void WriteXY(uint8_t column, uint8_t row, const uint8_t* text, uint8_t foreground,
             uint8_t background);

#endif
