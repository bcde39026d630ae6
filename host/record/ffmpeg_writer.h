// .mp4, .mkv (H.264) and .webm (VP9): frames converted to YUV 4:2:0 here
// (cheaply: only rows that changed) and piped raw to the ffmpeg program,
// which encodes them at the rate it is given (the exact VGA rate when every
// retrace is a frame).
#ifndef ANSILOADER_HOST_RECORD_FFMPEG_WRITER_H
#define ANSILOADER_HOST_RECORD_FFMPEG_WRITER_H

#include <memory>
#include <string>
#include <vector>

#include "host/record/child_process.h"
#include "host/record/frame_rate.h"
#include "host/record/frame_sink.h"
#include "host/record/recording_settings.h"
#include "host/record/yuv420.h"

namespace record {

// ffmpeg's arguments (after argv[0]) for a recording of `format` into
// `output_path`.
std::vector<std::string> FfmpegArguments(RecordFormat format, int width, int height,
                                         PixelAspect pixel, FrameRate rate, int threads,
                                         const std::string& output_path);

class FfmpegWriter : public FrameSink {
 public:
  // Starts ffmpeg writing `output_path`; null with an error when ffmpeg is
  // missing or cannot be started. `name` is the file the user asked for.
  static std::unique_ptr<FfmpegWriter> Start(RecordFormat format, int width, int height,
                                             PixelAspect pixel, FrameRate rate, int threads,
                                             const std::string& output_path,
                                             const std::string& name, std::string* error);
  bool Write(const render::Image& frame, bool changed, const render::DirtyLines& changed_lines,
             bool moved, std::string* error) override;
  bool Finish(std::string* error) override;
  void Abandon() override { ffmpeg_.Kill(); }
  bool Interrupted() const override { return interrupted_; }
  void WatchBreakFlag(const volatile std::sig_atomic_t* flag) override {
    ffmpeg_.WatchBreakFlag(flag);
  }

 private:
  FfmpegWriter(int width, int height) : yuv_(width, height) {}
  std::string name_;
  Yuv420Frame yuv_;
  ChildProcess ffmpeg_;
  bool have_frame_ = false;
  bool interrupted_ = false;
};

}  // namespace record

#endif
