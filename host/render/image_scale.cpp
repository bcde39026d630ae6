#include "host/render/image_scale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "host/render/srgb.h"

namespace render {
namespace {

// 8-bit codes to 16-bit linear light and back.
struct LinearTables {
  std::array<uint16_t, 256> to_linear{};
  std::vector<uint8_t> to_code = std::vector<uint8_t>(65536);
  // A code mixed only with itself: to linear light and back.
  std::array<uint8_t, 256> round_trip{};
  bool round_trip_exact = true;
  LinearTables() {
    for (int i = 0; i < 256; ++i)
      to_linear[i] = static_cast<uint16_t>(std::lround(SrgbToLinear(i / 255.0) * 65535));
    for (int i = 0; i < 65536; ++i)
      to_code[i] = static_cast<uint8_t>(std::lround(LinearToSrgb(i / 65535.0) * 255));
    for (int i = 0; i < 256; ++i) {
      round_trip[i] = to_code[to_linear[i]];
      round_trip_exact = round_trip_exact && round_trip[i] == i;
    }
  }
};

const LinearTables& Tables() {
  static const LinearTables tables;
  return tables;
}

constexpr uint32_t kWhole = 1u << 16;  // a share of 1 in fixed point

// One output row: the input rows it covers and their shares (summing to
// kWhole).
struct RowMix {
  std::vector<int> rows;
  std::vector<uint32_t> weights;
};

std::vector<RowMix> AreaMixes(int in_height, int out_height) {
  std::vector<RowMix> mixes(out_height);
  const std::vector<AreaCoverage> coverages = AreaCoverages(in_height, out_height);
  for (int j = 0; j < out_height; ++j) {
    const AreaCoverage& coverage = coverages[static_cast<size_t>(j)];
    uint32_t given = 0;
    for (size_t k = 0; k < coverage.shares.size(); ++k) {
      const auto weight = static_cast<uint32_t>(std::lround(coverage.shares[k] * kWhole));
      if (weight == 0) continue;
      mixes[j].rows.push_back(coverage.first + static_cast<int>(k));
      mixes[j].weights.push_back(weight);
      given += weight;
    }
    // Rounding leftovers go to the largest share, so the shares sum to one.
    auto largest = std::max_element(mixes[j].weights.begin(), mixes[j].weights.end());
    *largest = *largest + kWhole - given;
  }
  return mixes;
}

// The mixes of the last size asked for (a recording asks for one size).
const std::vector<RowMix>& CachedMixes(int in_height, int out_height) {
  static thread_local std::vector<RowMix> mixes;
  static thread_local int cached_in = -1, cached_out = -1;
  if (in_height != cached_in || out_height != cached_out) {
    mixes = AreaMixes(in_height, out_height);
    cached_in = in_height;
    cached_out = out_height;
  }
  return mixes;
}

// One output line of two or more input lines. Where every input line has
// the same bytes (most of a text screen) the mix is that byte through
// linear light and back, so runs of eight equal bytes take the short way.
void MixLine(const Image& image, const RowMix& mix, size_t line, uint32_t* sum, uint8_t* target) {
  const LinearTables& tables = Tables();
  const uint8_t* first = image.rgb.data() + line * mix.rows[0];
  size_t x = 0;
  while (x < line) {
    const size_t end = std::min(line, x + 8);
    bool same = true;
    for (size_t k = 1; k < mix.rows.size() && same; ++k) {
      const uint8_t* other = image.rgb.data() + line * mix.rows[k] + x;
      if (end - x == 8) {
        uint64_t a, b;
        std::memcpy(&a, first + x, 8);
        std::memcpy(&b, other, 8);
        same = a == b;
      } else {
        same = std::equal(first + x, first + end, other);
      }
    }
    if (same) {
      if (tables.round_trip_exact) {
        std::memcpy(target + x, first + x, end - x);
      } else {
        for (size_t i = x; i < end; ++i) target[i] = tables.round_trip[first[i]];
      }
    } else {
      // 16-bit light times 16-bit shares summing to 2^16 stays below 2^32.
      for (size_t i = x; i < end; ++i) sum[i] = 0;
      for (size_t k = 0; k < mix.rows.size(); ++k) {
        const uint8_t* source = image.rgb.data() + line * mix.rows[k];
        const uint32_t weight = mix.weights[k];
        for (size_t i = x; i < end; ++i) sum[i] += weight * tables.to_linear[source[i]];
      }
      for (size_t i = x; i < end; ++i) target[i] = tables.to_code[(sum[i] + kWhole / 2) >> 16];
    }
    x = end;
  }
}

// HalfMix for every pair of codes, computed in double precision.
const std::vector<uint8_t>& HalfMixes() {
  static const std::vector<uint8_t> mixes = [] {
    std::array<double, 256> light{};
    for (int i = 0; i < 256; ++i) light[i] = SrgbToLinear(i / 255.0);
    std::vector<uint8_t> table(256 * 256);
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b)
        table[a * 256 + b] =
            static_cast<uint8_t>(std::lround(LinearToSrgb((light[a] + light[b]) / 2) * 255));
    return table;
  }();
  return mixes;
}

// `size` bytes of the half mixes of `a` and `b`; runs of eight equal bytes
// (most of a text screen) are copied.
void MixHalves(const uint8_t* a, const uint8_t* b, size_t size, uint8_t* out) {
  const uint8_t* mixes = HalfMixes().data();
  size_t x = 0;
  for (; x + 8 <= size; x += 8) {
    uint64_t wa, wb;
    std::memcpy(&wa, a + x, 8);
    std::memcpy(&wb, b + x, 8);
    if (wa == wb) {
      std::memcpy(out + x, a + x, 8);
      continue;
    }
    for (size_t i = x; i < x + 8; ++i) out[i] = mixes[a[i] * 256 + b[i]];
  }
  for (; x < size; ++x) out[x] = mixes[a[x] * 256 + b[x]];
}

}  // namespace

std::vector<AreaCoverage> AreaCoverages(int from, int to) {
  std::vector<AreaCoverage> out(static_cast<size_t>(std::max(to, 0)));
  const double step = static_cast<double>(from) / to;
  for (int j = 0; j < to; ++j) {
    const double start = j * step, end = (j + 1) * step;
    AreaCoverage& c = out[static_cast<size_t>(j)];
    c.first = static_cast<int>(std::floor(start));
    for (int i = c.first; i < from && i < end; ++i)
      c.shares.push_back((std::min<double>(i + 1, end) - std::max<double>(i, start)) / step);
  }
  return out;
}

std::vector<SharpStep> SharpSteps(int in_size, int out_size) {
  std::vector<SharpStep> steps(static_cast<size_t>(std::max(out_size, 0)));
  if (in_size <= 0) return steps;
  // In source rows, output row j's centre is at (2j + 1) * in / (2 * out):
  // numerator `centre` over `unit`.
  const int64_t unit = 2 * static_cast<int64_t>(out_size);
  const int64_t reach = std::min(in_size, out_size);  // twice the quarter, over unit
  for (int j = 0; j < out_size; ++j) {
    const int64_t centre = (2 * static_cast<int64_t>(j) + 1) * in_size;
    const int64_t seam = (centre + out_size) / unit;  // the nearest seam
    const int64_t off = centre - seam * unit;
    SharpStep& step = steps[static_cast<size_t>(j)];
    if (seam >= 1 && seam < in_size && 2 * std::abs(off) < reach) {
      step = {static_cast<int>(seam - 1), true};
    } else {
      step = {static_cast<int>(std::min<int64_t>(centre / unit, in_size - 1)), false};
    }
  }
  return steps;
}

uint8_t HalfMix(uint8_t a, uint8_t b) { return HalfMixes()[a * 256 + b]; }

SharpScaler::SharpScaler(int in_width, int in_height, int out_width, int out_height, Layout layout)
    : in_width_(in_width),
      out_width_(std::max(out_width, 0)),
      xrgb_(layout == Layout::kXrgb),
      line_bytes_(static_cast<size_t>(out_width_) * (xrgb_ ? 4 : 3)),
      rows_(SharpSteps(in_height, out_height)),
      same_width_(in_width == out_width && !xrgb_) {
  for (const SharpStep& step : SharpSteps(in_width, out_width)) {
    ColumnRun* last = column_runs_.empty() ? nullptr : &column_runs_.back();
    if (!step.half && last != nullptr && !last->half && step.from == last->from + last->count)
      ++last->count;
    else
      column_runs_.push_back({step.from, 1, step.half});
  }
  upper_.resize(line_bytes_);
  lower_.resize(line_bytes_);
  mixed_.resize(line_bytes_);
  if (xrgb_) source_xrgb_.resize(static_cast<size_t>(std::max(in_width, 0)));
}

namespace {

// `count` RGB pixels as 32-bit 0x00RRGGBB. Four bytes from each pixel on
// (its R, G, B and the next one's R), turned round to 0xRRGGBBnn and
// shifted; the last pixel's fourth byte may lie past the row, so that one
// is put together byte by byte.
void ToXrgb(const uint8_t* rgb, int count, uint32_t* out) {
  int x = 0;
  for (; x + 1 < count; ++x) {
    uint32_t bytes;
    std::memcpy(&bytes, rgb + 3 * x, 4);
    out[x] = __builtin_bswap32(bytes) >> 8;
  }
  if (x < count)
    out[x] = static_cast<uint32_t>(rgb[3 * x]) << 16 | static_cast<uint32_t>(rgb[3 * x + 1]) << 8 |
             rgb[3 * x + 2];
}

}  // namespace

const uint8_t* SharpScaler::Columns(const Image& image, int y, std::vector<uint8_t>* buffer) {
  const uint8_t* row = image.rgb.data() + static_cast<size_t>(in_width_) * 3 * y;
  if (same_width_) return row;
  const uint8_t* mixes = HalfMixes().data();
  uint8_t* out = buffer->data();
  if (xrgb_) {
    // The source row in XRGB first, then the runs as whole pixels.
    ToXrgb(row, in_width_, source_xrgb_.data());
    const uint32_t* source = source_xrgb_.data();
    for (const ColumnRun& run : column_runs_) {
      const uint32_t* p = source + run.from;
      if (!run.half) {
        std::memcpy(out, p, 4 * static_cast<size_t>(run.count));
        out += 4 * static_cast<size_t>(run.count);
        continue;
      }
      uint32_t pixel = p[0];
      // Neighbours of one colour (most of text art) mix to that colour.
      if (p[0] != p[1]) {
        pixel = 0;
        for (int shift = 0; shift < 24; shift += 8)
          pixel |=
              static_cast<uint32_t>(mixes[(p[0] >> shift & 0xFF) * 256 + (p[1] >> shift & 0xFF)])
              << shift;
      }
      std::memcpy(out, &pixel, 4);
      out += 4;
    }
    return buffer->data();
  }
  for (const ColumnRun& run : column_runs_) {
    const uint8_t* p = row + 3 * static_cast<size_t>(run.from);
    if (!run.half) {
      std::memcpy(out, p, 3 * static_cast<size_t>(run.count));
      out += 3 * static_cast<size_t>(run.count);
      continue;
    }
    if (p[0] == p[3] && p[1] == p[4] && p[2] == p[5])
      std::memcpy(out, p, 3);
    else
      for (int c = 0; c < 3; ++c) out[c] = mixes[p[c] * 256 + p[c + 3]];
    out += 3;
  }
  return buffer->data();
}

void SharpScaler::Rows(const Image& image, int first, int last,
                       const std::function<void(int y, const uint8_t* rgb)>& row) {
  // The two source rows last scaled across, in upper_ and lower_; the rows
  // asked for only grow, so the lower of the two is the one to replace.
  int held[2] = {-1, -1};
  std::vector<uint8_t>* const buffers[2] = {&upper_, &lower_};
  const auto columns = [&](int y) -> const uint8_t* {
    if (same_width_) return Columns(image, y, nullptr);
    for (int k = 0; k < 2; ++k)
      if (held[k] == y) return buffers[k]->data();
    const int k = held[0] <= held[1] ? 0 : 1;
    held[k] = y;
    return Columns(image, y, buffers[k]);
  };
  for (int y = first; y <= last; ++y) {
    const SharpStep& step = rows_[static_cast<size_t>(y)];
    if (y > first) {
      const SharpStep& before = rows_[static_cast<size_t>(y - 1)];
      if (before.from == step.from && before.half == step.half) {
        row(y, nullptr);
        continue;
      }
    }
    const uint8_t* upper = columns(step.from);
    if (!step.half) {
      row(y, upper);
      continue;
    }
    // Byte by byte: in XRGB the unused byte mixes 0 with 0.
    MixHalves(upper, columns(step.from + 1), line_bytes_, mixed_.data());
    row(y, mixed_.data());
  }
}

void ScaleSharp(const Image& image, int width, int height, Image* out) {
  out->width = std::max(width, 0);
  out->height = std::max(height, 0);
  const size_t line = static_cast<size_t>(out->width) * 3;
  if (image.width <= 0 || image.height <= 0) {
    out->rgb.assign(line * out->height, 0);
    return;
  }
  out->rgb.resize(line * out->height);
  SharpScaler scaler(image.width, image.height, out->width, out->height);
  scaler.Rows(image, 0, out->height - 1, [&](int y, const uint8_t* rgb) {
    uint8_t* target = out->rgb.data() + line * static_cast<size_t>(y);
    std::memcpy(target, rgb != nullptr ? rgb : target - line, line);
  });
}

void ScaleToAspect(const Image& image, Image* out) {
  out->width = image.width;
  out->height = image.width * 3 / 4;
  if (image.width <= 0 || image.height <= 0 || out->height <= 0) {
    out->rgb.assign(static_cast<size_t>(out->width) * std::max(out->height, 0) * 3, 0);
    return;
  }
  const size_t line = static_cast<size_t>(image.width) * 3;
  out->rgb.resize(line * out->height);
  std::vector<uint32_t> sum(line);
  const std::vector<RowMix>& mixes = CachedMixes(image.height, out->height);
  for (int j = 0; j < out->height; ++j) {
    const RowMix& mix = mixes[j];
    uint8_t* target = out->rgb.data() + line * j;
    if (mix.rows.size() == 1) {
      std::memcpy(target, image.rgb.data() + line * mix.rows[0], line);
    } else {
      MixLine(image, mix, line, sum.data(), target);
    }
  }
}

Image ScaleToAspect(const Image& image) {
  Image out;
  ScaleToAspect(image, &out);
  return out;
}

Image ScaleToWidth(const Image& image, int width) {
  if (width == image.width || width <= 0 || image.width <= 0) return image;
  const LinearTables& tables = Tables();
  Image out;
  out.width = width;
  out.height = image.height;
  out.rgb.resize(static_cast<size_t>(width) * out.height * 3);
  const std::vector<RowMix> mixes = AreaMixes(image.width, width);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* source = image.rgb.data() + static_cast<size_t>(image.width) * 3 * y;
    uint8_t* target = out.rgb.data() + static_cast<size_t>(width) * 3 * y;
    for (int j = 0; j < width; ++j) {
      const RowMix& mix = mixes[j];
      for (int c = 0; c < 3; ++c) {
        uint32_t sum = 0;
        for (size_t k = 0; k < mix.rows.size(); ++k)
          sum += mix.weights[k] * tables.to_linear[source[mix.rows[k] * 3 + c]];
        target[j * 3 + c] = tables.to_code[(sum + kWhole / 2) >> 16];
      }
    }
  }
  return out;
}

Image ScaleNearest(const Image& image, int factor) {
  if (factor <= 1) return image;
  Image out;
  out.width = image.width * factor;
  out.height = image.height * factor;
  const size_t in_line = static_cast<size_t>(image.width) * 3;
  const size_t out_line = static_cast<size_t>(out.width) * 3;
  out.rgb.resize(out_line * out.height);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* source = image.rgb.data() + in_line * y;
    uint8_t* target = out.rgb.data() + out_line * y * factor;
    uint8_t* t = target;
    for (int x = 0; x < image.width; ++x)
      for (int k = 0; k < factor; ++k, t += 3) std::memcpy(t, source + x * 3, 3);
    for (int k = 1; k < factor; ++k) std::memcpy(target + out_line * k, target, out_line);
  }
  return out;
}

}  // namespace render
