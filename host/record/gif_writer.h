// .gif: every changed frame as the rectangle that changed, unchanged pixels
// in it transparent, frames that did not change folded into the delay of
// the one before. Its jobs, each in a part of its own: when images start
// (GifPacing), where a frame differs from what a decoder shows
// (GifCanvas), the colour tables (GifPalette) and the bytes (GifEncoder);
// this writes them to the file.
//
// Timing: each image's delay is the difference of its start and end
// rounded to 1/100 s, so no rounding error builds up and the delays add up
// to the show's length.
//
// Each image is written when its frame arrives. Its delay, which comes
// before its pixels, is known only when the next image starts; it is filled
// in then, in the buffer or on the file, as the global table is at the end.
#ifndef ANSILOADER_HOST_RECORD_GIF_WRITER_H
#define ANSILOADER_HOST_RECORD_GIF_WRITER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/record/frame_sink.h"
#include "host/record/gif_canvas.h"
#include "host/record/gif_encoder.h"
#include "host/record/gif_pacing.h"
#include "host/record/gif_palette.h"

namespace record {

class GifWriter : public FrameSink {
 public:
  // Starts the GIF on `fd` (left open), a regular file open for writing:
  // delays and the global table are written into it later. `name` is the
  // file the user asked for. With `min_delay_cs` above 1, images start only
  // every `min_delay_cs` hundredths of a second. The GIF plays `plays`
  // times in all, or with 0 in a loop forever.
  static std::unique_ptr<GifWriter> Open(int fd, std::string name, int width, int height,
                                         int min_delay_cs, int plays, std::string* error);
  ~GifWriter() override;
  bool Write(const render::Image& frame, bool changed, const render::DirtyLines& changed_lines,
             bool moved, std::string* error) override;
  bool ShowsNext(bool changed, bool moved) const override;
  bool Finish(std::string* error) override;
  void Abandon() override;

 private:
  GifWriter(int width, int height, int min_delay_cs)
      : pacing_(min_delay_cs), canvas_(width, height) {}
  // The encoder's bytes so far on their way: false after a failed write.
  bool Written();
  bool Flush();
  bool Failed(std::string* error, const std::string& what);
  // `frame` is the picture from `start_cs` on: a new image unless it is
  // the last image's picture.
  bool Show(const uint8_t* frame, uint64_t start_cs, std::string* error);
  // The last image is shown until `end_cs`: writes its delay.
  bool EndImage(uint64_t end_cs);
  bool WriteImage(const uint8_t* frame);
  bool PatchDelay(uint64_t delay_cs);
  // Time with nothing new to show.
  bool PutDelay(uint64_t delay_cs);

  int fd_ = -1;
  std::string name_;
  std::vector<uint8_t> out_;
  GifEncoder encoder_{&out_};
  uint64_t flushed_ = 0;  // bytes on the file before out_
  int write_errno_ = 0;

  GifPacing pacing_;
  GifCanvas canvas_;
  GifPalette palette_;
  uint64_t written_cs_ = 0;  // delays written so far
  // Where the last image's delay goes; -1: time only, not yet written.
  int64_t delay_at_ = -1;
};

}  // namespace record

#endif
