// The built-in show as art blocks: the picture and credit line of the
// loader's own data. Needs nothing but the logic's data, so the web page's
// module has it too.
#ifndef ANSILOADER_HOST_SHOW_ART_SHOWN_ART_H
#define ANSILOADER_HOST_SHOW_ART_SHOWN_ART_H

#include <cstdint>
#include <vector>

#include "presentation/data/art_block.h"

namespace show_art {

// A block with its signature and nothing else.
ArtBlock EmptyArtBlock();

// The built-in credit line, 80 x 19 cells from row 1, no flags, no scroll:
// today's show.
ArtBlock BuiltInArtBlock();

// The built-in picture's 80 x 19 cells.
std::vector<uint8_t> BuiltInCells();

}  // namespace show_art

#endif
