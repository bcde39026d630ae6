// The cells of the DOS program that presents art (machine.h's ArtRead): the
// exporter packs them in front of the program, in the load image before the
// program's segment; at start-up they are unpacked into the memory after
// the program's 64 KiB segment, which the EXE header asks DOS for.
#ifndef ANSILOADER_MACHINE_DOS_ART_CELLS_H
#define ANSILOADER_MACHINE_DOS_ART_CELLS_H

#include <stdint.h>

// Unpacks `size` bytes of cells from the packed stream in front of the
// program.
void UnpackArtCells(uint32_t size);

#endif
