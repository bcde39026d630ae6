// The DOS program that presents art, as the build made it (dos/art_program):
// its linked ELF file (entry and memory), its flat image with the art block
// last, and the unpacker that leads a packed program. Embedded at build time
// so that exporting art needs no compiler.
#ifndef ANSILOADER_HOST_EXPORT_ART_PROGRAM_IMAGE_H
#define ANSILOADER_HOST_EXPORT_ART_PROGRAM_IMAGE_H

#include <stddef.h>
#include <stdint.h>

extern const uint8_t ArtProgramElf[];
extern const size_t ArtProgramElfSize;
extern const uint8_t ArtProgramImage[];
extern const size_t ArtProgramImageSize;
extern const uint8_t ArtProgramUnpacker[];
extern const size_t ArtProgramUnpackerSize;

#endif
