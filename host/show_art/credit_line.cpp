#include "host/show_art/credit_line.h"

#include <cstdint>
#include <cstdio>

#include "host/display/cp437.h"

namespace show_art {

namespace {

// One character of UTF-8 from text[*at]; -1 for a malformed sequence (an
// overlong form, a surrogate, past U+10FFFF, a cut-off end), which skips
// one byte.
int32_t NextCodePoint(const std::string& text, size_t* at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(*at);
  size_t length = 0;
  int32_t value = 0;
  int32_t least = 0;
  if (lead < 0x80) {
    ++*at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    ++*at;
    return -1;
  }
  if (*at + length > text.size()) {
    ++*at;
    return -1;
  }
  for (size_t i = 1; i < length; ++i) {
    if ((byte(*at + i) & 0xC0) != 0x80) {
      ++*at;
      return -1;
    }
    value = value << 6 | (byte(*at + i) & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++*at;
    return -1;
  }
  *at += length;
  return value;
}

std::string CodePointName(int32_t value) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(value));
  return name;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool CreditFromUtf8(const std::string& text, std::string* cp437, std::string* error) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t start = at;
    const int32_t value = NextCodePoint(text, &at);
    if (value < 0) {
      *error = "--credit: not UTF-8 at byte " + std::to_string(start);
      return false;
    }
    const int byte = display::UnicodeToCp437(static_cast<char32_t>(value));
    if (byte < 0) {
      *error = "--credit: " + CodePointName(value) + " ('" + text.substr(start, at - start) +
               "') has no character in code page 437";
      return false;
    }
    out.push_back(static_cast<char>(byte));
  }
  if (out.size() > kCreditCells) {
    *error = "--credit: " + std::to_string(out.size()) + " characters; the line holds " +
             std::to_string(kCreditCells);
    return false;
  }
  *cp437 = out;
  return true;
}

std::string CreditForArt(const std::string& title, const std::string& author,
                         const std::string& group, const std::string& file_name) {
  std::string line = title;
  if (line.empty()) {
    const std::string name = BaseName(file_name);
    for (size_t at = 0; at < name.size();) {
      const int32_t value = NextCodePoint(name, &at);
      const int byte = value < 0 ? -1 : display::UnicodeToCp437(static_cast<char32_t>(value));
      line.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
  }
  if (!author.empty()) line += " by " + author;
  if (!group.empty()) line += (author.empty() ? " by " : " of ") + group;
  if (line.size() > kCreditCells) line.resize(kCreditCells);
  return line;
}

}  // namespace show_art
