#include "host/cp437/cp437.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace cp437 {
namespace {

// 0x00-0x1F: the glyphs of the VGA font (0x00 is blank).
constexpr std::array<char32_t, 32> kLow = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼'};

// 0x80-0xFF; 0xFF (a blank glyph) is shown as a plain space.
constexpr std::array<char32_t, 128> kHigh = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U' '};

// (Unicode, byte) for every byte but the blanks, sorted by Unicode.
struct ReverseTable {
  std::array<std::pair<char32_t, uint8_t>, 253> entries{};
  ReverseTable() {
    size_t n = 0;
    for (int byte = 1; byte < 256; ++byte)
      if (byte != 0x20 && byte != 0xFF)
        entries[n++] = {Cp437ToUnicode(static_cast<uint8_t>(byte)), static_cast<uint8_t>(byte)};
    std::sort(entries.begin(), entries.end());
  }
};

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte == 0x7F) return U'⌂';
  if (byte < 0x80) return byte;
  return kHigh[byte - 0x80];
}

int UnicodeToCp437(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<int>(character);
  if (character == 0xA0) return 0xFF;  // no-break space
  static const ReverseTable table;
  const auto it = std::lower_bound(table.entries.begin(), table.entries.end(),
                                   std::pair<char32_t, uint8_t>{character, 0});
  if (it == table.entries.end() || it->first != character) return -1;
  return it->second;
}

size_t Utf8SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

int32_t DecodeUtf8(std::string_view text, size_t at, size_t* length) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  *length = 1;
  const size_t n = Utf8SequenceLength(lead);
  if (n == 1) return lead;
  if (n == 0 || text.size() - at < n) return -1;
  // The lead byte's payload bits, then six from each continuation byte.
  int32_t value = lead & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return -1;
    value = value << 6 | (byte(at + i) & 0x3F);
  }
  // The least value each length may carry: shorter forms are overlong.
  constexpr int32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kLeast[n] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
  *length = n;
  return value;
}

void AppendUtf8(std::string* out, char32_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | c >> 6));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | c >> 12));
    out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | c >> 18));
    out->push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool Utf8ToCp437(const std::string& text, std::string* cp437, std::string* problem) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t start = at;
    size_t length = 0;
    const int32_t value = DecodeUtf8(text, at, &length);
    at += length;
    if (value < 0) {
      *problem = "not UTF-8 at byte " + std::to_string(start);
      return false;
    }
    const int byte = UnicodeToCp437(static_cast<char32_t>(value));
    if (byte < 0) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(value));
      *problem = std::string(name) + " ('" + text.substr(start, at - start) +
                 "') has no character in code page 437";
      return false;
    }
    out.push_back(static_cast<char>(byte));
  }
  *cp437 = std::move(out);
  return true;
}

std::string Utf8ToCp437OrQuestionMarks(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    size_t length = 0;
    const int32_t value = DecodeUtf8(text, at, &length);
    at += length;
    const int byte = value < 0 ? -1 : UnicodeToCp437(static_cast<char32_t>(value));
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return out;
}

}  // namespace cp437
