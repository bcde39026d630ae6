// The sharp scaling of frames worked out from its description alone: an
// output row (or column) is the source row under it, or, where a seam
// between two source rows runs through it leaving more than a quarter of it
// on either side, the even mix of those two rows in linear light. Only
// enlarging (every output row narrower than a source row).
#ifndef ANSILOADER_TESTS_SUPPORT_SHARP_REFERENCE_H
#define ANSILOADER_TESTS_SUPPORT_SHARP_REFERENCE_H

#include <cstdint>

#include "host/render/image.h"

namespace testing_support {

// The even mix of two sRGB codes, by the sRGB formulas in double precision.
uint8_t ReferenceHalf(uint8_t a, uint8_t b);

// Output row j of `out` rows from `in` rows: the source row, and whether it
// is mixed with the next one.
void ReferenceSource(int j, int in, int out, int* row, bool* half);

// `image` enlarged to width x height: columns first, then rows.
render::Image ReferenceSharp(const render::Image& image, int width, int height);

}  // namespace testing_support

#endif
