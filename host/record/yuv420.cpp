#include "host/record/yuv420.h"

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

inline uint8_t Luma(int r, int g, int b) {
  return static_cast<uint8_t>((kYr * r + kYg * g + kYb * b + kLumaOffset) >> 16);
}
inline uint8_t Cb4(int r, int g, int b) {
  return static_cast<uint8_t>((kUr * r + kUg * g + kUb * b + kChromaOffset) >> 18);
}
inline uint8_t Cr4(int r, int g, int b) {
  return static_cast<uint8_t>((kVr * r + kVg * g + kVb * b + kChromaOffset) >> 18);
}

}  // namespace

uint8_t LumaOf(uint8_t red, uint8_t green, uint8_t blue) { return Luma(red, green, blue); }
uint8_t BlueDifferenceOfSum(int red4, int green4, int blue4) {
  return Cb4(red4, green4, blue4);
}
uint8_t RedDifferenceOfSum(int red4, int green4, int blue4) {
  return Cr4(red4, green4, blue4);
}

Yuv420Frame::Yuv420Frame(int width, int height)
    : width_(width),
      height_(height),
      planes_(static_cast<size_t>(width) * height * 3 / 2, 0),
      last_rgb_(static_cast<size_t>(width) * height * 3, 0) {}

void Yuv420Frame::Convert(const render::Image& image) {
  const size_t line = static_cast<size_t>(width_) * 3;
  for (int pair = 0; pair < height_ / 2; ++pair) {
    const size_t offset = line * 2 * static_cast<size_t>(pair);
    const uint8_t* rows = image.rgb.data() + offset;
    uint8_t* last = last_rgb_.data() + offset;
    if (have_last_ && std::memcmp(rows, last, line * 2) == 0) continue;
    ConvertRowPair(rows, rows + line, pair);
    std::memcpy(last, rows, line * 2);
  }
  have_last_ = true;
}

void Yuv420Frame::ConvertRowPair(const uint8_t* top, const uint8_t* bottom, int pair) {
  const size_t luma_size = static_cast<size_t>(width_) * height_;
  const size_t chroma_width = static_cast<size_t>(width_) / 2;
  uint8_t* y0 = planes_.data() + static_cast<size_t>(width_) * 2 * pair;
  uint8_t* y1 = y0 + width_;
  uint8_t* cb = planes_.data() + luma_size + chroma_width * pair;
  uint8_t* cr = cb + luma_size / 4;
  for (int x = 0; x < width_; ++x) {
    y0[x] = Luma(top[3 * x], top[3 * x + 1], top[3 * x + 2]);
    y1[x] = Luma(bottom[3 * x], bottom[3 * x + 1], bottom[3 * x + 2]);
  }
  for (size_t c = 0; c < chroma_width; ++c) {
    const uint8_t* a = top + 6 * c;
    const uint8_t* b = bottom + 6 * c;
    const int r = a[0] + a[3] + b[0] + b[3];
    const int g = a[1] + a[4] + b[1] + b[4];
    const int bl = a[2] + a[5] + b[2] + b[5];
    cb[c] = Cb4(r, g, bl);
    cr[c] = Cr4(r, g, bl);
  }
}

}  // namespace record
