// The art block the host's show presents (Art, presentation/data/art_block.h):
// the built-in picture and credit line until the host program fills it with
// the art it was asked for. Needs nothing but the logic's own data, so the
// web page's module has it too.
#ifndef ANSILOADER_HOST_SHOW_ART_SHOWN_ART_H
#define ANSILOADER_HOST_SHOW_ART_SHOWN_ART_H

#include "presentation/data/art_block.h"

namespace show_art {

// A block with its signature and nothing else.
ArtBlock EmptyArtBlock();

// The built-in picture and credit line, no flags: today's show.
ArtBlock BuiltInArtBlock();

}  // namespace show_art

#endif
