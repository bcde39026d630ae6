// Build tool: reads a gzip-compressed PSF1 console font with 8x16 glyphs in
// code page 437 order and writes a C++ source defining the first 256 glyphs
// as BiosFont8x16 (see machine/emulated/bios_font.h).
//   embed_psf_font FONT.psf.gz OUT.cpp
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kPsf1Magic0 = 0x36;
constexpr uint8_t kPsf1Magic1 = 0x04;
constexpr uint8_t kModeHas512 = 0x01;
constexpr uint8_t kModeHasTable = 0x02;
constexpr uint8_t kModeSequences = 0x04;
constexpr int kGlyphHeight = 16;
constexpr int kGlyphs = 256;

// Code page 437 box drawing and block characters 0xB0-0xDF, whose positions
// the 9th-column rule relies on.
constexpr std::array<uint16_t, 48> kCp437B0ToDf = {
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};

bool ReadGzip(const char* path, std::vector<uint8_t>* out) {
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return false;
  uint8_t buffer[4096];
  int got;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0)
    out->insert(out->end(), buffer, buffer + got);
  const bool ok = got == 0;
  gzclose(file);
  return ok;
}

// The Unicode values the font's table gives each glyph position.
std::map<int, std::set<uint16_t>> ReadUnicodeTable(const std::vector<uint8_t>& font, size_t start,
                                                   int glyph_count) {
  std::map<int, std::set<uint16_t>> table;
  int glyph = 0;
  bool in_sequence = false;
  for (size_t i = start; i + 1 < font.size() && glyph < glyph_count; i += 2) {
    const uint16_t value = static_cast<uint16_t>(font[i] | font[i + 1] << 8);
    if (value == 0xFFFF) {
      ++glyph;
      in_sequence = false;
    } else if (value == 0xFFFE) {
      in_sequence = true;  // combining sequences follow: not single values
    } else if (!in_sequence) {
      table[glyph].insert(value);
    }
  }
  return table;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "embed_psf_font: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: embed_psf_font FONT.psf.gz OUT.cpp");
  std::vector<uint8_t> font;
  if (!ReadGzip(argv[1], &font)) return Fail(std::string("cannot read ") + argv[1]);
  if (font.size() < 4 || font[0] != kPsf1Magic0 || font[1] != kPsf1Magic1)
    return Fail(std::string(argv[1]) + " is not a PSF1 font");
  const uint8_t mode = font[2];
  const int height = font[3];
  const int glyph_count = (mode & kModeHas512) ? 512 : 256;
  if (height != kGlyphHeight)
    return Fail("expected glyphs 16 lines high, found " + std::to_string(height));
  const size_t glyph_bytes = static_cast<size_t>(glyph_count) * kGlyphHeight;
  if (font.size() < 4 + glyph_bytes) return Fail("the font is truncated");

  if (mode & (kModeHasTable | kModeSequences)) {
    const auto table = ReadUnicodeTable(font, 4 + glyph_bytes, glyph_count);
    for (int i = 0; i < static_cast<int>(kCp437B0ToDf.size()); ++i) {
      const int code = 0xB0 + i;
      const auto found = table.find(code);
      if (found == table.end() || !found->second.count(kCp437B0ToDf[i])) {
        char text[96];
        std::snprintf(text, sizeof text,
                      "glyph 0x%02X is not U+%04X: the font is not in code page 437 order", code,
                      kCp437B0ToDf[i]);
        return Fail(text);
      }
    }
  }

  const std::string temporary = std::string(argv[2]) + ".tmp";
  std::ofstream out(temporary);
  out << "// Generated from " << argv[1] << " by embed_psf_font; do not edit.\n"
      << "#include \"machine/emulated/bios_font.h\"\n\n"
      << "namespace emu {\n\n"
      << "const uint8_t BiosFont8x16[256][16] = {\n";
  for (int glyph = 0; glyph < kGlyphs; ++glyph) {
    out << "    {";
    for (int line = 0; line < kGlyphHeight; ++line) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", font[4 + glyph * kGlyphHeight + line]);
      out << hex << (line + 1 < kGlyphHeight ? "," : "");
    }
    out << "},\n";
  }
  out << "};\n\n}  // namespace emu\n";
  out.close();
  if (!out) return Fail("cannot write " + temporary);
  if (std::rename(temporary.c_str(), argv[2]) != 0)
    return Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
