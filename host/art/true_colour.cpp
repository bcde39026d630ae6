#include "host/art/true_colour.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "host/art/palette_fit.h"

namespace art {

namespace {

// A DAC colour as one 18-bit number, to index tables by colour.
constexpr size_t kKeys = size_t{1} << 18;
uint32_t Key(const Rgb& c) { return static_cast<uint32_t>(c.r) << 12 | c.g << 6 | c.b; }

Rgb FromRgb24(uint32_t rgb) {
  return {SixBits(rgb >> 16 & 0xFF), SixBits(rgb >> 8 & 0xFF), SixBits(rgb & 0xFF)};
}

// What one cell shows: its 24-bit colours, else its attribute's, and which
// of the two can be seen (a blank shows no foreground, a full block no
// background).
struct CellColours {
  Rgb foreground, background;
  bool foreground_seen, background_seen;
};
CellColours ColoursOf(const Cell& cell, const Ink& ink, int background_mask) {
  const Palette& standard = StandardPalette();
  const uint8_t c = cell.character;
  return {ink.foreground != kNoColour ? FromRgb24(ink.foreground) : standard[cell.attribute & 15],
          ink.background != kNoColour ? FromRgb24(ink.background)
                                      : standard[cell.attribute >> 4 & background_mask],
          c != 0x00 && c != 0x20 && c != 0xFF, c != 0xDB};
}

struct Used {
  Rgb colour;
  uint32_t foreground = 0;  // cells that show it, in each role
  uint32_t background = 0;
  int entry = -1;
};

// The distinct colours of the cells (those seen, or all), each with its
// place in *used found through slot (indexed by Key).
void CollectColours(const Canvas& canvas, const std::vector<Ink>& inks, int background_mask,
                    bool seen_only, std::vector<int32_t>* slot, std::vector<Used>* used) {
  for (const Used& u : *used) (*slot)[Key(u.colour)] = -1;
  used->clear();
  auto add = [&](const Rgb& colour, bool background) {
    int32_t& s = (*slot)[Key(colour)];
    if (s < 0) {
      s = static_cast<int32_t>(used->size());
      used->push_back({colour});
    }
    ++((*used)[static_cast<size_t>(s)].*(background ? &Used::background : &Used::foreground));
  };
  for (size_t i = 0; i < canvas.cells.size(); ++i) {
    // Runs of cells in the same colours are the rule.
    if (i > 0 && canvas.cells[i] == canvas.cells[i - 1] && inks[i] == inks[i - 1]) continue;
    const CellColours c = ColoursOf(canvas.cells[i], inks[i], background_mask);
    if (c.foreground_seen || !seen_only) add(c.foreground, false);
    if (c.background_seen || !seen_only) add(c.background, true);
  }
}

// Gives every colour an entry, standard colours keeping theirs; false when
// there are more than 16 or the backgrounds do not fit the entries an
// attribute's background can reach.
bool AssignEntries(std::vector<Used>* used, int background_entries) {
  if (used->size() > 16) return false;
  for (Used& u : *used) u.entry = -1;
  const Palette& standard = StandardPalette();
  std::array<bool, 16> taken{};
  for (Used& u : *used)
    for (int i = 0; i < (u.background ? background_entries : 16); ++i)
      if (!taken[i] && standard[i] == u.colour) {
        u.entry = i;
        taken[i] = true;
        break;
      }
  for (const bool backgrounds_first : {true, false})
    for (Used& u : *used) {
      if (u.entry >= 0 || (u.background > 0) != backgrounds_first) continue;
      const int reach = u.background ? background_entries : 16;
      for (int i = 0; i < reach && u.entry < 0; ++i)
        if (!taken[i]) {
          u.entry = i;
          taken[i] = true;
        }
      if (u.entry < 0) return false;
    }
  return true;
}

}  // namespace

uint8_t SixBits(uint32_t component) { return static_cast<uint8_t>((component * 63 + 127) / 255); }

void ResolveTrueColours(const std::vector<Ink>& inks, Canvas* canvas) {
  bool any = false, blinks = false;
  for (const Ink& ink : inks) any = any || ink != Ink{};
  if (!any) return;
  for (const Cell& cell : canvas->cells) blinks = blinks || (cell.attribute & 0x80) != 0;
  blinks = blinks && !canvas->ice_colours;
  const int background_mask = canvas->ice_colours ? 15 : 7;

  // Every colour of the cells an entry when they fit, in the order they
  // come; else those that can be seen. Backgrounds reach 8 entries, or 16
  // with iCE colours, which a piece in which nothing blinks can have
  // without any other change.
  std::vector<int32_t> slot(kKeys, -1);
  std::vector<Used> used;
  int background_entries = canvas->ice_colours ? 16 : 8;
  bool exact = false;
  for (const bool seen_only : {false, true}) {
    CollectColours(*canvas, inks, background_mask, seen_only, &slot, &used);
    exact = AssignEntries(&used, background_entries);
    if (!exact && !canvas->ice_colours && !blinks) {
      exact = AssignEntries(&used, 16);
      if (exact) background_entries = 16;
    }
    if (exact) break;
  }
  if (!exact && !blinks) background_entries = 16;
  if (background_entries == 16) canvas->ice_colours = true;

  Palette palette = StandardPalette();
  if (exact) {
    for (const Used& u : used) palette[static_cast<size_t>(u.entry)] = u.colour;
  } else {
    std::vector<UsedColour> colours;
    for (const Used& u : used) {
      if (u.foreground > 0) colours.push_back({u.colour, u.foreground, false});
      if (u.background > 0) colours.push_back({u.colour, u.background, true});
    }
    palette = FitPalette(colours, background_entries);
  }

  // Each cell's colours as entries: the colour's own entry, else the
  // nearest one it can reach, and how far off that is (remembered by
  // colour).
  struct Nearest {
    int8_t entry = -1;
    float off = 0;
  };
  std::vector<Nearest> nearest_foreground(kKeys), nearest_background(kKeys);
  const PaletteLook look(palette);
  auto entry = [&](const Rgb& c, bool background, double* off) {
    *off = 0;
    if (exact && slot[Key(c)] >= 0) {
      const Used& u = used[static_cast<size_t>(slot[Key(c)])];
      if (!background || u.background > 0) return static_cast<int>(u.entry);
    }
    Nearest& n = (background ? nearest_background : nearest_foreground)[Key(c)];
    if (n.entry < 0) {
      double distance = 0;
      n.entry =
          static_cast<int8_t>(look.Nearest(c, background ? background_entries : 16, &distance));
      n.off = static_cast<float>(distance);
    }
    *off = n.off;
    return static_cast<int>(n.entry);
  };
  const uint8_t keep = canvas->ice_colours ? 0 : 0x80;  // the blink bit
  double worst = 0;
  size_t worst_at = 0;
  Cell last_in, last_out;
  for (size_t i = 0; i < canvas->cells.size(); ++i) {
    Cell& cell = canvas->cells[i];
    if (i > 0 && cell == last_in && inks[i] == inks[i - 1]) {
      cell = last_out;
      continue;
    }
    last_in = cell;
    const CellColours c = ColoursOf(cell, inks[i], background_mask);
    double fore_off = 0, back_off = 0;
    const int fore = entry(c.foreground, false, &fore_off);
    const int back = entry(c.background, true, &back_off);
    cell.attribute = static_cast<uint8_t>((cell.attribute & keep) | back << 4 | fore);
    last_out = cell;
    const double off = std::max(c.foreground_seen ? fore_off : 0, c.background_seen ? back_off : 0);
    if (off > worst) {
      worst = off;
      worst_at = i;
    }
  }
  if (palette != StandardPalette()) canvas->palette = palette;
  if (exact) return;
  char off[16];
  std::snprintf(off, sizeof off, "%.1f", worst);
  size_t backgrounds = 0;
  for (const Used& u : used) backgrounds += u.background > 0;
  canvas->warnings.push_back(
      (used.size() > 16 ? "the piece shows " + std::to_string(used.size()) +
                              " colours, more than the 16 of a text screen"
                        : "the piece's " + std::to_string(backgrounds) +
                              " background colours are more than the 8 a background can have "
                              "while characters blink") +
      ": shown with the 16 colours that best represent them; the worst cell (row " +
      std::to_string(worst_at / static_cast<size_t>(canvas->width) + 1) + ", column " +
      std::to_string(worst_at % static_cast<size_t>(canvas->width) + 1) + ") is off by ΔE " + off +
      " (OKLab × 100; below 2 is hard to see)");
}

}  // namespace art
