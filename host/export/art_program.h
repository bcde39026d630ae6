// The DOS program for one piece of art: a copy of the embedded program with
// its art block filled, packed, with the MZ header and a SAUCE trailer.
#ifndef ANSILOADER_HOST_EXPORT_ART_PROGRAM_H
#define ANSILOADER_HOST_EXPORT_ART_PROGRAM_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/sauce/record.h"
#include "presentation/data/art_block.h"

namespace dos_export {

// The most conventional memory a program made here may need, from its PSP
// on: it runs where DOS has 512 KiB free, as most PCs with DOS 5 or later
// do with their drivers loaded.
inline constexpr uint32_t kMaxProgramMemory = 512 * 1024;

// True when this build carries the DOS program (the DOS compiler was there).
bool HaveArtProgram();

// The EXE file presenting `art` (its signature is ignored) with its `cells`,
// its trailer
// `record` with the file size field set to the size of the program before
// the trailer. The font is left out of the file when the flags do not ask
// for it. False with a message.
bool BuildArtProgram(const ArtBlock& art, std::span<const uint8_t> cells, sauce::Record record,
                     std::vector<uint8_t>* file, std::string* error);

}  // namespace dos_export

#endif
