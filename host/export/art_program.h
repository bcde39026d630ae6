// The DOS program for one piece of art: a copy of the embedded program with
// its art block filled, packed, with the MZ header and a SAUCE trailer.
#ifndef ANSILOADER_HOST_EXPORT_ART_PROGRAM_H
#define ANSILOADER_HOST_EXPORT_ART_PROGRAM_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/sauce/record.h"
#include "presentation/data/art_block.h"

namespace dos_export {

// True when this build carries the DOS program (the DOS compiler was there).
bool HaveArtProgram();

// The EXE file presenting `art` (its signature is ignored), its trailer
// `record` with the file size field set to the size of the program before
// the trailer. The font is left out of the file when the flags do not ask
// for it. False with a message.
bool BuildArtProgram(const ArtBlock& art, sauce::Record record, std::vector<uint8_t>* file,
                     std::string* error);

}  // namespace dos_export

#endif
