// The colours of a GIF image that has more than 255: the native GIF writer
// (host/record/gif_writer) reduces them with giflib's median cut
// (GifQuantizeBuffer), which the page has no build of. This is the same
// median cut, step for step, so the page's GIF shows the same colours:
// every colour cut to 5 bits a channel, the box with the widest side (the
// first found on a tie) split at the median of its pixels along that side,
// until there are as many boxes as colours asked for or no box can be
// split; each box's colour is the plain mean of the 5-bit colours in it.
// Its counts are 64-bit as on the machines the native program runs on.
#ifndef ANSILOADER_HOST_WEB_MEDIAN_CUT_H
#define ANSILOADER_HOST_WEB_MEDIAN_CUT_H

#include <cstddef>
#include <cstdint>

namespace web {

// `count` pixels (`stride` bytes apart, red, green and blue first) to at
// most `max_colours` (1 to 256) colours: `indices` gets each pixel's colour
// (count bytes), `palette` the colours (3 bytes each, red first). Returns
// how many colours there are (0 for no pixels).
int MedianCut(const uint8_t* pixels, size_t count, size_t stride, int max_colours, uint8_t* indices,
              uint8_t* palette);

}  // namespace web

#endif
