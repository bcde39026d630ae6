#include "host/web/median_cut.h"

#include <algorithm>
#include <array>
#include <vector>

namespace web {
namespace {

constexpr int kBits = 5;                  // bits kept of each channel
constexpr int kShift = 8 - kBits;         // what a channel loses
constexpr int kCells = 1 << (3 * kBits);  // 5-bit colours
constexpr int kCellMask = (1 << kBits) - 1;

// One 5-bit colour, with the pixels that have it; chained into its box.
struct Cell {
  std::array<uint8_t, 3> rgb{};
  int64_t pixels = 0;
  int next = -1;
  uint8_t colour = 0;  // the box it ended in
};

// A box of the colour space: its cells, their pixel count and its sides
// (in 8-bit units, kept in bytes as giflib keeps them).
struct Box {
  std::array<uint8_t, 3> low{0, 0, 0};
  std::array<uint8_t, 3> width{255, 255, 255};
  unsigned entries = 0;
  uint64_t pixels = 0;
  int first = -1;
};

int CellOf(const uint8_t* pixel) {
  return (pixel[0] >> kShift) << (2 * kBits) | (pixel[1] >> kShift) << kBits | pixel[2] >> kShift;
}

// Splits boxes until there are `wanted` or none can be split.
void Split(std::vector<Cell>& cells, std::vector<Box>& boxes, size_t wanted) {
  std::vector<int> order;
  while (boxes.size() < wanted) {
    int widest = -1;
    size_t index = 0;
    int axis = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      for (int j = 0; j < 3; ++j) {
        if (boxes[i].width[j] > widest && boxes[i].entries > 1) {
          widest = boxes[i].width[j];
          index = i;
          axis = j;
        }
      }
    }
    if (widest < 0) return;
    Box& box = boxes[index];
    // Its cells in order along the axis, then along the two others.
    order.clear();
    for (int c = box.first; c >= 0; c = cells[c].next) order.push_back(c);
    auto key = [&cells, axis](int c) {
      const std::array<uint8_t, 3>& rgb = cells[c].rgb;
      return rgb[axis] << 16 | rgb[(axis + 1) % 3] << 8 | rgb[(axis + 2) % 3];
    };
    std::sort(order.begin(), order.end(), [&key](int a, int b) { return key(a) < key(b); });
    for (size_t k = 0; k + 1 < order.size(); ++k) cells[order[k]].next = order[k + 1];
    cells[order.back()].next = -1;
    box.first = order[0];
    // The first half: cells while their pixels stay within half the box's
    // count (at least one, and one left for the second half). The count is
    // taken as the unsigned 64-bit value it is, with its wrap-around.
    int last = box.first;
    auto rest = static_cast<int64_t>(box.pixels / 2 - static_cast<uint64_t>(cells[last].pixels));
    unsigned first_entries = 1;
    int64_t first_pixels = cells[last].pixels;
    while (cells[last].next >= 0 && (rest -= cells[cells[last].next].pixels) >= 0 &&
           cells[cells[last].next].next >= 0) {
      last = cells[last].next;
      ++first_entries;
      first_pixels += cells[last].pixels;
    }
    const unsigned high_of_first = static_cast<unsigned>(cells[last].rgb[axis]) << kShift;
    const unsigned low_of_second = static_cast<unsigned>(cells[cells[last].next].rgb[axis])
                                   << kShift;
    Box second = box;
    second.first = cells[last].next;
    cells[last].next = -1;
    // As in giflib, the new box is given the first half's pixel count.
    second.pixels = static_cast<uint64_t>(first_pixels);
    box.pixels -= static_cast<uint64_t>(first_pixels);
    second.entries = box.entries - first_entries;
    box.entries = first_entries;
    second.width[axis] =
        static_cast<uint8_t>(second.low[axis] + second.width[axis] - low_of_second);
    second.low[axis] = static_cast<uint8_t>(low_of_second);
    box.width[axis] = static_cast<uint8_t>(high_of_first - box.low[axis]);
    boxes.push_back(second);
  }
}

}  // namespace

int MedianCut(const uint8_t* pixels, size_t count, size_t stride, int max_colours, uint8_t* indices,
              uint8_t* palette) {
  if (count == 0) return 0;
  max_colours = std::clamp(max_colours, 1, 256);
  std::vector<Cell> cells(kCells);
  for (int i = 0; i < kCells; ++i) {
    cells[i].rgb = {static_cast<uint8_t>(i >> (2 * kBits)),
                    static_cast<uint8_t>(i >> kBits & kCellMask),
                    static_cast<uint8_t>(i & kCellMask)};
  }
  for (size_t i = 0; i < count; ++i) ++cells[CellOf(pixels + i * stride)].pixels;

  // Every colour in use in one box, in the order of their cells.
  std::vector<Box> boxes(1);
  boxes.reserve(static_cast<size_t>(max_colours));
  int tail = -1;
  for (int i = 0; i < kCells; ++i) {
    if (cells[i].pixels == 0) continue;
    if (tail < 0) {
      boxes[0].first = i;
    } else {
      cells[tail].next = i;
    }
    tail = i;
    ++boxes[0].entries;
  }
  boxes[0].pixels = count;
  Split(cells, boxes, static_cast<size_t>(max_colours));

  // Each box's colour: the mean of its cells' 5-bit colours, scaled back.
  for (size_t i = 0; i < boxes.size(); ++i) {
    int64_t sum[3] = {0, 0, 0};
    for (int c = boxes[i].first; c >= 0; c = cells[c].next) {
      cells[c].colour = static_cast<uint8_t>(i);
      for (int k = 0; k < 3; ++k) sum[k] += cells[c].rgb[k];
    }
    const auto entries = static_cast<int64_t>(boxes[i].entries);
    for (int k = 0; k < 3; ++k)
      palette[3 * i + k] = static_cast<uint8_t>(entries > 0 ? (sum[k] << kShift) / entries : 0);
  }
  for (size_t i = 0; i < count; ++i) indices[i] = cells[CellOf(pixels + i * stride)].colour;
  return static_cast<int>(boxes.size());
}

}  // namespace web
