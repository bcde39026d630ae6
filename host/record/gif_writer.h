// .gif: every changed frame as the rectangle that changed, unchanged pixels
// in it transparent, frames that did not change folded into the delay of
// the one before.
//
// Palette: one global table of 255 colours (index 255 is transparent),
// filled in the order colours appear and written into the header when the
// recording ends. A frame whose new colours no longer fit brings its own
// local table; one with more than 255 colours of its own (possible in a
// frame resampled from the other cell width) is quantized.
//
// Timing: frame n of the show starts at n / 70.087 s; each image's delay is
// the difference of its start and end rounded to 1/100 s, so no rounding
// error builds up and the delays add up to the show's length.
//
// With a minimum delay of m/100 s (m > 1) the show is sampled every m/100 s
// instead: each image shows the frame on screen at its start, and frames
// shorter than the step may be left out. While the picture scrolls or pans
// (every row new in every frame) images start no closer than
// kMovingDelayCs, which keeps a smooth scroll's GIF small and fast to make.
//
// Each image is written when its frame arrives. Its delay, which comes
// before its pixels, is known only when the next image starts; it is filled
// in then, in the buffer or on the file. The writer keeps no frame of its
// own: the rectangle comes from the rows the renderer reported changed since
// the last image and from the picture a decoder shows (the canvas).
#ifndef ANSILOADER_HOST_RECORD_GIF_WRITER_H
#define ANSILOADER_HOST_RECORD_GIF_WRITER_H

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/record/frame_sink.h"
#include "host/record/gif_encoder.h"
#include "host/render/colour_table.h"

namespace record {

// The start of emulated frame `frame` in 1/100 s, rounded to nearest.
uint64_t FrameStartCentiseconds(uint64_t frame);

class GifWriter : public FrameSink {
 public:
  // The shortest image of a scroll when the show is sampled: 16.7 a second.
  static constexpr uint64_t kMovingDelayCs = 6;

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
  struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
  };
  GifWriter() = default;
  // The encoder's bytes so far on their way: false after a failed write.
  bool Written();
  bool Flush();
  bool Failed(std::string* error, const std::string& what);
  // Sampling every min_delay_cs_: true when sample `slot` starts before
  // emulated frame `frame` does.
  bool SlotStartsBefore(uint64_t slot, uint64_t frame) const;
  // `frame` is the picture from `start_cs` on: a new image unless it is
  // the last image's picture.
  bool Show(const uint8_t* frame, uint64_t start_cs, std::string* error);
  uint64_t MovingDelay() const { return std::max(min_delay_cs_, kMovingDelayCs); }
  bool SameAsLastImage(const uint8_t* frame) const;
  // The last image is shown until `end_cs`: writes its delay.
  bool EndImage(uint64_t end_cs);
  bool WriteImage(const uint8_t* frame);
  Rect ChangedRect(const uint8_t* frame) const;
  // True for a pixel that the decoder already shows.
  bool Unchanged(const uint8_t* now, const uint8_t* shown) const {
    return have_canvas_ && now[0] == shown[0] && now[1] == shown[1] && now[2] == shown[2];
  }
  // Fills indices_ for `rect`; false when the global table cannot take
  // the rectangle's new colours.
  bool MapToGlobal(const uint8_t* frame, const Rect& rect);
  // Fills indices_ and local_ for `rect` with a table of its own.
  void MapToLocal(const uint8_t* frame, const Rect& rect);
  void Quantize(const uint8_t* frame, const Rect& rect);
  // Writes the image with its delay left open.
  bool PutImage(const Rect& rect, bool local, int transparent);
  bool PatchDelay(uint64_t delay_cs);
  bool PutDelay(uint64_t delay_cs);

  int fd_ = -1;
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  uint64_t min_delay_cs_ = 1;
  std::vector<uint8_t> out_;
  GifEncoder encoder_{&out_};
  uint64_t flushed_ = 0;  // bytes on the file before out_
  int write_errno_ = 0;

  uint64_t frames_ = 0;             // emulated frames seen
  uint64_t written_cs_ = 0;         // delays written so far
  uint64_t next_slot_ = 0;          // sampling: the next sample to fill
  uint64_t image_start_cs_ = 0;     // the last image's start
  bool moved_since_image_ = false;  // the picture scrolled since that image
  // After the first image: the last image, whose delay is still open, and
  // the picture a decoder shows.
  bool have_canvas_ = false;
  int64_t delay_at_ = -1;  // where that delay goes; -1: time only, not yet written
  std::vector<uint8_t> canvas_;
  // Rows that changed since the last image's frame.
  render::DirtyLines changed_;
  // Rows where the canvas differs from the last image's frame (quantized
  // colours), and a hash of that frame's row for each: whether a later frame
  // is that frame again there cannot be read from the canvas.
  render::DirtyLines approximate_;
  std::vector<uint64_t> approximate_hash_;

  render::ColourTable global_{255};
  render::ColourTable local_{255};
  std::vector<uint32_t> local_colours_;  // the local table, when quantized
  std::vector<uint8_t> indices_;
};

}  // namespace record

#endif
