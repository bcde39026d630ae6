// The DOS program that presents art: its art block and its show. The block
// holds the signature only; the host program's export fills the rest in a
// copy of this program's image, finding the block by its signature. It
// lies in a section of its own that the linker keeps and puts last in the
// image, so an export without a font can leave the block's last member, the
// font, out of the file. The art's cells come packed in front of the
// program (machine/dos/art_cells.h).
#include "machine/dos/art_cells.h"
#include "machine/dos/startup.h"
#include "presentation/art_show.h"
#include "presentation/data/art_block.h"

namespace {

__attribute__((section(".art_block"), used)) ArtBlock ProgramArt = {
    {'A', 'L', 'A', 'R', 'T', 'B', 'L', 'K'}, 0, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}};

}  // namespace

void ArtProgramMain() {
  UnpackArtCells(static_cast<uint32_t>(ProgramArt.Columns) * ProgramArt.Rows * 2);
  ShowArt(ProgramArt);
}
