#include "host/text/quote.h"

#include <cstdint>
#include <cstdio>

#include "host/cp437/cp437.h"

namespace text {

namespace {

// The length of the valid UTF-8 character at text[at] and its value, or 0
// when the bytes there are none.
size_t CharacterAt(std::string_view text, size_t at, char32_t* value) {
  size_t length = 0;
  const int32_t c = cp437::DecodeUtf8(text, at, &length);
  if (c < 0) return 0;
  *value = static_cast<char32_t>(c);
  return length;
}

// C0, DEL and C1: what a terminal acts on rather than shows; and the line
// and paragraph separators, which some programs take as line ends.
bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

void AppendHex(std::string* out, const char* form, unsigned value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, form, value);
  *out += digits;
}

}  // namespace

std::string FromCp437(std::string_view cp437) {
  std::string out;
  for (const char c : cp437)
    cp437::AppendUtf8(&out, cp437::Cp437ToUnicode(static_cast<uint8_t>(c)));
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
