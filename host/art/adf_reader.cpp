// Artworx (.ADF): a version byte, a 64-colour palette of which the 16 text
// colours use entries 0-5, 20, 7 and 56-63 (the EGA's), a font of 256 × 16
// lines, then the cells of 80 columns.
#include <cstring>

#include "host/art/readers.h"

namespace art {

namespace {

constexpr size_t kPaletteAt = 1;
constexpr size_t kPaletteSize = 64 * 3;
constexpr size_t kFontAt = kPaletteAt + kPaletteSize;
constexpr size_t kCellsAt = kFontAt + kFontBytes;
constexpr int kWidth = 80;
constexpr uint8_t kTextColourEntries[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                            56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

bool ReadAdf(const Source& source, Canvas* canvas, std::string* error) {
  const std::span<const uint8_t> data = source.data;
  if (data.size() < kCellsAt) {
    *error = AtOffset(data.size(),
                      "truncated: an ADF file has " + std::to_string(kCellsAt) +
                          " bytes of version, palette and font before its cells, this one " +
                          std::to_string(data.size()) + " bytes in all");
    return false;
  }
  const size_t count = (data.size() - kCellsAt) / 2;
  if (count == 0) {
    *error = AtOffset(kCellsAt, "no cells at all after the palette and the font");
    return false;
  }
  if (count > kMaxCells) {
    *error =
        AtOffset(kCellsAt + 2 * kMaxCells, "more than " + std::to_string(kMaxCells) + " cells");
    return false;
  }
  if ((data.size() - kCellsAt) % 2 != 0)
    canvas->warnings.push_back(
        AtOffset(data.size() - 1, "a last byte without its pair is left out"));

  Palette palette;
  for (size_t i = 0; i < 16; ++i) {
    const uint8_t* rgb = data.data() + kPaletteAt + 3 * kTextColourEntries[i];
    palette[i] = {static_cast<uint8_t>(rgb[0] & 63), static_cast<uint8_t>(rgb[1] & 63),
                  static_cast<uint8_t>(rgb[2] & 63)};
  }
  Font font;
  std::memcpy(font.data(), data.data() + kFontAt, kFontBytes);

  canvas->format = Format::kAdf;
  canvas->width = kWidth;
  canvas->height = static_cast<int>((count + kWidth - 1) / kWidth);
  canvas->cells.assign(static_cast<size_t>(canvas->height) * kWidth, Cell{});
  for (size_t i = 0; i < count; ++i)
    canvas->cells[i] = {data[kCellsAt + 2 * i], data[kCellsAt + 2 * i + 1]};
  canvas->palette = palette;
  canvas->font = font;
  // Artworx pictures were drawn with 16 background colours, 8-dot cells.
  canvas->ice_colours = true;
  canvas->letter_spacing = 8;
  return true;
}

}  // namespace art
