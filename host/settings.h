// The settings of each part of the host program, made from the command line
// in this one place: the displays, recorders and screenshots know only their
// own settings, never the command line.
#ifndef ANSILOADER_HOST_SETTINGS_H
#define ANSILOADER_HOST_SETTINGS_H

#include <optional>
#include <string>

#include "host/display/display_settings.h"
#include "host/options.h"
#include "host/record/recording_settings.h"

namespace host {

// For a run with a display (not --display=none).
display::DisplaySettings DisplaySettingsOf(const Options& options);

// For --record; none with an error message when the target names no format.
// frame_width: 720, or 640 when the art shows in 8-dot cells.
std::optional<record::RecordingSettings> RecordingSettingsOf(const Options& options,
                                                             int frame_width, std::string* error);

// True when screenshots are resampled to 720x540 (4:3).
bool ScreenshotsInFourToThree(const Options& options);

}  // namespace host

#endif
