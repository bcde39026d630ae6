// What a recording is asked to be: target, frame geometry and encoder knobs.
#ifndef ANSILOADER_HOST_RECORD_RECORDING_SETTINGS_H
#define ANSILOADER_HOST_RECORD_RECORDING_SETTINGS_H

#include <optional>
#include <string>

#include "host/render/output_shape.h"

namespace record {

enum class RecordFormat { kGif, kY4m, kMp4, kWebm, kMkv, kPngDirectory };

// The shape of one pixel, width to height, as a video file declares it.
struct PixelAspect {
  int width = 1;
  int height = 1;
};

// 720x400 shown at 4:3: pixels 20/27 as wide as high; 640x400 (8-dot
// cells): 5/6.
inline constexpr PixelAspect kVgaTextPixel{20, 27};
inline constexpr PixelAspect kEightDotTextPixel{5, 6};

struct RecordingSettings {
  std::string path;
  // Dots per line of every recorded frame: 720, or 640 for art in 8-dot
  // cells. A frame the VGA shows at the other width (the DOS prompt, the
  // credit line) is resampled to it, as a monitor shows both at one size.
  int frame_width = 720;
  // Frames resampled to 4:3 (720x540, 640x480) by render::ScaleSharp.
  bool aspect = false;
  // What the video formats declare, so players show the frames at 4:3
  // without their pixels being resampled; GIF and PNG have no such field.
  PixelAspect pixel_aspect;
  // Frames of the final screen after the show's last frame.
  uint64_t hold_frames = 0;
  int scale = 1;            // nearest-neighbour factor, after the aspect
  bool progress = false;    // progress line on stderr
  int encoder_threads = 0;  // ffmpeg's -threads; 0 leaves it to ffmpeg
  // Frames a second of a video (MP4, WebM, MKV, Y4M); none: one a retrace,
  // 70.087 a second.
  std::optional<int> fps;
  // Shortest GIF image in 1/100 s. 1 keeps every changed frame at its own
  // time; web browsers show images of 1/100 s or less for 1/10 s, so a GIF
  // meant for them needs 2: the show sampled every 2/100 s (50 a second).
  int gif_min_delay_cs = 1;
  // Times the GIF plays; 0: in a loop forever. Each play ends on the final
  // screen for the hold, then the next starts at the first frame.
  int gif_plays = 0;
};

// The format a target names (".gif", ".mp4", ..., "DIR/"), or none with an
// error message for an unknown one.
std::optional<RecordFormat> FormatOf(const std::string& path, std::string* error);

// The shape of every recorded frame.
render::OutputShape ShapeOf(const RecordingSettings& settings);

}  // namespace record

#endif
