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
#include "host/render/output_shape.h"

namespace host {

// For a run with a display (not --display=none).
display::DisplaySettings DisplaySettingsOf(const Options& options);

// For --record; none with an error message when the target names no format.
// frame_width: 720, or 640 when the art shows in 8-dot cells.
std::optional<record::RecordingSettings> RecordingSettingsOf(const Options& options,
                                                             int frame_width, std::string* error);

// For --screenshot: the recording's frame width (frame_width as above),
// resampled to 4:3 unless --square-pixels, and --scale.
render::OutputShape ScreenshotShape(const Options& options, int frame_width);

}  // namespace host

#endif
