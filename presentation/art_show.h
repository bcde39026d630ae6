// The show of art chosen at run time or at export time, instead of the
// built-in picture and credit line: the same stages with the steps the art
// asks for (art_screen.h). Builds that present only the built-in picture
// (LOADER.EXE) leave it out.
#ifndef ANSILOADER_PRESENTATION_ART_SHOW_H
#define ANSILOADER_PRESENTATION_ART_SHOW_H

#include "presentation/data/art_block.h"

// The whole show of `art`, from start-up to the program end.
void ShowArt(const ArtBlock& art);

#endif
