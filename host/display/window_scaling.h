// How the window draws the renderer's frame crisply at any size: each frame
// pixel repeated a whole number of times across and down (nearest
// neighbour) into the texture, which SDL then scales linearly the rest of
// the way to the picture's size on screen. At whole multiples the texture
// is the picture pixel for pixel; in between (the 4:3 step from 400 lines
// to 540 and its multiples) only the seams between repeated pixels are
// blended, so the text stays sharp instead of soft.
#ifndef ANSILOADER_HOST_DISPLAY_WINDOW_SCALING_H
#define ANSILOADER_HOST_DISPLAY_WINDOW_SCALING_H

#include <cstdint>

namespace display {

struct Prescale {
  int x = 1;
  int y = 1;
  bool operator==(const Prescale&) const = default;
};

// The largest whole factors at which the frame still fits the picture's
// size on screen, at least 1 each.
Prescale PrescaleFor(int frame_width, int frame_height, int picture_width, int picture_height);

// Frame rows first..last (`rgb`, `width` pixels of 3 bytes a row) into
// `out` as 32-bit XRGB, every pixel repeated p.x times across and every row
// p.y times down: width * p.x pixels a row, (last - first + 1) * p.y rows.
void PrescaleRows(const uint8_t* rgb, int width, int first, int last, Prescale p, uint32_t* out);

}  // namespace display

#endif
