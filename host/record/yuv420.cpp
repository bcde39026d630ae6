#include "host/record/yuv420.h"

#include <bit>
#include <cstring>

namespace record {
namespace {

// The BT.601 coefficients scaled by 219/255 (luma) and 224/255 (chroma) for
// limited range, in 16.16 fixed point. Each chroma row sums to zero so that
// greys have exactly 128.
constexpr int kYr = 16829, kYg = 33039, kYb = 6416;
constexpr int kUr = -9714, kUg = -19070, kUb = 28784;
constexpr int kVr = 28784, kVg = -24103, kVb = -4681;
constexpr int kLumaOffset = (16 << 16) + (1 << 15);
// Chroma from sums of four pixels: two more fraction bits.
constexpr int kChromaOffset = (128 << 18) + (1 << 17);

// Two rows of RGB to two rows of luma and one of each chroma. The rows are
// first split into component planes so that the arithmetic runs on whole
// vectors; on x86-64 the code is also built for newer instruction sets and
// the best one is picked at load time.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define ANSILOADER_VECTOR_CLONES \
  __attribute__((target_clones("arch=x86-64-v3", "arch=x86-64-v2", "default")))
#endif
#endif
#ifndef ANSILOADER_VECTOR_CLONES
#define ANSILOADER_VECTOR_CLONES
#endif

ANSILOADER_VECTOR_CLONES
void SplitRow(const uint8_t* __restrict rgb, int width, int32_t* __restrict r,
              int32_t* __restrict g, int32_t* __restrict b) {
  for (int x = 0; x < width; ++x) {
    r[x] = rgb[3 * x];
    g[x] = rgb[3 * x + 1];
    b[x] = rgb[3 * x + 2];
  }
}

ANSILOADER_VECTOR_CLONES
void LumaRow(const int32_t* __restrict r, const int32_t* __restrict g, const int32_t* __restrict b,
             int width, uint8_t* __restrict y) {
  for (int x = 0; x < width; ++x)
    y[x] = static_cast<uint8_t>((kYr * r[x] + kYg * g[x] + kYb * b[x] + kLumaOffset) >> 16);
}

// Adds the second row's components to the first's.
ANSILOADER_VECTOR_CLONES
void AddRow(int32_t* __restrict sum, const int32_t* __restrict row, int width) {
  for (int x = 0; x < width; ++x) sum[x] += row[x];
}

// Adds neighbouring pairs: the sums of the 2x2 blocks.
ANSILOADER_VECTOR_CLONES
void AddPairs(const int32_t* __restrict column_sums, int blocks, int32_t* __restrict out) {
  for (int c = 0; c < blocks; ++c) out[c] = column_sums[2 * c] + column_sums[2 * c + 1];
}

ANSILOADER_VECTOR_CLONES
void ChromaRow(const int32_t* __restrict r, const int32_t* __restrict g,
               const int32_t* __restrict b, int blocks, uint8_t* __restrict cb,
               uint8_t* __restrict cr) {
  for (int c = 0; c < blocks; ++c) {
    cb[c] = static_cast<uint8_t>((kUr * r[c] + kUg * g[c] + kUb * b[c] + kChromaOffset) >> 18);
    cr[c] = static_cast<uint8_t>((kVr * r[c] + kVg * g[c] + kVb * b[c] + kChromaOffset) >> 18);
  }
}

void ConvertRows(const uint8_t* top, const uint8_t* bottom, int width, int32_t* planes, uint8_t* y0,
                 uint8_t* y1, uint8_t* cb, uint8_t* cr) {
  int32_t* r0 = planes;
  int32_t* g0 = r0 + width;
  int32_t* b0 = g0 + width;
  int32_t* r1 = b0 + width;
  int32_t* g1 = r1 + width;
  int32_t* b1 = g1 + width;
  SplitRow(top, width, r0, g0, b0);
  SplitRow(bottom, width, r1, g1, b1);
  LumaRow(r0, g0, b0, width, y0);
  LumaRow(r1, g1, b1, width, y1);
  // The second row's planes are free now: they take the block sums.
  AddRow(r0, r1, width);
  AddRow(g0, g1, width);
  AddRow(b0, b1, width);
  const int blocks = width / 2;
  AddPairs(r0, blocks, r1);
  AddPairs(g0, blocks, g1);
  AddPairs(b0, blocks, b1);
  ChromaRow(r1, g1, b1, blocks, cb, cr);
}

}  // namespace

Yuv420Frame::Yuv420Frame(int width, int height)
    : width_(width),
      height_(height),
      planes_(static_cast<size_t>(width) * height * 3 / 2, 0),
      scratch_(static_cast<size_t>(width) * 6) {}

void Yuv420Frame::Convert(const render::Image& image, const render::DirtyLines& changed) {
  const size_t line = static_cast<size_t>(width_) * 3;
  const size_t luma_size = static_cast<size_t>(width_) * height_;
  const size_t chroma_width = static_cast<size_t>(width_) / 2;
  for (int pair = 0; pair < height_ / 2; ++pair) {
    const size_t offset = line * 2 * static_cast<size_t>(pair);
    const uint8_t* rows = image.rgb.data() + offset;
    if (have_last_ && !changed.AnyIn(pair * 2, pair * 2 + 1)) continue;
    uint8_t* y0 = planes_.data() + static_cast<size_t>(width_) * 2 * pair;
    uint8_t* cb = planes_.data() + luma_size + chroma_width * pair;
    ConvertRows(rows, rows + line, width_, scratch_.data(), y0, y0 + width_, cb,
                cb + luma_size / 4);
  }
  have_last_ = true;
}

}  // namespace record
