// The show's content when it presents art chosen at run time or at export
// time instead of the built-in picture (ShowArt, art_show.h): the host makes
// one for each run; a DOS program made for an art file carries it in its
// image, where the exporter finds it by its signature. Builds that present
// only the built-in picture (LOADER.EXE) leave it out.
#ifndef ANSILOADER_PRESENTATION_DATA_ART_BLOCK_H
#define ANSILOADER_PRESENTATION_DATA_ART_BLOCK_H

#include <stddef.h>
#include <stdint.h>

#include "presentation/data/data.h"

// What the art needs beyond cells and a credit line.
enum : uint8_t {
  ArtIceColours = 0x01,  // attribute bit 7 is a bright background, not blink
  ArtPalette = 0x02,     // Palette replaces colours 0-15 while the art shows
  ArtFont = 0x04,        // Font replaces the VGA's 8 x 16 font for the picture
  ArtEightDot = 0x08,    // 8-dot character cells instead of 9
  // Font holds 512 glyphs: attribute bit 3 selects the second 256 (the
  // VGA's second character map), as well as the bright foreground.
  ArtFont512 = 0x10,
};

const uint8_t ArtSignatureBytes = 8;  // "ALARTBLK"
const uint8_t CreditLineBytes = 81;   // length byte and at most 80 characters
const uint8_t ArtPaletteBytes = 48;   // colours 0-15: red, green, blue, 0-63
const uint16_t FontBytes = 4096;      // 256 glyphs of 16 scan lines
const uint8_t NormalFontLines = 16;   // the VGA's own characters
const uint8_t MaxFontLines = 32;      // the most a character can be high
const uint16_t FontTableBytes = 512 * MaxFontLines;

// The art's cells are not in the block: the logic reads them through
// ArtRead (machine.h), Columns x Rows of them, row after row.
struct ArtBlock {
  uint8_t Signature[ArtSignatureBytes];
  uint8_t Flags;
  uint8_t FontLines;                    // scan lines of a character row, 1-32; 0 is 16
  uint16_t Columns;                     // cells of an art row, at least 80
  uint16_t Rows;                        // art rows, at least 19
  uint16_t FirstRow;                    // page row at the top of the view when the show
                                        // waits for its key: 0 is the empty row above art
                                        // row 1, which the picture starts below
  uint16_t FirstColumn;                 // art column at the left of the view then, 0-based
  uint16_t ScrollStep;                  // the automatic scroll: 1/256 scan lines (or dots,
                                        // when it pans) a frame; 0 for none
  uint32_t PackedBytes;                 // the DOS program's packed cells; 0 elsewhere
  uint8_t CreditLine[CreditLineBytes];  // length-prefixed, code page 437
  uint8_t Palette[ArtPaletteBytes];
  // Glyphs of FontGlyphBytes each, 256 or 512 of them; last, so a program
  // can end where its font does.
  uint8_t Font[FontTableBytes];
};

// Scan lines of the art's character rows.
inline uint8_t ArtRowLines(const ArtBlock& art) {
  return art.FontLines == 0 ? NormalFontLines : art.FontLines;
}

// Bytes of one glyph of Font: the row height, but at least 16 (the lines
// below a shorter character are blank), so the glyphs are whole when the
// rows grow to 16 lines at the end of the show.
inline uint8_t FontGlyphBytes(const ArtBlock& art) {
  const uint8_t lines = ArtRowLines(art);
  return lines < NormalFontLines ? NormalFontLines : lines;
}

// The bytes of Font the art uses: none without a font.
inline uint16_t FontTableUsed(const ArtBlock& art) {
  if ((art.Flags & ArtFont) == 0) return 0;
  return static_cast<uint16_t>(((art.Flags & ArtFont512) != 0 ? 512 : 256) * FontGlyphBytes(art));
}

// The host writes blocks that the DOS program reads: one layout for both
// compilers.
static_assert(offsetof(ArtBlock, PackedBytes) == 20 && offsetof(ArtBlock, CreditLine) == 24 &&
                  offsetof(ArtBlock, Font) == 24 + CreditLineBytes + ArtPaletteBytes,
              "ArtBlock has the same layout for the host and the DOS build");

#endif
