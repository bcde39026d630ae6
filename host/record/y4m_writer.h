// .y4m: uncompressed YUV4MPEG2, 4:2:0, at the exact VGA frame rate or the
// one it is given.
#ifndef ANSILOADER_HOST_RECORD_Y4M_WRITER_H
#define ANSILOADER_HOST_RECORD_Y4M_WRITER_H

#include <sys/types.h>

#include <string>

#include "host/record/frame_rate.h"
#include "host/record/frame_sink.h"
#include "host/record/recording_settings.h"
#include "host/record/yuv420.h"

namespace record {

class Y4mWriter : public FrameSink {
 public:
  // Writes to `fd` (left open); `name` is the file the user asked for.
  Y4mWriter(int fd, std::string name, int width, int height, PixelAspect pixel, FrameRate rate);
  bool Write(const render::Image& frame, bool changed, const render::DirtyLines& changed_lines,
             bool moved, std::string* error) override;
  bool Finish(std::string* error) override;
  void Abandon() override {}

 private:
  bool Fail(std::string* error);
  void AllocateAhead(size_t bytes);

  int fd_;
  std::string name_;
  std::string header_;
  Yuv420Frame yuv_;
  bool have_frame_ = false;
  off_t written_ = 0;
  off_t allocated_ = 0;
};

}  // namespace record

#endif
