// IceDraw (.IDF): a 12-byte header (04h "1.4", then the picture's corners
// x1, y1, x2, y2), 16-bit cells where the word 0001h starts a run (a count
// word, character, attribute), and at the end a font of 256 × 16 lines and a
// 48-byte palette.
#include <cstring>

#include "host/art/readers.h"

namespace art {

namespace {

constexpr size_t kHeaderSize = 12;
constexpr size_t kPaletteSize = 48;
constexpr size_t kTrailerSize = kFontBytes + kPaletteSize;
constexpr size_t kRunSize = 6;  // 01h 00h, count (16 bits), character, attribute

}  // namespace

bool ReadIdf(const Source& source, Canvas* canvas, std::string* error) {
  const std::span<const uint8_t> data = source.data;
  if (data.size() < kHeaderSize + kTrailerSize) {
    *error = AtOffset(data.size(), "truncated: an IDF file has a " + std::to_string(kHeaderSize) +
                                       "-byte header and a " + std::to_string(kTrailerSize) +
                                       "-byte font and palette, this one " +
                                       std::to_string(data.size()) + " bytes in all");
    return false;
  }
  if (data[0] != 0x04 || data[2] != '.') {
    *error = AtOffset(
        0, "not an IceDraw file: it does not start with 04h and a version such as \"1.4\"");
    return false;
  }
  const int x1 = Word(data, 4);
  const int x2 = Word(data, 8);
  if (x2 < x1) {
    *error = AtOffset(8, "the right column x2 = " + std::to_string(x2) +
                             " is left of x1 = " + std::to_string(x1));
    return false;
  }
  const int width = x2 - x1 + 1;
  if (width > kMaxWidth) {
    *error = AtOffset(4, "a width of " + std::to_string(width) + " columns is more than " +
                             std::to_string(kMaxWidth));
    return false;
  }

  const size_t end = data.size() - kTrailerSize;
  std::vector<Cell> cells;
  for (size_t at = kHeaderSize; at < end;) {
    if (end - at < 2) {
      canvas->warnings.push_back(AtOffset(at, "a last byte without its pair is left out"));
      break;
    }
    if (data[at] == 1 && data[at + 1] == 0) {
      if (end - at < kRunSize) {
        *error = AtOffset(at, "truncated run: " + std::to_string(kRunSize) + " bytes needed, " +
                                  std::to_string(end - at) + " left before the font");
        return false;
      }
      // The count's high byte is not read: IceDraw's runs are shorter than
      // 256 cells, and the renderers agree on the low byte alone.
      const size_t count = data[at + 2];
      if (cells.size() + count > kMaxCells) {
        *error = AtOffset(at, "a run of " + std::to_string(count) +
                                  " cells makes the picture larger than " +
                                  std::to_string(kMaxCells) + " cells");
        return false;
      }
      cells.insert(cells.end(), count, Cell{data[at + 4], data[at + 5]});
      at += kRunSize;
    } else {
      if (cells.size() == kMaxCells) {
        *error = AtOffset(at, "more than " + std::to_string(kMaxCells) + " cells");
        return false;
      }
      cells.push_back({data[at], data[at + 1]});
      at += 2;
    }
  }
  if (cells.empty()) {
    *error = AtOffset(kHeaderSize, "no cells at all between the header and the font");
    return false;
  }

  Font font;
  std::memcpy(font.data(), data.data() + end, kFontBytes);
  Palette palette;
  const uint8_t* rgb = data.data() + end + kFontBytes;
  for (size_t i = 0; i < 16; ++i)
    palette[i] = {static_cast<uint8_t>(rgb[3 * i] & 63), static_cast<uint8_t>(rgb[3 * i + 1] & 63),
                  static_cast<uint8_t>(rgb[3 * i + 2] & 63)};

  canvas->format = Format::kIdf;
  canvas->width = width;
  canvas->height = static_cast<int>((cells.size() + width - 1) / width);
  cells.resize(static_cast<size_t>(canvas->height) * width);
  canvas->cells = std::move(cells);
  canvas->palette = palette;
  canvas->font = font;
  // IceDraw draws with 16 background colours ("iCE") and 8-dot cells.
  canvas->ice_colours = true;
  canvas->letter_spacing = 8;
  return true;
}

}  // namespace art
