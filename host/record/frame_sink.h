// Where a recording's frames go: one encoder per output format.
#ifndef ANSILOADER_HOST_RECORD_FRAME_SINK_H
#define ANSILOADER_HOST_RECORD_FRAME_SINK_H

#include <csignal>
#include <cstdint>
#include <string>

#include "host/render/dirty_lines.h"
#include "host/render/image.h"

namespace record {

// The recording's frame rate, the VGA refresh of mode 3 as a fraction.
inline constexpr uint64_t kFrameRateNumerator = 70087;
inline constexpr uint64_t kFrameRateDenominator = 1000;

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // One emulated frame. `changed` is false when it has the same pixels as
  // the frame before (a sink may then repeat its last output);
  // `changed_lines` the rows that may differ from the frame before (all of
  // them for the first frame); `moved` true when the picture scrolled or
  // panned since the frame before (so every row is likely to differ). All
  // frames have the size the sink was made for. False with an error on
  // failure.
  virtual bool Write(const render::Image& frame, bool changed,
                     const render::DirtyLines& changed_lines, bool moved, std::string* error) = 0;
  // False when the next Write, given these, will not read the frame's
  // pixels (a sampled GIF between its samples): the recorder then need not
  // scale them.
  virtual bool ShowsNext(bool /*changed*/, bool /*moved*/) const { return true; }
  // After the last frame: completes the output (still under its temporary
  // name). False with an error on failure.
  virtual bool Finish(std::string* error) = 0;
  // Stops at once after a failure or an interrupted show; the output is
  // then thrown away.
  virtual void Abandon() = 0;
  // True when the last failed Write or Finish was cut short by a break
  // request rather than failing by itself.
  virtual bool Interrupted() const { return false; }
  // The flag a break request sets; a sink that can wait on its output
  // stops waiting once it is set.
  virtual void WatchBreakFlag(const volatile std::sig_atomic_t*) {}
};

}  // namespace record

#endif
