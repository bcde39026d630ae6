// Test support: small art files of every format, written from one plain
// description of cells, colours and glyphs, so that a test knows what each
// cell must look like without asking the readers under test.
#ifndef ANSILOADER_TESTS_SHOW_ART_ART_FIXTURES_H
#define ANSILOADER_TESTS_SHOW_ART_ART_FIXTURES_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace art_fixture {

// A colour as the VGA's DAC holds it, 0-63 a component.
struct Dac {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Dac&) const = default;
};

// The 16 colours of mode 3.
const std::array<Dac, 16>& StandardColours();

using Glyph = std::array<uint8_t, 16>;  // one byte a line, bit 7 leftmost

// What an art file says, in the terms the screen shows it in.
struct Art {
  int width = 80;
  int height = 19;
  std::vector<uint8_t> cells;  // character, attribute; row after row
  std::optional<std::array<Dac, 16>> palette;
  std::optional<std::array<Glyph, 256>> font;
  bool ice = false;

  uint8_t Character(int row, int column) const { return cells[(row * width + column) * 2]; }
  uint8_t Attribute(int row, int column) const { return cells[(row * width + column) * 2 + 1]; }
};

// Cells of full blocks and spaces in many colours. With `ice`, backgrounds
// use all 16 colours; without, attribute bit 7 is set on some spaces only
// (where blinking cannot change what shows). `letter` adds the character 'A'
// now and then (for art with its own font). `runs` makes each 20 columns
// of a row one kind of run for run-length codings: whole cells repeated in
// fours, one character in changing colours, one colour with changing
// characters, and no runs at all.
Art Pattern(int width, int height, bool ice, bool letter, bool runs);

// A palette unlike mode 3's, colour 0 included.
std::array<Dac, 16> OddPalette();
// A font unlike the VGA's: 0xDB striped, 'A' split into two halves, spaces
// empty, every other glyph a frame.
std::array<Glyph, 256> OddFont();

// SAUCE flags.
inline constexpr uint8_t kNonBlink = 0x01;
inline constexpr uint8_t kEightDots = 0x02;
inline constexpr uint8_t kNineDots = 0x04;

// 1Ah and a 128-byte SAUCE record.
std::vector<uint8_t> Sauce(uint8_t data_type, uint8_t file_type, uint16_t width, uint16_t lines,
                           uint8_t flags, const std::string& title = "",
                           const std::string& author = "", const std::string& group = "");

// The formats' writers. ANSI places each row with a cursor position and
// colours each cell with SGR codes (bright foreground by 1, bright
// background or blink by 5).
std::vector<uint8_t> Ansi(const Art& art);
std::vector<uint8_t> Bin(const Art& art);
// XBin with palette and font when the art has them, compressed; `run_types`
// counts the runs of each of the four kinds written.
std::vector<uint8_t> XBin(const Art& art, std::array<int, 4>* run_types);
// ArtWorx: the art's palette at the EGA map's 16 entries of 64, other
// entries a colour the art never uses.
std::vector<uint8_t> Adf(const Art& art);
// IceDraw 1.4, whole-cell repeats coded as runs; `runs` counts them.
std::vector<uint8_t> Idf(const Art& art, int* runs);
// PCBoard: @CLS@, an @X code before each cell, CR LF after each row.
std::vector<uint8_t> Pcb(const Art& art);
// TundraDraw: a position, then every cell with its 24-bit colours (each
// DAC component d as d * 4 + d / 16, which any 8-to-6-bit conversion, cut or
// rounded, turns back into d).
std::vector<uint8_t> Tnd(const Art& art);
// Plain text: characters, CR LF after each row.
std::vector<uint8_t> Text(const Art& art);

}  // namespace art_fixture

#endif
