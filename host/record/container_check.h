// A look at a finished video file before it is put in place: an encoder can
// exit with success after failing to write the end of its file (a full disk
// at the trailer), so its file is checked to be whole.
#ifndef ANSILOADER_HOST_RECORD_CONTAINER_CHECK_H
#define ANSILOADER_HOST_RECORD_CONTAINER_CHECK_H

#include <string>

#include "host/record/recording_settings.h"

namespace record {

// True when the file open on `fd` (read from its start) is a complete file
// of `format`: MP4 boxes that end exactly at the file's end with 'ftyp'
// first and 'moov' and 'mdat' among them; Matroska/WebM with its EBML
// header and one Segment whose size ends exactly at the file's end. Other
// formats need only be non-empty. Else false with what is wrong.
bool IsCompleteVideo(RecordFormat format, int fd, std::string* why);

}  // namespace record

#endif
