#include "host/art/utf8_text.h"

#include "host/display/cp437.h"

namespace art {

namespace {

// The character at bytes[at] and its length; -1 (length 1) for a byte that
// starts no valid UTF-8 character (a stray continuation, an overlong form,
// a surrogate, past U+10FFFF, cut off).
int32_t CodePoint(std::span<const uint8_t> bytes, size_t at, size_t* length) {
  const uint8_t lead = bytes[at];
  *length = 1;
  if (lead < 0x80) return lead;
  size_t n = 0;
  int32_t value = 0, least = 0;
  if ((lead & 0xE0) == 0xC0) {
    n = 2, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    n = 3, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    n = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return -1;
  }
  if (bytes.size() - at < n) return -1;
  for (size_t i = 1; i < n; ++i) {
    if ((bytes[at + i] & 0xC0) != 0x80) return -1;
    value = value << 6 | (bytes[at + i] & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
  *length = n;
  return value;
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
      const int cp437 = value < 0 ? -1 : display::UnicodeToCp437(static_cast<char32_t>(value));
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
