// Test support: art files written byte by byte, as their formats lay them
// out, so that the tests never build a file with the code they test.
#ifndef ANSILOADER_TESTS_ART_ART_BYTES_H
#define ANSILOADER_TESTS_ART_ART_BYTES_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace art_bytes {

using Bytes = std::string;  // a file's bytes, any values

inline Bytes Word(uint16_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

inline Bytes Padded(const std::string& text, size_t size, char pad) {
  Bytes out = text.substr(0, size);
  out.resize(size, pad);
  return out;
}

struct SauceFields {
  uint8_t data_type = 1;
  uint8_t file_type = 1;
  uint16_t width = 0;  // TInfo1
  uint16_t lines = 0;  // TInfo2
  uint8_t flags = 0;
  std::string font;
  std::vector<std::string> comments;
  uint8_t comment_lines = 0xFF;  // 0xFF: as many as comments
  bool comment_block = true;     // false: the lines are claimed, the block left out
  std::string title = "Tea";
  std::string author = "Ana";
  std::string group = "Grp";
  std::string date = "19961231";
  uint32_t file_size = 0;
};

// 1Ah, the COMNT block and the 128-byte record, as they end a file.
inline Bytes Sauce(const SauceFields& f) {
  Bytes out = "\x1A";
  if (!f.comments.empty() && f.comment_block) {
    out += "COMNT";
    for (const std::string& line : f.comments) out += Padded(line, 64, ' ');
  }
  out += "SAUCE00";
  out += Padded(f.title, 35, ' ');
  out += Padded(f.author, 20, ' ');
  out += Padded(f.group, 20, ' ');
  out += Padded(f.date, 8, ' ');
  out += Word(static_cast<uint16_t>(f.file_size)) + Word(static_cast<uint16_t>(f.file_size >> 16));
  out += static_cast<char>(f.data_type);
  out += static_cast<char>(f.file_type);
  out += Word(f.width) + Word(f.lines) + Word(0) + Word(0);
  out += static_cast<char>(f.comment_lines == 0xFF ? f.comments.size() : f.comment_lines);
  out += static_cast<char>(f.flags);
  out += Padded(f.font, 22, '\0');
  return out;
}

// An ANSI or text file's trailer giving it a width.
inline Bytes Width(uint16_t width, uint8_t file_type = 1) {
  return Sauce({.file_type = file_type, .width = width});
}

// A 4096-byte font whose glyph g has every line g (so each is told apart).
inline Bytes NumberedFont() {
  Bytes out;
  for (int glyph = 0; glyph < 256; ++glyph) out += std::string(16, static_cast<char>(glyph));
  return out;
}

// 16 palette entries of 3 bytes: entry i is (i, 2i, 63 - i).
inline Bytes RampPalette() {
  Bytes out;
  for (int i = 0; i < 16; ++i) {
    out += static_cast<char>(i);
    out += static_cast<char>(2 * i);
    out += static_cast<char>(63 - i);
  }
  return out;
}

inline std::span<const uint8_t> View(const Bytes& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace art_bytes

#endif
