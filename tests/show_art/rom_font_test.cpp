// The ROM tables the show gives art (machine/emulated/rom_fonts.h): a few
// glyphs as the IBM VGA's plain 8 x 16 table and the 8 x 8 table draw them,
// written out by hand, and every glyph against fonts-pc's TrueType fonts
// drawn again here by FreeType's monochrome rasteriser (another path than
// the build's grey-level one).
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <array>
#include <string>
#include <vector>

#include "host/cp437/cp437.h"
#include "machine/emulated/rom_fonts.h"

namespace {

template <int kLines>
std::array<uint8_t, kLines> GlyphOf(const uint8_t (&table)[256][kLines], int code) {
  std::array<uint8_t, kLines> glyph{};
  for (int line = 0; line < kLines; ++line) glyph[line] = table[code][line];
  return glyph;
}

TEST(RomFont, PlainShapesWhereTheNineDotTablesDiffer) {
  // 'M' and 'T' of the 8-dot table, not the 9-dot supplement's (C3 E7 FF ...).
  EXPECT_EQ(GlyphOf(emu::RomFont8x16, 'M'),
            (std::array<uint8_t, 16>{0x00, 0x00, 0xC6, 0xEE, 0xFE, 0xFE, 0xD6, 0xC6, 0xC6, 0xC6,
                                     0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(GlyphOf(emu::RomFont8x16, 'T'),
            (std::array<uint8_t, 16>{0x00, 0x00, 0x7E, 0x7E, 0x5A, 0x18, 0x18, 0x18, 0x18, 0x18,
                                     0x18, 0x3C, 0x00, 0x00, 0x00, 0x00}));
  std::array<uint8_t, 16> full;
  full.fill(0xFF);
  EXPECT_EQ(GlyphOf(emu::RomFont8x16, 0xDB), full);
  EXPECT_EQ(GlyphOf(emu::RomFont8x16, ' '), (std::array<uint8_t, 16>{}));
  EXPECT_EQ(GlyphOf(emu::RomFont8x8, 'A'),
            (std::array<uint8_t, 8>{0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}));
  EXPECT_EQ(GlyphOf(emu::RomFont8x8, 'M'),
            (std::array<uint8_t, 8>{0xC6, 0xEE, 0xFE, 0xFE, 0xD6, 0xC6, 0xC6, 0x00}));
}

// The font drawn at `lines` pixels in FreeType's 1-bit mode, placed on the
// cell by its ascender.
template <int kLines>
void ExpectTableIsTheFont(const char* path, const uint8_t (&table)[256][kLines]) {
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, path, 0, &face), 0) << path << " (the fonts-pc package)";
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, kLines), 0);
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  int differing = 0;
  for (int code = 0; code < 256; ++code) {
    std::array<uint8_t, kLines> drawn{};
    const FT_UInt index =
        FT_Get_Char_Index(face, cp437::Cp437ToUnicode(static_cast<uint8_t>(code)));
    if (index != 0) {
      ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      ASSERT_EQ(bitmap.pixel_mode, FT_PIXEL_MODE_MONO);
      for (unsigned row = 0; row < bitmap.rows; ++row)
        for (unsigned column = 0; column < bitmap.width; ++column) {
          if (!(bitmap.buffer[row * bitmap.pitch + column / 8] >> (7 - column % 8) & 1)) continue;
          const int y = ascender - face->glyph->bitmap_top + static_cast<int>(row);
          const int x = face->glyph->bitmap_left + static_cast<int>(column);
          ASSERT_TRUE(y >= 0 && y < kLines && x >= 0 && x < 8) << "code " << code;
          drawn[y] |= static_cast<uint8_t>(0x80 >> x);
        }
    }
    if (drawn != GlyphOf(table, code)) {
      ++differing;
      ADD_FAILURE() << path << ": code " << code << " differs";
    }
  }
  EXPECT_EQ(differing, 0);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST(RomFont, EveryGlyphIsTheTrueTypeFonts) {
  ExpectTableIsTheFont("/usr/share/fonts/pc/Px_IBM_VGA8.ttf", emu::RomFont8x16);
  ExpectTableIsTheFont("/usr/share/fonts/pc/Px_IBM_CGA.ttf", emu::RomFont8x8);
}

}  // namespace
