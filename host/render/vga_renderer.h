// Turns the emulated PC's VGA state into the 720x400 picture a monitor shows
// in mode 3, scan line by scan line.
#ifndef ANSILOADER_HOST_RENDER_VGA_RENDERER_H
#define ANSILOADER_HOST_RENDER_VGA_RENDERER_H

#include <cstdint>
#include <string>
#include <vector>

#include "machine/emulated/emulated_pc.h"

namespace render {

// 24-bit RGB, rows top to bottom, no padding.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

class VgaRenderer {
 public:
  VgaRenderer();
  ~VgaRenderer();
  // The frame shown during refresh number `frame` (which sets the blink
  // phases). The reference stays valid until the next call.
  const Image& Render(const emu::EmulatedPc& pc, uint64_t frame);
  // True when the last Render gave other pixels than the one before it.
  bool Changed() const;

 private:
  struct State;
  State* state_;
};

// 720x400 to 720x540 (4:3), filtered.
Image ScaleToAspect(const Image& image);
// Nearest-neighbour integer scaling.
Image ScaleNearest(const Image& image, int factor);
bool WritePng(const Image& image, const std::string& path, std::string* error);

}  // namespace render

#endif
