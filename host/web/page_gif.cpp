// The GIF worker's colour reduction: an image of more than 255 colours gets
// the colours the native GIF writer would give it (median_cut.h).
#include <emscripten.h>

#include <cstdint>

#include "host/record/median_cut.h"

extern "C" {

// `count` pixels of RGBA to at most 255 colours, as the native writer
// quantizes: `indices` gets count bytes, `palette` 3 bytes a colour.
// Returns the number of colours.
EMSCRIPTEN_KEEPALIVE int al_gif_quantize(const uint8_t* rgba, int count, uint8_t* indices,
                                         uint8_t* palette) {
  if (count <= 0) return 0;
  return record::MedianCut(rgba, static_cast<size_t>(count), 4, 255, indices, palette);
}

}  // extern "C"
