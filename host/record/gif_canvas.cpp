#include "host/record/gif_canvas.h"

#include <algorithm>
#include <cstring>

namespace record {
namespace {

uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDu;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53u;
  return x ^ x >> 33;
}

// A 64-bit hash of a row's bytes, for telling whether a row came back
// unchanged: four lanes of 8-byte words, each word xored in and multiplied
// through, then mixed together.
uint64_t RowHash(const uint8_t* row, size_t size) {
  constexpr uint64_t kOdd = 0x9E3779B97F4A7C15u;
  uint64_t lanes[4] = {size, 1, 2, 3};
  auto take = [&lanes](int lane, uint64_t word) {
    lanes[lane] = (lanes[lane] ^ word) * kOdd;
    lanes[lane] ^= lanes[lane] >> 29;
  };
  size_t at = 0;
  for (; at + 32 <= size; at += 32) {
    uint64_t words[4];
    std::memcpy(words, row + at, sizeof words);
    for (int lane = 0; lane < 4; ++lane) take(lane, words[lane]);
  }
  for (int lane = 0; at < size; at += 8, lane = (lane + 1) % 4) {
    uint64_t word = 0;
    std::memcpy(&word, row + at, std::min<size_t>(8, size - at));
    take(lane, word);
  }
  return Mix(Mix(Mix(Mix(lanes[0]) ^ lanes[1]) ^ lanes[2]) ^ lanes[3]);
}

}  // namespace

GifCanvas::GifCanvas(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * height * 3),
      approximate_hash_(static_cast<size_t>(height)) {
  changed_.Reset(height, true);
  approximate_.Reset(height, false);
}

void GifCanvas::Take(bool first, bool changed, const render::DirtyLines& changed_lines) {
  if (first || changed_lines.Height() != height_) {
    if (changed || first) changed_.Reset(height_, true);
  } else if (changed) {
    for (int y = changed_lines.First(); y >= 0 && y <= changed_lines.Last(); ++y)
      if (changed_lines.IsDirty(y)) changed_.Mark(y);
  }
}

// Only changed rows can differ; where the canvas holds the last image's
// frame it stands for it, elsewhere the row's hash does.
bool GifCanvas::SameAsLastImage(const uint8_t* frame) const {
  const size_t line = Line();
  for (int y = changed_.First(); y >= 0 && y <= changed_.Last(); ++y) {
    if (!changed_.IsDirty(y)) continue;
    const uint8_t* row = frame + line * y;
    const bool same = approximate_.IsDirty(y)
                          ? RowHash(row, line) == approximate_hash_[static_cast<size_t>(y)]
                          : std::memcmp(row, Row(y), line) == 0;
    if (!same) return false;
  }
  return true;
}

// Rows that did not change since the last image and show its frame
// exactly already match; the others are compared with the canvas.
GifRect GifCanvas::ChangedRect(const uint8_t* frame) const {
  if (!has_image_) return {0, 0, width_, height_};
  const size_t line = Line();
  auto candidate = [&](int y) { return changed_.IsDirty(y) || approximate_.IsDirty(y); };
  int first = height_, last = -1;
  for (const render::DirtyLines* rows : {&changed_, &approximate_}) {
    if (!rows->Any()) continue;
    first = std::min(first, rows->First());
    last = std::max(last, rows->Last());
  }
  int top = -1, bottom = -1;
  for (int y = first; y <= last; ++y) {
    if (candidate(y) && std::memcmp(frame + line * y, Row(y), line) != 0) {
      if (top < 0) top = y;
      bottom = y;
    }
  }
  if (top < 0) return {};
  int left = width_, right = -1;
  for (int y = top; y <= bottom; ++y) {
    if (!candidate(y)) continue;
    const uint8_t* now = frame + line * y;
    const uint8_t* shown = Row(y);
    for (int x = 0; x < left; ++x) {
      if (!SamePixel(now + 3 * x, shown + 3 * x)) {
        left = x;
        break;
      }
    }
    for (int x = width_ - 1; x > right; --x) {
      if (!SamePixel(now + 3 * x, shown + 3 * x)) {
        right = x;
        break;
      }
    }
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

void GifCanvas::BeginImage() { approximate_.Reset(height_, false); }

void GifCanvas::ShowExactly(const uint8_t* frame, const GifRect& rect) {
  for (int y = rect.top; y < rect.top + rect.height; ++y)
    std::memcpy(Row(y) + 3 * rect.left, frame + Line() * y + 3 * rect.left,
                3 * static_cast<size_t>(rect.width));
}

void GifCanvas::MarkApproximate(int y, const uint8_t* frame_row) {
  approximate_.Mark(y);
  approximate_hash_[static_cast<size_t>(y)] = RowHash(frame_row, Line());
}

void GifCanvas::EndImage() {
  has_image_ = true;
  changed_.Reset(height_, false);
}

}  // namespace record
