#include "tests/show_art/art_fixtures.h"

#include <cstdio>
#include <string>

#include "tests/support/mode_three_colours.h"

namespace art_fixture {

namespace {

void Append(std::vector<uint8_t>* out, const std::string& text) {
  out->insert(out->end(), text.begin(), text.end());
}

void Word(std::vector<uint8_t>* out, unsigned value) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}

void BigEndian32(std::vector<uint8_t>* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(value >> shift));
}

void Field(std::vector<uint8_t>* out, const std::string& text, size_t size) {
  for (size_t i = 0; i < size; ++i)
    out->push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : ' ');
}

void PaletteBytes(const std::array<Dac, 16>& palette, std::vector<uint8_t>* out) {
  for (const Dac& colour : palette) {
    out->push_back(colour.r);
    out->push_back(colour.g);
    out->push_back(colour.b);
  }
}

void FontBytes(const std::array<Glyph, 256>& font, std::vector<uint8_t>* out) {
  for (const Glyph& glyph : font) out->insert(out->end(), glyph.begin(), glyph.end());
}

// The attribute colour order of the VGA against the ANSI colour numbers.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string Hex(int value) {
  char text[2] = {"0123456789ABCDEF"[value & 15], 0};
  return text;
}

uint8_t Expand(uint8_t dac) { return static_cast<uint8_t>(dac << 2 | dac >> 4); }

}  // namespace

// The renderer tests' mode 3 colours in the DAC's 6 bits a component.
const std::array<Dac, 16>& StandardColours() {
  static const std::array<Dac, 16> colours = [] {
    std::array<Dac, 16> dac{};
    for (size_t i = 0; i < dac.size(); ++i) {
      const emu::Rgb& rgb = testing_support::kModeThreeColours[i];
      dac[i] = {static_cast<uint8_t>(rgb.red >> 2), static_cast<uint8_t>(rgb.green >> 2),
                static_cast<uint8_t>(rgb.blue >> 2)};
    }
    return dac;
  }();
  return colours;
}

Art Pattern(int width, int height, bool ice, bool letter, bool runs) {
  Art art;
  art.width = width;
  art.height = height;
  art.ice = ice;
  art.cells.resize(static_cast<size_t>(width) * height * 2);
  const int backgrounds = ice ? 16 : 8;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      uint8_t character = (row * 7 + column * 3) % 5 == 0 ? 0x20 : 0xDB;
      if (letter && (row + column) % 6 == 1) character = 'A';
      int foreground = (row + column) % 16;
      int background = (row * 3 + column / 2 + 5) % backgrounds;
      if (runs) {
        const int region = column % 80 / 20;
        const int group = column / 4;
        const uint8_t letters[3] = {0x20, 0xDB, static_cast<uint8_t>(letter ? 'A' : 0xDB)};
        if (region == 0) {  // whole cells repeated in groups of four
          character = letters[(row + group) % 3];
          foreground = (row + group) % 16;
          background = (row + group * 5) % backgrounds;
        } else if (region == 1) {  // one character, attributes changing
          character = 0xDB;
        } else if (region == 2) {  // one attribute, characters changing
          character = letters[column % 3];
          foreground = (row * 5 + 3) % 16;
          background = (row + 2) % backgrounds;
        }
      }
      if (background == foreground) background = (background + 1) % backgrounds;
      uint8_t attribute = static_cast<uint8_t>(background << 4 | foreground);
      if (!ice && character == 0x20 && column % 2 == 1) attribute |= 0x80;
      art.cells[(row * width + column) * 2] = character;
      art.cells[(row * width + column) * 2 + 1] = attribute;
    }
  }
  return art;
}

std::array<Dac, 16> OddPalette() {
  std::array<Dac, 16> palette{};
  for (int i = 0; i < 16; ++i)
    palette[i] = {static_cast<uint8_t>(63 - i * 4), static_cast<uint8_t>(i * 4 + 1),
                  static_cast<uint8_t>((i * 23 + 10) % 64)};
  return palette;
}

std::array<Glyph, 256> OddFont() {
  std::array<Glyph, 256> font{};
  for (Glyph& glyph : font) {
    glyph.fill(0x81);
    glyph[0] = glyph[15] = 0xFF;
  }
  font[0x20].fill(0);
  for (int line = 0; line < 16; ++line) {
    font[0xDB][line] = line % 2 ? 0x00 : 0xFF;
    font['A'][line] = line < 8 ? 0xF0 : 0x0F;
  }
  return font;
}

std::vector<uint8_t> Sauce(uint8_t data_type, uint8_t file_type, uint16_t width, uint16_t lines,
                           uint8_t flags, const std::string& title, const std::string& author,
                           const std::string& group) {
  std::vector<uint8_t> out = {0x1A};
  Append(&out, "SAUCE00");
  Field(&out, title, 35);
  Field(&out, author, 20);
  Field(&out, group, 20);
  Append(&out, "20261222");
  for (int i = 0; i < 4; ++i) out.push_back(0);  // file size: not relied on
  out.push_back(data_type);
  out.push_back(file_type);
  Word(&out, width);
  Word(&out, lines);
  Word(&out, 0);
  Word(&out, 0);
  out.push_back(0);  // comment lines
  out.push_back(flags);
  out.resize(out.size() + 22, 0);  // font name: none
  return out;
}

std::vector<uint8_t> Ansi(const Art& art) {
  std::vector<uint8_t> out;
  for (int row = 0; row < art.height; ++row) {
    Append(&out, "\x1b[" + std::to_string(row + 1) + ";1H");
    for (int column = 0; column < art.width; ++column) {
      const uint8_t attribute = art.Attribute(row, column);
      std::string sgr = "\x1b[0;";
      if (attribute & 0x08) sgr += "1;";
      if (attribute & 0x80) sgr += "5;";
      sgr += std::to_string(30 + kAnsiColour[attribute & 7]) + ";" +
             std::to_string(40 + kAnsiColour[(attribute >> 4) & 7]) + "m";
      Append(&out, sgr);
      out.push_back(art.Character(row, column));
    }
  }
  return out;
}

std::vector<uint8_t> Bin(const Art& art) { return art.cells; }

std::vector<uint8_t> XBin(const Art& art, std::array<int, 4>* run_types) {
  std::vector<uint8_t> out;
  Append(&out, "XBIN\x1a");
  Word(&out, static_cast<unsigned>(art.width));
  Word(&out, static_cast<unsigned>(art.height));
  out.push_back(16);
  out.push_back(
      static_cast<uint8_t>((art.palette ? 1 : 0) | (art.font ? 2 : 0) | 4 | (art.ice ? 8 : 0)));
  if (art.palette) PaletteBytes(*art.palette, &out);
  if (art.font) FontBytes(*art.font, &out);
  run_types->fill(0);
  // Row by row, each run as long as its kind allows (at most 64 cells).
  for (int row = 0; row < art.height; ++row) {
    int column = 0;
    while (column < art.width) {
      const uint8_t ch = art.Character(row, column), at = art.Attribute(row, column);
      auto same = [&](bool by_character, bool by_attribute) {
        int n = 1;
        while (column + n < art.width && n < 64 &&
               (!by_character || art.Character(row, column + n) == ch) &&
               (!by_attribute || art.Attribute(row, column + n) == at))
          ++n;
        return n;
      };
      int kind = 0;
      int count = 1;
      if (const int both = same(true, true); both > 1) {
        kind = 3, count = both;
      } else if (const int chars = same(true, false); chars > 1) {
        kind = 1, count = chars;
      } else if (const int attributes = same(false, true); attributes > 1) {
        kind = 2, count = attributes;
      }
      ++(*run_types)[kind];
      out.push_back(static_cast<uint8_t>(kind << 6 | (count - 1)));
      if (kind == 3) {
        out.push_back(ch);
        out.push_back(at);
      } else if (kind == 1) {
        out.push_back(ch);
        for (int i = 0; i < count; ++i) out.push_back(art.Attribute(row, column + i));
      } else if (kind == 2) {
        out.push_back(at);
        for (int i = 0; i < count; ++i) out.push_back(art.Character(row, column + i));
      } else {
        out.push_back(ch);
        out.push_back(at);
      }
      column += count;
    }
  }
  return out;
}

std::vector<uint8_t> Adf(const Art& art) {
  static constexpr int kEgaMap[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  std::vector<uint8_t> out = {1};
  std::array<Dac, 64> entries;
  entries.fill({63, 0, 63});
  const std::array<Dac, 16> palette = art.palette ? *art.palette : StandardColours();
  for (int i = 0; i < 16; ++i) entries[kEgaMap[i]] = palette[i];
  for (const Dac& colour : entries) {
    out.push_back(colour.r);
    out.push_back(colour.g);
    out.push_back(colour.b);
  }
  FontBytes(*art.font, &out);
  out.insert(out.end(), art.cells.begin(), art.cells.end());
  return out;
}

std::vector<uint8_t> Idf(const Art& art, int* runs) {
  std::vector<uint8_t> out = {0x04, '1', '.', '4'};
  Word(&out, 0);
  Word(&out, 0);
  Word(&out, static_cast<unsigned>(art.width - 1));
  Word(&out, static_cast<unsigned>(art.height - 1));
  *runs = 0;
  const size_t cells = art.cells.size() / 2;
  for (size_t i = 0; i < cells;) {
    size_t n = 1;
    while (i + n < cells && n < 200 && art.cells[(i + n) * 2] == art.cells[i * 2] &&
           art.cells[(i + n) * 2 + 1] == art.cells[i * 2 + 1])
      ++n;
    if (n >= 3) {
      out.insert(out.end(), {0x01, 0x00, static_cast<uint8_t>(n), 0x00});
      ++*runs;
    } else {
      n = 1;
    }
    out.push_back(art.cells[i * 2]);
    out.push_back(art.cells[i * 2 + 1]);
    i += n;
  }
  FontBytes(*art.font, &out);
  PaletteBytes(*art.palette, &out);
  return out;
}

std::vector<uint8_t> Pcb(const Art& art) {
  std::vector<uint8_t> out;
  Append(&out, "@CLS@");
  for (int row = 0; row < art.height; ++row) {
    for (int column = 0; column < art.width; ++column) {
      const uint8_t attribute = art.Attribute(row, column);
      Append(&out, "@X" + Hex(attribute >> 4) + Hex(attribute));
      out.push_back(art.Character(row, column));
    }
    Append(&out, "\r\n");
  }
  return out;
}

std::vector<uint8_t> Tnd(const Art& art) {
  std::vector<uint8_t> out = {24};
  Append(&out, "TUNDRA24");
  out.push_back(1);
  BigEndian32(&out, 0);
  BigEndian32(&out, 0);
  const std::array<Dac, 16>& palette = *art.palette;
  auto colour = [&](int index) {
    const Dac& c = palette[index];
    out.push_back(0);
    out.push_back(Expand(c.r));
    out.push_back(Expand(c.g));
    out.push_back(Expand(c.b));
  };
  for (int row = 0; row < art.height; ++row) {
    for (int column = 0; column < art.width; ++column) {
      const uint8_t attribute = art.Attribute(row, column);
      out.push_back(6);
      out.push_back(art.Character(row, column));
      colour(attribute & 15);
      colour(attribute >> 4);
    }
  }
  return out;
}

std::vector<uint8_t> Text(const Art& art) {
  std::vector<uint8_t> out;
  for (int row = 0; row < art.height; ++row) {
    for (int column = 0; column < art.width; ++column) out.push_back(art.Character(row, column));
    Append(&out, "\r\n");
  }
  return out;
}

}  // namespace art_fixture
