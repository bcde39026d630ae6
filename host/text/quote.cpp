#include "host/text/quote.h"

#include <cstdint>
#include <cstdio>

#include "host/display/cp437.h"

namespace text {

namespace {

// The length of the valid UTF-8 character at text[at] and its value, or 0
// when the bytes there are none (a stray continuation byte, an overlong
// form, a surrogate, past U+10FFFF, cut off by the end).
size_t CharacterAt(std::string_view text, size_t at, char32_t* value) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    *value = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    c = c << 6 | (byte(at + i) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  *value = c;
  return length;
}

// C0, DEL and C1: what a terminal acts on rather than shows; and the line
// and paragraph separators, which some programs take as line ends.
bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

void AppendHex(std::string* out, const char* form, unsigned value) {
  char digits[8];
  std::snprintf(digits, sizeof digits, form, value);
  *out += digits;
}

}  // namespace

std::string FromCp437(std::string_view cp437) {
  std::string out;
  for (const char c : cp437)
    display::AppendUtf8(&out, display::Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    char32_t c = 0;
    const size_t length = CharacterAt(text, at, &c);
    if (length > 0 && !IsControl(c)) {
      out.append(text.substr(at, length));
      at += length;
      continue;
    }
    // Each byte of the control character, or the one stray byte.
    for (size_t i = 0; i < (length > 0 ? length : 1); ++i)
      AppendHex(&out, "\\x%02x", static_cast<uint8_t>(text[at + i]));
    at += length > 0 ? length : 1;
  }
  return out;
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (size_t at = 0; at < text.size();) {
    char32_t c = 0;
    const size_t length = CharacterAt(text, at, &c);
    if (length == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      ++at;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (IsControl(c)) {
      AppendHex(&out, "\\u%04x", static_cast<unsigned>(c));
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out + "\"";
}

bool IsUtf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    char32_t c = 0;
    const size_t length = CharacterAt(bytes, at, &c);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

}  // namespace text
