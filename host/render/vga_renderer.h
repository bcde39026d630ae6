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

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// A 6-bit DAC component as the 8 bits a display gets.
constexpr uint8_t ExpandDacComponent(uint8_t value) {
  return static_cast<uint8_t>((value & 0x3F) << 2 | (value & 0x3F) >> 4);
}
constexpr Rgb ExpandDac(const emu::DacEntry& entry) {
  return {ExpandDacComponent(entry.red), ExpandDacComponent(entry.green),
          ExpandDacComponent(entry.blue)};
}

// Refreshes per blink phase: characters with the blink attribute show for 16
// frames and hide for 16; the cursor shows for 8 and hides for 8. Frame 0
// starts with both shown.
constexpr bool CharacterBlinkShows(uint64_t frame) { return (frame / 16) % 2 == 0; }
constexpr bool CursorBlinkShows(uint64_t frame) { return (frame / 8) % 2 == 0; }

class VgaRenderer {
 public:
  static constexpr int kWidth = 720;
  static constexpr int kHeight = 400;

  VgaRenderer();
  ~VgaRenderer();
  VgaRenderer(const VgaRenderer&) = delete;
  VgaRenderer& operator=(const VgaRenderer&) = delete;

  // The frame shown during refresh number `frame` (which sets the blink
  // phases). The reference stays valid until the next call.
  const Image& Render(const emu::EmulatedPc& pc, uint64_t frame);
  // True when the last Render gave other pixels than the one before it, or
  // another border colour. The first Render counts as changed.
  bool Changed() const;
  // The border (overscan) colour of the last Render: the DAC entry that the
  // overscan register selects (entry 0 in mode 3), so it fades with the
  // palette. The 720x400 frame holds no border; a display that letterboxes
  // fills its margins with this colour.
  Rgb BorderColour() const;

 private:
  struct State;
  State* state_;
};

// 720x400 to 720x540 (4:3), filtered: each output row is the area-weighted
// mix of the input rows it covers, in linear light. Any size works: the
// output keeps the width and is 3/4 of it high.
Image ScaleToAspect(const Image& image);
// Nearest-neighbour integer scaling (factor 1 or less: a copy).
Image ScaleNearest(const Image& image, int factor);
bool WritePng(const Image& image, const std::string& path, std::string* error);

}  // namespace render

#endif
