#include "host/record/gif_pacing.h"

#include "host/record/frame_sink.h"

namespace record {

uint64_t FrameStartCentiseconds(uint64_t frame) {
  return (frame * 200 * kFrameRateDenominator + kFrameRateNumerator) / (2 * kFrameRateNumerator);
}

bool GifPacing::ShowsNext(bool changed, bool moved, bool has_image) const {
  const uint64_t number = frames_;
  if (min_delay_cs_ == 1) return number == 0 || changed;
  if (!SlotStartsBefore(next_slot_, number + 1)) return false;
  const uint64_t start_cs = next_slot_ * min_delay_cs_;
  return !((moved_since_image_ || moved) && has_image &&
           start_cs < image_start_cs_ + MovingDelay());
}

bool GifPacing::Take(bool changed, bool moved, bool has_image, uint64_t* start_cs) {
  const bool show = ShowsNext(changed, moved, has_image);
  const uint64_t number = frames_++;
  moved_since_image_ = moved_since_image_ || moved;
  if (min_delay_cs_ > 1) {
    // Frame n is on screen from n / rate to (n + 1) / rate: the samples
    // starting then show it. While the picture scrolls, every image is new
    // everywhere: they start no closer than kMovingDelayCs, and the samples
    // between are left out.
    if (!SlotStartsBefore(next_slot_, number + 1)) return false;
    *start_cs = next_slot_ * min_delay_cs_;
    while (SlotStartsBefore(next_slot_, number + 1)) ++next_slot_;
    return show;
  }
  *start_cs = FrameStartCentiseconds(number);
  return show;
}

void GifPacing::Started(uint64_t start_cs) {
  image_start_cs_ = start_cs;
  moved_since_image_ = false;
}

bool GifPacing::SlotStartsBefore(uint64_t slot, uint64_t frame) const {
  // slot * min_delay / 100 s < frame / rate
  return slot * min_delay_cs_ * kFrameRateNumerator < frame * 100 * kFrameRateDenominator;
}

}  // namespace record
