// The whole piece in the art show: the first 200 rows of the view copied
// for the entrance (all of them show while the rows are two scan lines
// high), and the key wait as a viewer of art taller or wider than the
// screen. The view scrolls and pans as VGA demos did: the CRTC start
// address for whole rows and columns, the preset row scan for the scan
// lines between rows, the pel panning for the dots between columns, all
// written in the vertical retrace; the CRTC offset makes a row of text
// memory as wide as the art. Text memory holds a window of the art (rows
// and, for art wider than a text memory row, columns) kept round the view:
// what the view moves to is brought in outside the rows and columns it
// shows. Built only where the show presents art.
#ifndef ANSILOADER_PRESENTATION_ART_VIEW_H
#define ANSILOADER_PRESENTATION_ART_VIEW_H

#include <stdint.h>

#include "presentation/data/art_block.h"

// Frames the view stands at its start before the automatic scroll moves.
const uint16_t PauseFrames = 140;

// True when the art is taller than the screen's rows below the first (24
// rows of 16 lines; 49 of 8 lines) or wider than its 80 columns, so the key
// wait is a viewer.
bool ArtNeedsViewer(const ArtBlock& art);

// The widest art the viewer can hold in text memory at the art's row
// height (0xFFFF: any), and whether this art fits it. Short rows put many
// rows on screen: the view's text memory then holds fewer columns, and
// rows of 4 lines or less leave no room for a view at all.
uint16_t ArtViewWidest(const ArtBlock& art);
bool ArtViewFits(const ArtBlock& art);

// Stage 7: page 0 cleared and the cursor homed, as ShowPicture does, then
// page rows FirstRow to FirstRow + 199 of the art, 80 columns from
// FirstColumn, into text rows 0 to 199 (page row 0 and rows past the art
// stay zero).
void ShowArtPicture(const ArtBlock& art);

// Stage 10: the key wait, in rows of the art's height (ArtRowLines). Art
// that fits waits as the built-in show does.
// Larger art is viewed: the view starts at FirstRow and FirstColumn, stands
// for PauseFrames frames, then moves ScrollStep a frame down the left 80
// columns, pans right at the bottom, goes up the next 80 and so on to the
// art's end; Up, Down, PgUp, PgDn, Home, End, Left and Right move it by
// hand (and stop the automatic scroll); any other key ends the wait. The
// view then stands at the nearest whole row and column, and the rows in
// view (and at least page 0's 25) are moved to text memory from page 0 on
// in one retrace, with the start address, preset
// row scan, offset and pel panning as the view found them, so the screen
// does not change.
void ViewArt(const ArtBlock& art);

// After stage 14: the text memory the view used beyond page 0 cleared, as
// stage 4 left it (nothing when the art fits).
void ClearViewMemory(const ArtBlock& art);

// Frames from the viewer's first retrace until the automatic scroll has
// reached its end (the pause included); 0 when nothing scrolls on its own.
uint32_t AutoScrollFrames(const ArtBlock& art);

#endif
