// The steps the show adds when it presents art of the user's: a bright
// background for attribute bit 7, the art's font, 8-dot character cells and
// the art's palette, each only when the art's flags ask for it, and each
// undone before the show ends. Built only where the show presents art.
#ifndef ANSILOADER_PRESENTATION_ART_SCREEN_H
#define ANSILOADER_PRESENTATION_ART_SCREEN_H

#include <stdint.h>

#include "presentation/data/art_block.h"

// While the screen is still black, before the picture is lit: blinking off
// for iCE colours, the art's font loaded, 8-dot cells; what was found is
// kept for the restore. A font of 512 glyphs takes the second character
// map for attribute bit 3.
void PrepareArtScreen(const ArtBlock& art);
// Stage 9: the rows grow from two scan lines to the art's row height, a
// line every 15 ms (to 16 lines unless the art's font is another height).
void StretchArtIn(const ArtBlock& art);
// After the key wait: the rows grow or shrink a line every 15 ms to 16
// lines, so the wave and the slide-out run on page 0's 25 rows as in every
// show (nothing for art in 16-line rows).
void StretchToPageHeight(const ArtBlock& art);
// Stage 8: the saved palette written back, with the art's colours in the
// DAC entries that the attribute controller shows colours 0-15 with.
void LightArtPicture(const ArtBlock& art);
// Stage 16: the screen blacked out at once. With the art's palette the save
// is left out, so the closing fade-in brings back the palette found at start.
void BlackOutArtScreen(const ArtBlock& art);
// Before the credit line: the VGA's own font, the character maps and the
// 9-dot cells found.
void RestoreTextCells(const ArtBlock& art);
// At the end of the show: the blink state found at start.
void RestoreBlinking(const ArtBlock& art);

#endif
