// The art block the host's show presents (Art), and the built-in show it
// holds until the host program fills it with the art it was asked for.
#ifndef ANSILOADER_HOST_SHOW_ART_SHOWN_ART_H
#define ANSILOADER_HOST_SHOW_ART_SHOWN_ART_H

#include "presentation/data/art_block.h"

namespace show_art {

// The built-in picture and credit line, no flags: today's show.
ArtBlock BuiltInArtBlock();

}  // namespace show_art

#endif
