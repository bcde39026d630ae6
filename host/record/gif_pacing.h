// When a GIF's images start. Frame n of the show starts at n / 70.087 s;
// with a minimum delay of 1/100 s every changed frame is an image at its
// own start. With m/100 s (m > 1) the show is sampled every m/100 s
// instead: each image shows the frame on screen at its start, and frames
// shorter than the step may be left out. While the picture scrolls or pans
// (every row new in every frame) images start no closer than
// kMovingDelayCs, which keeps a smooth scroll's GIF small and fast to make.
#ifndef ANSILOADER_HOST_RECORD_GIF_PACING_H
#define ANSILOADER_HOST_RECORD_GIF_PACING_H

#include <algorithm>
#include <cstdint>

namespace record {

// The start of emulated frame `frame` in 1/100 s, rounded to nearest.
uint64_t FrameStartCentiseconds(uint64_t frame);

class GifPacing {
 public:
  // The shortest image of a scroll when the show is sampled: 16.7 a second.
  static constexpr uint64_t kMovingDelayCs = 6;

  explicit GifPacing(int min_delay_cs)
      : min_delay_cs_(static_cast<uint64_t>(std::max(min_delay_cs, 1))) {}

  // True when the next frame, `changed` from the one before and `moved`
  // (scrolled) since, would start an image; `has_image` once one was
  // written.
  bool ShowsNext(bool changed, bool moved, bool has_image) const;
  // Takes that frame: true with its image's start in *start_cs when it is
  // to be shown (unless it is the last image's picture again).
  bool Take(bool changed, bool moved, bool has_image, uint64_t* start_cs);
  // A new image started at `start_cs`.
  void Started(uint64_t start_cs);
  uint64_t Frames() const { return frames_; }
  // The end of the frames taken, in 1/100 s.
  uint64_t EndCs() const { return FrameStartCentiseconds(frames_); }

 private:
  // Sampling: true when sample `slot` starts before emulated frame `frame`
  // does.
  bool SlotStartsBefore(uint64_t slot, uint64_t frame) const;
  uint64_t MovingDelay() const { return std::max(min_delay_cs_, kMovingDelayCs); }

  uint64_t min_delay_cs_;
  uint64_t frames_ = 0;             // emulated frames taken
  uint64_t next_slot_ = 0;          // sampling: the next sample to fill
  uint64_t image_start_cs_ = 0;     // the last image's start
  bool moved_since_image_ = false;  // the picture scrolled since that image
};

}  // namespace record

#endif
