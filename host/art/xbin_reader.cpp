// XBin (.XB): an 11-byte header ("XBIN", 1Ah, width, height, font height,
// flags), then an optional 48-byte palette, an optional font and the cells,
// raw or compressed in runs.
#include <cstring>

#include "host/art/readers.h"

namespace art {

namespace {

constexpr size_t kHeaderSize = 11;
constexpr size_t kPaletteSize = 48;
constexpr int kNormalFontHeight = 16;
constexpr int kMaxFontHeight = 32;  // the VGA's most scan lines a character

enum Flag : uint8_t {
  kHasPalette = 1 << 0,
  kHasFont = 1 << 1,
  kCompressed = 1 << 2,
  kNonBlink = 1 << 3,
  k512Characters = 1 << 4,
};

// Runs: the top two bits of the count byte give the kind, the low six the
// length less one.
enum Run : uint8_t { kLiteral = 0, kSameCharacter = 1, kSameAttribute = 2, kSameCell = 3 };

const char* RunName(int kind) {
  static const char* const kNames[] = {"uncompressed", "character", "attribute",
                                       "character and attribute"};
  return kNames[kind];
}

bool Truncated(size_t at, const char* what, size_t needed, size_t left, std::string* error) {
  *error = AtOffset(at, std::string("truncated ") + what + ": " + std::to_string(needed) +
                            " bytes needed, " + std::to_string(left) + " left");
  return false;
}

bool Decompress(std::span<const uint8_t> data, size_t at, std::vector<Cell>* cells,
                std::string* error) {
  size_t done = 0;
  while (done < cells->size()) {
    if (at >= data.size()) return Truncated(at, "compressed data", 1, 0, error);
    const size_t run_at = at;
    const int kind = data[at] >> 6;
    const size_t length = (data[at] & 0x3F) + 1u;
    ++at;
    if (done + length > cells->size()) {
      *error =
          AtOffset(run_at, "a " + std::string(RunName(kind)) + " run of " + std::to_string(length) +
                               " cells goes past the picture's end (" +
                               std::to_string(cells->size() - done) +
                               (cells->size() - done == 1 ? " cell left)" : " cells left)"));
      return false;
    }
    const size_t needed = kind == kLiteral ? 2 * length : kind == kSameCell ? 2 : 1 + length;
    if (data.size() - at < needed) return Truncated(run_at, "run", needed, data.size() - at, error);
    Cell* out = cells->data() + done;
    const uint8_t* in = data.data() + at;
    for (size_t i = 0; i < length; ++i) {
      switch (kind) {
        case kLiteral: out[i] = {in[2 * i], in[2 * i + 1]}; break;
        case kSameCharacter: out[i] = {in[0], in[1 + i]}; break;
        case kSameAttribute: out[i] = {in[1 + i], in[0]}; break;
        default: out[i] = {in[0], in[1]}; break;
      }
    }
    at += needed;
    done += length;
  }
  return true;
}

}  // namespace

bool ReadXBin(const Source& source, Canvas* canvas, std::string* error) {
  const std::span<const uint8_t> data = source.data;
  if (data.size() < 5 || std::memcmp(data.data(), "XBIN\x1A", 5) != 0) {
    *error = AtOffset(0, "not an XBin file: it does not start with \"XBIN\" and 1Ah");
    return false;
  }
  if (data.size() < kHeaderSize) return Truncated(0, "header", kHeaderSize, data.size(), error);
  const int width = Word(data, 5);
  const int height = Word(data, 7);
  const int font_height = data[9];
  const uint8_t flags = data[10];
  if (width == 0) {
    *error = AtOffset(5, "the width is 0");
    return false;
  }
  if (height == 0) {
    *error = AtOffset(7, "no cells at all: the height is 0");
    return false;
  }
  if (static_cast<size_t>(width) * height > kMaxCells) {
    *error = AtOffset(5, std::to_string(width) + " x " + std::to_string(height) +
                             " cells are more than " + std::to_string(kMaxCells));
    return false;
  }
  if (font_height < 1 || font_height > kMaxFontHeight) {
    *error = AtOffset(9, "a font height of " + std::to_string(font_height) +
                             " lines cannot be shown (a VGA character is 1 to 32 lines high)");
    return false;
  }

  size_t at = kHeaderSize;
  if (flags & kHasPalette) {
    if (data.size() - at < kPaletteSize)
      return Truncated(at, "palette", kPaletteSize, data.size() - at, error);
    Palette palette;
    for (size_t i = 0; i < 16; ++i)
      palette[i] = {static_cast<uint8_t>(data[at + 3 * i] & 63),
                    static_cast<uint8_t>(data[at + 3 * i + 1] & 63),
                    static_cast<uint8_t>(data[at + 3 * i + 2] & 63)};
    canvas->palette = palette;
    at += kPaletteSize;
  }
  if (flags & kHasFont) {
    const int glyphs = (flags & k512Characters) ? 512 : 256;
    const size_t bytes = static_cast<size_t>(glyphs) * font_height;
    if (data.size() - at < bytes) return Truncated(at, "font", bytes, data.size() - at, error);
    if (glyphs == 256 && font_height == kNormalFontHeight) {
      Font font;
      std::memcpy(font.data(), data.data() + at, kFontBytes);
      canvas->font = font;
    } else {
      canvas->font_table = FontTable{
          font_height,
          glyphs,
          {data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + bytes)}};
    }
    at += bytes;
  } else {
    // Without a font of its own the picture is shown in the VGA's.
    if (font_height != kNormalFontHeight)
      canvas->warnings.push_back("the header's font height of " + std::to_string(font_height) +
                                 " lines is for a font the file does not carry; shown in the "
                                 "VGA's 16-line characters");
    if (flags & k512Characters)
      canvas->warnings.push_back(
          "the header asks for 512 characters but the file carries no font; shown with the "
          "VGA's 256");
  }

  std::vector<Cell> cells(static_cast<size_t>(width) * height);
  if (flags & kCompressed) {
    if (!Decompress(data, at, &cells, error)) return false;
  } else {
    const size_t needed = 2 * cells.size();
    if (data.size() - at < needed)
      return Truncated(at, "cell data", needed, data.size() - at, error);
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = {data[at + 2 * i], data[at + 2 * i + 1]};
  }
  canvas->format = Format::kXBin;
  canvas->width = width;
  canvas->height = height;
  canvas->cells = std::move(cells);
  canvas->ice_colours = canvas->ice_colours || (flags & kNonBlink) != 0;
  canvas->letter_spacing = 8;  // XBin fonts are 8 dots wide, shown without a gap
  return true;
}

}  // namespace art
