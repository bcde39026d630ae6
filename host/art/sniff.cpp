#include "host/art/sniff.h"

#include <algorithm>
#include <cstring>

#include "host/art/canvas.h"

namespace art {

namespace {

bool StartsWith(std::span<const uint8_t> data, const char* magic, size_t size) {
  return data.size() >= size && std::memcmp(data.data(), magic, size) == 0;
}

// A DOS program's header: "MZ", then the bytes of its last 512-byte page
// (below 512), at least one page and a header of at least 2 paragraphs.
// Text that happens to start with "MZ" has printable bytes there, far
// above these limits.
bool IsMzHeader(std::span<const uint8_t> data) {
  if (data.size() < 28 || !(StartsWith(data, "MZ", 2) || StartsWith(data, "ZM", 2))) return false;
  const unsigned last_page = data[2] | data[3] << 8;
  const unsigned pages = data[4] | data[5] << 8;
  const unsigned header_paragraphs = data[8] | data[9] << 8;
  return last_page < 512 && pages > 0 && header_paragraphs >= 2 &&
         header_paragraphs * 16u <= data.size();
}

// Bytes no text holds: C0 controls other than TAB, LF, FF, CR, 1Ah (the
// DOS end of text) and ESC.
bool IsControl(uint8_t b) {
  return b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r' && b != 0x1A && b != 0x1B;
}

// ESC [, parameter bytes, a final byte: one ANSI control sequence.
bool HasEscapeSequence(std::span<const uint8_t> data) {
  for (size_t i = 0; i + 2 < data.size(); ++i) {
    if (data[i] != 0x1B || data[i + 1] != '[') continue;
    size_t j = i + 2;
    while (j < data.size() && data[j] >= 0x30 && data[j] <= 0x3F) ++j;
    if (j < data.size() && data[j] >= 0x40 && data[j] <= 0x7E) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> NotArt(std::span<const uint8_t> data, const sauce::Record* record) {
  if (StartsWith(data, "PK\x03\x04", 4) || StartsWith(data, "PK\x05\x06", 4))
    return "a ZIP archive";
  if (StartsWith(data, "\x89PNG\r\n\x1A\n", 8)) return "a PNG image";
  if (StartsWith(data, "GIF87a", 6) || StartsWith(data, "GIF89a", 6)) return "a GIF image";
  if (StartsWith(data, "\xFF\xD8\xFF", 3)) return "a JPEG image";
  if (StartsWith(data, "\x1F\x8B\x08", 3)) return "a gzip stream";
  if (record != nullptr &&
      (record->data_type == 1 || record->data_type == 5 || record->data_type == 6))
    return std::nullopt;
  // ELF: the magic, then class (32 or 64 bits), byte order and version 1.
  if (data.size() >= 52 &&
      StartsWith(data,
                 "\x7F"
                 "ELF",
                 4) &&
      (data[4] == 1 || data[4] == 2) && (data[5] == 1 || data[5] == 2) && data[6] == 1)
    return "an ELF program";
  if (IsMzHeader(data)) return "a DOS program (MZ)";
  return std::nullopt;
}

Content ClassifyContent(std::span<const uint8_t> data) {
  const std::span<const uint8_t> head = data.first(std::min<size_t>(data.size(), 64 * 1024));
  const size_t controls = static_cast<size_t>(std::count_if(head.begin(), head.end(), IsControl));
  if (controls * 10 >= head.size() && !head.empty()) return Content::kBinary;
  return HasEscapeSequence(head) ? Content::kAnsi : Content::kText;
}

bool HasAdfStructure(std::span<const uint8_t> data) {
  constexpr size_t kPaletteBytes = 64 * 3;
  constexpr size_t kCellsAt = 1 + kPaletteBytes + kFontBytes;
  if (data.size() < kCellsAt + 2 || data[0] != 1) return false;
  const auto palette = data.subspan(1, kPaletteBytes);
  return std::all_of(palette.begin(), palette.end(), [](uint8_t v) { return v < 64; });
}

}  // namespace art
