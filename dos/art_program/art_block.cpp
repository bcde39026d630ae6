// The art block of the DOS program that presents art: signature only. The
// host program's export fills the rest in a copy of this program's image,
// finding the block by its signature. It lies in a section of its own that
// the linker keeps and puts last in the image, so an export without a font
// can leave the block's last member, the font, out of the file.
#include "presentation/data/art_block.h"

__attribute__((section(".art_block"), used)) ArtBlock ProgramArt = {
    {'A', 'L', 'A', 'R', 'T', 'B', 'L', 'K'}, 0, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}};
