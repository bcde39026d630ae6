// --record: every emulated frame to a video, GIF or PNG sequence.
#ifndef ANSILOADER_HOST_RECORD_RECORDER_H
#define ANSILOADER_HOST_RECORD_RECORDER_H

#include <memory>
#include <string>

#include "host/record/recording_observer.h"
#include "host/record/recording_settings.h"
#include "machine/emulated/emulated_pc.h"

namespace record {

// Checks the target and opens the recording; null with an error message
// (bad path, unknown extension, missing encoder) before the show starts.
std::unique_ptr<RecordingObserver> OpenRecording(const RecordingSettings& settings,
                                                 std::string* error);

}  // namespace record

#endif
