#include "host/art/true_colour.h"

#include <array>
#include <string>

namespace art {

namespace {

// A DAC colour as one 18-bit number, to index tables by colour.
constexpr size_t kKeys = size_t{1} << 18;
uint32_t Key(const Rgb& c) { return static_cast<uint32_t>(c.r) << 12 | c.g << 6 | c.b; }

Rgb FromRgb24(uint32_t rgb) {
  return {SixBits(rgb >> 16 & 0xFF), SixBits(rgb >> 8 & 0xFF), SixBits(rgb & 0xFF)};
}

int Distance(const Rgb& a, const Rgb& b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

int Nearest(const Rgb& colour, int entries) {
  const Palette& standard = StandardPalette();
  int best = 0;
  for (int i = 1; i < entries; ++i)
    if (Distance(colour, standard[i]) < Distance(colour, standard[best])) best = i;
  return best;
}

// What one cell shows: its 24-bit colours, else its attribute's.
struct CellColours {
  Rgb foreground, background;
};
CellColours ColoursOf(uint8_t attribute, const Ink& ink, int background_mask) {
  const Palette& standard = StandardPalette();
  return {ink.foreground != kNoColour ? FromRgb24(ink.foreground) : standard[attribute & 15],
          ink.background != kNoColour ? FromRgb24(ink.background)
                                      : standard[attribute >> 4 & background_mask]};
}

struct Used {
  Rgb colour;
  bool background = false;
  int entry = -1;
};

// The distinct colours the cells show, each with its place in *used found
// through slot (indexed by Key); false when there are more than 16.
bool CollectColours(const Canvas& canvas, const std::vector<Ink>& inks, int background_mask,
                    std::vector<int8_t>* slot, std::vector<Used>* used) {
  auto add = [&](const Rgb& colour, bool background) {
    int8_t& s = (*slot)[Key(colour)];
    if (s < 0) {
      if (used->size() == 16) return false;
      s = static_cast<int8_t>(used->size());
      used->push_back({colour, false, -1});
    }
    (*used)[static_cast<size_t>(s)].background |= background;
    return true;
  };
  for (size_t i = 0; i < canvas.cells.size(); ++i) {
    // Runs of cells in the same colours are the rule.
    if (i > 0 && canvas.cells[i].attribute == canvas.cells[i - 1].attribute &&
        inks[i] == inks[i - 1])
      continue;
    const CellColours c = ColoursOf(canvas.cells[i].attribute, inks[i], background_mask);
    if (!add(c.foreground, false) || !add(c.background, true)) return false;
  }
  return true;
}

// Gives every colour an entry; false when the backgrounds do not fit the
// entries an attribute's background can reach.
bool AssignEntries(std::vector<Used>* used, int background_entries) {
  const Palette& standard = StandardPalette();
  std::array<bool, 16> taken{};
  for (Used& u : *used)  // standard colours keep their entries
    for (int i = 0; i < (u.background ? background_entries : 16); ++i)
      if (!taken[i] && standard[i] == u.colour) {
        u.entry = i;
        taken[i] = true;
        break;
      }
  for (const bool backgrounds_first : {true, false})
    for (Used& u : *used) {
      if (u.entry >= 0 || u.background != backgrounds_first) continue;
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
  bool any = false;
  for (const Ink& ink : inks) any = any || ink != Ink{};
  if (!any) return;
  const Palette& standard = StandardPalette();
  const int background_mask = canvas->ice_colours ? 15 : 7;
  const uint8_t keep = canvas->ice_colours ? 0 : 0x80;  // the blink bit

  std::vector<int8_t> slot(kKeys, -1);
  std::vector<Used> used;
  if (CollectColours(*canvas, inks, background_mask, &slot, &used) &&
      AssignEntries(&used, background_mask + 1)) {
    Palette palette = standard;
    for (const Used& u : used) palette[u.entry] = u.colour;
    auto entry = [&](const Rgb& c) { return used[static_cast<size_t>(slot[Key(c)])].entry; };
    uint8_t last_in = 0, last_out = 0;
    for (size_t i = 0; i < canvas->cells.size(); ++i) {
      uint8_t& attribute = canvas->cells[i].attribute;
      if (i > 0 && attribute == last_in && inks[i] == inks[i - 1]) {
        attribute = last_out;
        continue;
      }
      last_in = attribute;
      const CellColours c = ColoursOf(attribute, inks[i], background_mask);
      attribute =
          static_cast<uint8_t>((attribute & keep) | entry(c.background) << 4 | entry(c.foreground));
      last_out = attribute;
    }
    if (palette != standard) canvas->palette = palette;
    return;
  }
  // Nearest standard colours, remembered by colour: foregrounds reach 16
  // entries, backgrounds 8 or 16.
  std::vector<int8_t> nearest_foreground(kKeys, -1), nearest_background(kKeys, -1);
  auto nearest = [](std::vector<int8_t>& memo, const Rgb& c, int entries) {
    int8_t& n = memo[Key(c)];
    if (n < 0) n = static_cast<int8_t>(Nearest(c, entries));
    return n;
  };
  for (size_t i = 0; i < canvas->cells.size(); ++i) {
    uint8_t& attribute = canvas->cells[i].attribute;
    const Ink& ink = inks[i];
    if (ink.foreground != kNoColour)
      attribute = static_cast<uint8_t>((attribute & 0xF0) |
                                       nearest(nearest_foreground, FromRgb24(ink.foreground), 16));
    if (ink.background != kNoColour)
      attribute = static_cast<uint8_t>(
          (attribute & (keep | 0x0F)) |
          nearest(nearest_background, FromRgb24(ink.background), background_mask + 1) << 4);
  }
  canvas->warnings.push_back(
      "the 24-bit colours do not fit a 16-colour palette" +
      std::string(canvas->ice_colours ? "" : " (8 for backgrounds without iCE colours)") +
      ": each is shown as the nearest standard colour");
}

}  // namespace art
