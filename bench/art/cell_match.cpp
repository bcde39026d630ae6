/*
 * Compares each cell of our canvas with the same cell of ansilove's picture and tallies the
 * outcome. Ours turns a cell into a glyph and its colours, Classify holds these against the
 * picture's dots, and MatchCells does so over the larger of the two sizes, where a cell missing on
 * either side counts as black. The glyphs, the picture and cell_width must agree on 8 or 9 dots.
 */
#include "bench/art/cell_match.h"

#include <algorithm>
#include <cstdlib>

namespace conformance {

namespace {

constexpr int kLines = 16;
constexpr int kViewColumns = 80;
constexpr int kViewRows = 24;

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
};

bool Near(const uint8_t* a, const Rgb8& b) {
  return std::abs(a[0] - b.r) <= kColourTolerance && std::abs(a[1] - b.g) <= kColourTolerance &&
         std::abs(a[2] - b.b) <= kColourTolerance;
}

bool Near(const uint8_t* a, const uint8_t* b) { return Near(a, Rgb8{b[0], b[1], b[2]}); }

bool Near(const Rgb8& a, const Rgb8& b) {
  const uint8_t dots[3] = {a.r, a.g, a.b};
  return Near(dots, b);
}

// Repeats the top two of the 6 bits below them, so that the range ends at full brightness: 63
// gives 252 | 3 = 255, 42 gives 168 | 2 = 170.
Rgb8 Widen(const art::Rgb& c) {
  auto widen = [](uint8_t v) { return static_cast<uint8_t>((v & 63) << 2 | (v & 63) >> 4); };
  return {widen(c.r), widen(c.g), widen(c.b)};
}

bool IsLineGraphic(int code) { return code >= 0xC0 && code <= 0xDF; }

// What one of our cells shows: a glyph and two colours.
struct Drawn {
  std::array<uint16_t, kLines> glyph{};
  Rgb8 foreground, background, other_background;  // other: bit 7 read the other way
};

class Ours {
 public:
  // Keeps references, so the canvas and the glyphs must outlive it.
  Ours(const art::Canvas& canvas, const Glyphs& glyphs, int cell_width)
      : canvas_(canvas), glyphs_(glyphs), width_(cell_width) {
    const art::Palette& palette = canvas.palette ? *canvas.palette : art::StandardPalette();
    for (size_t i = 0; i < 16; ++i) colours_[i] = Widen(palette[i]);
  }

  Drawn At(int x, int y) const {
    Drawn d;
    if (x >= canvas_.width || y >= canvas_.height) return d;  // black outside the art
    const art::Cell& cell = canvas_.At(x, y);
    // Attribute 9Fh gives bright 9 and dark 1: with iCE colours the background is 9 and the other
    // reading 1, without them the reverse.
    const int bright = cell.attribute >> 4 & 15, dark = cell.attribute >> 4 & 7;
    d.foreground = colours_[cell.attribute & 15];
    d.background = colours_[canvas_.ice_colours ? bright : dark];
    d.other_background = colours_[canvas_.ice_colours ? dark : bright];
    for (int line = 0; line < kLines; ++line) {
      if (!canvas_.font) {
        d.glyph[line] = glyphs_[cell.character][line];
        continue;
      }
      const uint16_t dots = (*canvas_.font)[cell.character * kLines + line];
      // In 9-dot cells the 8 dots move left and the 9th is blank, except that line graphics repeat
      // the 8th: FFh becomes 1FFh for character C4h and 1FEh for 41h.
      d.glyph[line] =
          width_ == 9
              ? static_cast<uint16_t>(dots << 1 | (IsLineGraphic(cell.character) ? dots & 1 : 0))
              : dots;
    }
    return d;
  }

 private:
  const art::Canvas& canvas_;
  const Glyphs& glyphs_;
  int width_;
  std::array<Rgb8, 16> colours_;
};

enum class Kind { kEqual, kIce, kColours, kCharacter };

Kind Classify(const Drawn& ours, const Picture& theirs, int column, int row, int width) {
  const bool inside = (column + 1) * width <= theirs.width && (row + 1) * kLines <= theirs.height;
  static const uint8_t kBlack[3] = {0, 0, 0};
  auto dot = [&](int x, int y) {
    return inside ? theirs.Dot(column * width + x, row * kLines + y) : kBlack;
  };
  auto lit = [&](int x, int y) { return (ours.glyph[y] >> (width - 1 - x) & 1) != 0; };
  auto same_with = [&](const Rgb8& background) {
    for (int y = 0; y < kLines; ++y)
      for (int x = 0; x < width; ++x)
        if (!Near(dot(x, y), lit(x, y) ? ours.foreground : background)) return false;
    return true;
  };
  if (same_with(ours.background)) return Kind::kEqual;
  // Can only succeed with bit 7 of the attribute set; otherwise both backgrounds are one colour
  // and the first test has settled it.
  if (same_with(ours.other_background)) return Kind::kIce;
  // The same character in other colours: theirs is one colour where our
  // glyph is lit and another where it is not (one colour all over shows no
  // character, unless ours shows none either).
  const uint8_t* lit_colour = nullptr;
  const uint8_t* unlit_colour = nullptr;
  for (int y = 0; y < kLines; ++y)
    for (int x = 0; x < width; ++x) {
      // Refers to the pointer of the group the dot belongs to. Dots are compared with the first of
      // their group, not with the one before, so a slow drift of colour is caught.
      const uint8_t*& seen = lit(x, y) ? lit_colour : unlit_colour;
      if (seen == nullptr) seen = dot(x, y);
      if (!Near(dot(x, y), seen)) return Kind::kCharacter;
    }
  // A blank or solid glyph of ours leaves one pointer null and so passes as a difference of
  // colours.
  if (lit_colour != nullptr && unlit_colour != nullptr && Near(lit_colour, unlit_colour) &&
      !Near(ours.foreground, ours.background))
    return Kind::kCharacter;
  return Kind::kColours;
}

void Count(Kind kind, Tally* tally) {
  ++tally->cells;
  switch (kind) {
    case Kind::kEqual: ++tally->equal; break;
    case Kind::kIce: ++tally->ice; break;
    case Kind::kColours: ++tally->colours; break;
    case Kind::kCharacter: ++tally->characters; break;
  }
}

}  // namespace

Match MatchCells(const art::Canvas& canvas, const Glyphs& glyphs, const Picture& theirs,
                 int cell_width) {
  Match match;
  match.columns = theirs.width / cell_width;
  match.rows = theirs.height / kLines;
  const Ours ours(canvas, glyphs, cell_width);
  const int columns = std::max(canvas.width, match.columns);
  const int rows = std::max(canvas.height, match.rows);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const Kind kind = Classify(ours.At(column, row), theirs, column, row, cell_width);
      Count(kind, &match.whole);
      // canvas.At is asked only inside the canvas; a difference beyond it has no character of ours
      // to count under.
      if (kind != Kind::kEqual && column < canvas.width && row < canvas.height)
        ++match.differing_by_character[canvas.At(column, row).character];
      if (row < kViewRows && column < kViewColumns) Count(kind, &match.view);
      // The scan goes row by row, so this is the topmost difference and the leftmost in its row.
      if (kind != Kind::kEqual && match.first_row < 0) {
        match.first_row = row;
        match.first_column = column;
      }
    }
  return match;
}

}  // namespace conformance
