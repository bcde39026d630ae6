// The colours of a GIF image that has more than 255, reduced as giflib's
// median cut (GifQuantizeBuffer) reduces them, step for step, so that GIFs
// made with it before keep their colours, in the web page's module too:
// every colour cut to 5 bits a channel, the box with the widest side (the
// first found on a tie) split at the median of its pixels along that side,
// until there are as many boxes as colours asked for or no box can be
// split; each box's colour is the plain mean of the 5-bit colours in it.
// Its counts are 64-bit as on the machines the native program runs on.
#ifndef ANSILOADER_HOST_RECORD_MEDIAN_CUT_H
#define ANSILOADER_HOST_RECORD_MEDIAN_CUT_H

#include <cstddef>
#include <cstdint>

namespace record {

// `count` pixels (`stride` bytes apart, red, green and blue first) to at
// most `max_colours` (1 to 256) colours: `indices` gets each pixel's colour
// (count bytes), `palette` the colours (3 bytes each, red first). Returns
// how many colours there are (0 for no pixels).
int MedianCut(const uint8_t* pixels, size_t count, size_t stride, int max_colours, uint8_t* indices,
              uint8_t* palette);

}  // namespace record

#endif
