// The SAUCE record both executables of the project carry: LOADER.EXE after
// its load image and the host program after its ELF image.
#ifndef ANSILOADER_HOST_SAUCE_LOADER_RECORD_H
#define ANSILOADER_HOST_SAUCE_LOADER_RECORD_H

#include "host/sauce/record.h"

namespace sauce {

Record LoaderRecord();

}  // namespace sauce

#endif
