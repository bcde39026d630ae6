// BinaryText (.BIN): the bytes of text memory, character and attribute for
// each cell, row after row, without a header. The width comes from --width
// or SAUCE, else 160 columns, as the scene's viewers read it (pieces were
// drawn 160 wide far more often than a record was written for them).
#include "host/art/readers.h"

namespace art {

namespace {

constexpr int kDefaultWidth = 160;

}  // namespace

bool ReadBin(const Source& source, Canvas* canvas, std::string* error) {
  const std::span<const uint8_t> data = source.data;
  const int width = SauceWidth(source, kDefaultWidth, canvas);
  const size_t count = data.size() / 2;
  if (count == 0) {
    *error = AtOffset(data.size(), "no cells at all: BinaryText needs 2 bytes a cell");
    return false;
  }
  if (count > kMaxCells) {
    *error = AtOffset(2 * kMaxCells, "more than " + std::to_string(kMaxCells) + " cells");
    return false;
  }
  if (data.size() % 2 != 0)
    canvas->warnings.push_back(
        AtOffset(data.size() - 1, "a last byte without its pair is left out"));
  canvas->format = Format::kBin;
  canvas->width = width;
  canvas->height = static_cast<int>((count + width - 1) / width);
  canvas->cells.assign(static_cast<size_t>(canvas->height) * width, Cell{});
  for (size_t i = 0; i < count; ++i) canvas->cells[i] = {data[2 * i], data[2 * i + 1]};
  return true;
}

}  // namespace art
