#include "host/art/utf8_text.h"

#include <string_view>

#include "host/cp437/cp437.h"

namespace art {

namespace {

// The character at bytes[at] and its length; -1 (length 1) for a byte that
// starts no valid UTF-8 character.
int32_t CodePoint(std::span<const uint8_t> bytes, size_t at, size_t* length) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return cp437::DecodeUtf8(text, at, length);
}

}  // namespace

bool IsMultiByteUtf8(std::span<const uint8_t> bytes) {
  bool multi_byte = false;
  for (size_t at = 0; at < bytes.size();) {
    size_t length = 0;
    if (CodePoint(bytes, at, &length) < 0) return false;
    multi_byte = multi_byte || length > 1;
    at += length;
  }
  return multi_byte;
}

DecodedText DecodeUtf8(std::span<const uint8_t> bytes) {
  DecodedText out;
  out.data.assign(bytes.size(), 0);
  out.kinds.assign(bytes.size(), kSkip);
  for (size_t at = 0; at < bytes.size();) {
    size_t length = 0;
    const int32_t value = CodePoint(bytes, at, &length);
    if (value >= 0 && value < 0x80) {
      out.data[at] = static_cast<uint8_t>(value);
      out.kinds[at] = kByte;
    } else if (value == 0xFEFF) {
      // a byte order mark: nothing to show
    } else {
      const int cp437 = value < 0 ? -1 : cp437::UnicodeToCp437(static_cast<char32_t>(value));
      out.data[at] = cp437 < 0 ? '?' : static_cast<uint8_t>(cp437);
      out.kinds[at] = kGlyph;
      if (value < 0)
        ++out.malformed;
      else if (cp437 < 0)
        ++out.missing;
    }
    at += length;
  }
  return out;
}

}  // namespace art
