#include "host/settings.h"

#include <unistd.h>

#include <cmath>

#include "host/record/frame_sink.h"
#include "host/run/show_run.h"

namespace host {
namespace {

constexpr int kDefaultVideoFps = 60;

}  // namespace

display::DisplaySettings DisplaySettingsOf(const Options& options) {
  display::DisplaySettings settings;
  switch (options.display) {
    case DisplayChoice::kWindow: settings.kind = display::DisplayKind::kWindow; break;
    case DisplayChoice::kTerminal: settings.kind = display::DisplayKind::kTerminal; break;
    case DisplayChoice::kAuto:
    case DisplayChoice::kNone: settings.kind = display::DisplayKind::kAuto; break;
  }
  settings.window.scale = options.scale;
  settings.window.fullscreen = options.fullscreen;
  switch (options.colours) {
    case ColourChoice::kAuto: settings.terminal.colours = display::TerminalColours::kAuto; break;
    case ColourChoice::k16: settings.terminal.colours = display::TerminalColours::k16; break;
    case ColourChoice::k256: settings.terminal.colours = display::TerminalColours::k256; break;
    case ColourChoice::kTrueColour:
      settings.terminal.colours = display::TerminalColours::kTrueColour;
      break;
  }
  return settings;
}

std::optional<record::RecordingSettings> RecordingSettingsOf(const Options& options,
                                                             int frame_width, std::string* error) {
  const std::optional<record::RecordFormat> format = record::FormatOf(options.record, error);
  if (!format) return std::nullopt;
  record::RecordingSettings settings;
  settings.path = options.record;
  settings.frame_width = frame_width;
  // By default every format shows 4:3: GIF and PNG frames resampled to
  // 720x540, the video formats 720x400 with the pixel shape declared.
  const bool still_images =
      *format == record::RecordFormat::kGif || *format == record::RecordFormat::kPngDirectory;
  settings.aspect = options.aspect || (!options.square_pixels && still_images);
  if (!options.square_pixels && !settings.aspect)
    settings.pixel_aspect = frame_width == 640 ? record::kEightDotTextPixel : record::kVgaTextPixel;
  settings.hold_frames = FramesOf(options.hold_seconds);
  settings.scale = options.scale > 0 ? options.scale : 1;
  settings.progress = isatty(STDERR_FILENO) != 0;
  settings.gif_min_delay_cs = options.gif_delay_cs;
  settings.gif_plays = options.gif_plays;
  // Video sites and phones play at most 60 frames a second; Y4M, made to
  // be edited or encoded again, keeps every retrace unless told.
  const bool posted = *format == record::RecordFormat::kMp4 ||
                      *format == record::RecordFormat::kWebm ||
                      *format == record::RecordFormat::kMkv;
  const int fps = options.fps.value_or(posted ? kDefaultVideoFps : kNativeFps);
  if ((posted || *format == record::RecordFormat::kY4m) && fps != kNativeFps) settings.fps = fps;
  return settings;
}

render::OutputShape ScreenshotShape(const Options& options, int frame_width) {
  return {frame_width, options.aspect || !options.square_pixels,
          options.scale > 0 ? options.scale : 1};
}

}  // namespace host
