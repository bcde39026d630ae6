#include "host/art/readers.h"

namespace art {

namespace {

constexpr uint8_t kCharacter = 1;
constexpr uint8_t kBinaryText = 5;

// Character file types whose TInfo1 is a width in characters: ASCII, ANSi,
// ANSiMation, PCBoard, Avatar, TundraDraw.
bool HasCharacterWidth(uint8_t file_type) {
  return file_type <= 2 || file_type == 4 || file_type == 5 || file_type == 8;
}

}  // namespace

std::string AtOffset(size_t offset, const std::string& what) {
  return "offset " + std::to_string(offset) + ": " + what;
}

int SauceWidth(const Source& source, int fallback, Canvas* canvas) {
  if (source.width > 0) return source.width;
  if (source.sauce == nullptr) return fallback;
  const sauce::Record& record = *source.sauce;
  int width = 0;
  if (record.data_type == kCharacter && HasCharacterWidth(record.file_type))
    width = record.type_info[0];
  else if (record.data_type == kBinaryText)
    width = record.file_type * 2;
  if (width == 0) return fallback;
  if (width > kMaxWidth) {
    canvas->warnings.push_back("the SAUCE record's width of " + std::to_string(width) +
                               " columns is more than " + std::to_string(kMaxWidth) + "; read as " +
                               std::to_string(fallback) + " columns");
    return fallback;
  }
  return width;
}

}  // namespace art
