// What ReadArt decides before a format's reader runs: whether the bytes are
// text art at all, which reader (detection or --format), the width
// (--width), iCE colours for .ICE files, and whether text is UTF-8
// (--encoding).
#ifndef ANSILOADER_HOST_ART_READ_CHOICES_H
#define ANSILOADER_HOST_ART_READ_CHOICES_H

#include <string>

#include "host/art/art_file.h"
#include "host/art/readers.h"
#include "host/art/utf8_text.h"

namespace art {

// source holds the file's data and record; *format gets the reader, and
// source the width and, for UTF-8 text, *decoded's data and kinds. What the
// choices mean for the picture goes to canvas->warnings. False with
// "offset N: what" for bytes that are no text art.
bool ChooseReading(const ReadOptions& options, const std::string& name, Source* source,
                   Format* format, DecodedText* decoded, Canvas* canvas, std::string* reason);

}  // namespace art

#endif
