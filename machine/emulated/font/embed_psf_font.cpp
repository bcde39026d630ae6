// Build tool: embeds fonts as C++ tables of 256 glyphs in code page 437
// order, one byte a line, bit 7 the leftmost dot.
//   embed_psf_font FONT.psf.gz OUT.cpp
// reads a gzip-compressed PSF1 console font with 8x16 glyphs and defines
// emu::BiosFont8x16 (machine/emulated/bios_font.h);
//   embed_psf_font --ttf FONT.ttf LINES NAME OUT.cpp
// rasterises a TrueType font drawn on the pixel grid (a conversion of a
// PC's ROM font, one square a dot) at LINES pixels and defines
// emu::NAME[256][LINES] (machine/emulated/rom_fonts.h). Every dot must come
// out fully on or off and inside the 8-dot cell, so the table is the ROM's
// and not an approximation.
#include <ft2build.h>
#include <zlib.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/cp437/cp437.h"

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

// Writes `table` (256 glyphs of `lines` bytes) as the C++ array `name` of
// namespace emu, through a temporary file renamed at the end.
int WriteTable(const std::vector<uint8_t>& table, int lines, const std::string& name,
               const std::string& include, const std::string& from, const std::string& path) {
  const std::string temporary = path + ".tmp";
  std::ofstream out(temporary);
  out << "// Generated from " << from << " by embed_psf_font; do not edit.\n"
      << "#include \"" << include << "\"\n\n"
      << "namespace emu {\n\n"
      << "const uint8_t " << name << "[256][" << lines << "] = {\n";
  for (int glyph = 0; glyph < kGlyphs; ++glyph) {
    out << "    {";
    for (int line = 0; line < lines; ++line) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", table[static_cast<size_t>(glyph) * lines + line]);
      out << hex << (line + 1 < lines ? "," : "");
    }
    out << "},\n";
  }
  out << "};\n\n}  // namespace emu\n";
  out.close();
  if (!out) return Fail("cannot write " + temporary);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) return Fail("cannot write " + path);
  return 0;
}

int RasteriseTrueType(const std::string& path, int lines, const std::string& name,
                      const std::string& out) {
  constexpr int kCellWidth = 8;
  if (lines < 1 || lines > 32) return Fail("LINES must be 1 to 32");
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0) return Fail("FreeType does not start");
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return Fail("cannot read " + path);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(lines)) != 0)
    return Fail(path + " has no size of " + std::to_string(lines) + " pixels");
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  std::vector<uint8_t> table(static_cast<size_t>(kGlyphs) * lines, 0);
  for (int code = 0; code < kGlyphs; ++code) {
    const char32_t character = cp437::Cp437ToUnicode(static_cast<uint8_t>(code));
    const FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0) {
      if (character == U' ') continue;  // the blank glyphs
      return Fail(path + " has no glyph for code " + std::to_string(code));
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0)
      return Fail("cannot draw the glyph of code " + std::to_string(code));
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row)
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const uint8_t value = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
        if (value == 0) continue;
        const int y = ascender - face->glyph->bitmap_top + static_cast<int>(row);
        const int x = face->glyph->bitmap_left + static_cast<int>(column);
        if (value != 255 || y < 0 || y >= lines || x < 0 || x >= kCellWidth)
          return Fail("code " + std::to_string(code) + " of " + path + " does not fall on an 8 x " +
                      std::to_string(lines) + " grid of whole dots");
        table[static_cast<size_t>(code) * lines + y] |= static_cast<uint8_t>(0x80 >> x);
      }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return WriteTable(table, lines, name, "machine/emulated/rom_fonts.h", path, out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--ttf")
    return RasteriseTrueType(argv[2], std::atoi(argv[3]), argv[4], argv[5]);
  if (argc != 3)
    return Fail("usage: embed_psf_font FONT.psf.gz OUT.cpp | --ttf FONT.ttf LINES NAME OUT.cpp");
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

  return WriteTable(
      std::vector<uint8_t>(font.begin() + 4, font.begin() + 4 + kGlyphs * kGlyphHeight),
      kGlyphHeight, "BiosFont8x16", "machine/emulated/bios_font.h", argv[1], argv[2]);
}
