#include "host/art/true_color.h"

#include <array>
#include <string>

namespace art {

namespace {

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

struct Used {
  Rgb colour;
  bool background = false;
  int entry = -1;
};

// The colours the cells show; false when there are more than 16.
bool CollectColours(const Canvas& canvas, const std::vector<Ink>& inks, int background_mask,
                    std::vector<Used>* used) {
  const Palette& standard = StandardPalette();
  auto add = [used](const Rgb& colour, bool background) {
    for (Used& u : *used)
      if (u.colour == colour) {
        u.background = u.background || background;
        return true;
      }
    if (used->size() == 16) return false;
    used->push_back({colour, background, -1});
    return true;
  };
  for (size_t i = 0; i < canvas.cells.size(); ++i) {
    const uint8_t attribute = canvas.cells[i].attribute;
    const Ink& ink = inks[i];
    const Rgb fg = ink.foreground != kNoColor ? FromRgb24(ink.foreground) : standard[attribute & 15];
    const Rgb bg = ink.background != kNoColor ? FromRgb24(ink.background)
                                              : standard[attribute >> 4 & background_mask];
    if (!add(fg, false) || !add(bg, true)) return false;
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

int EntryOf(const std::vector<Used>& used, const Rgb& colour) {
  for (const Used& u : used)
    if (u.colour == colour) return u.entry;
  return 0;
}

}  // namespace

uint8_t SixBits(uint32_t component) { return static_cast<uint8_t>((component * 63 + 127) / 255); }

void ResolveTrueColors(const std::vector<Ink>& inks, Canvas* canvas) {
  bool any = false;
  for (const Ink& ink : inks) any = any || ink != Ink{};
  if (!any) return;
  const Palette& standard = StandardPalette();
  const int background_mask = canvas->ice_colors ? 15 : 7;
  const uint8_t keep = canvas->ice_colors ? 0 : 0x80;  // the blink bit

  std::vector<Used> used;
  if (CollectColours(*canvas, inks, background_mask, &used) &&
      AssignEntries(&used, background_mask + 1)) {
    Palette palette = standard;
    for (const Used& u : used) palette[u.entry] = u.colour;
    for (size_t i = 0; i < canvas->cells.size(); ++i) {
      uint8_t& attribute = canvas->cells[i].attribute;
      const Ink& ink = inks[i];
      const Rgb fg = ink.foreground != kNoColor ? FromRgb24(ink.foreground) : standard[attribute & 15];
      const Rgb bg = ink.background != kNoColor ? FromRgb24(ink.background)
                                                : standard[attribute >> 4 & background_mask];
      attribute = static_cast<uint8_t>((attribute & keep) | EntryOf(used, bg) << 4 | EntryOf(used, fg));
    }
    if (palette != standard) canvas->palette = palette;
    return;
  }
  for (size_t i = 0; i < canvas->cells.size(); ++i) {
    uint8_t& attribute = canvas->cells[i].attribute;
    const Ink& ink = inks[i];
    if (ink.foreground != kNoColor)
      attribute = static_cast<uint8_t>((attribute & 0xF0) | Nearest(FromRgb24(ink.foreground), 16));
    if (ink.background != kNoColor)
      attribute = static_cast<uint8_t>((attribute & (keep | 0x0F)) |
                                       Nearest(FromRgb24(ink.background), background_mask + 1) << 4);
  }
  canvas->warnings.push_back(
      "the 24-bit colours do not fit a 16-colour palette" +
      std::string(canvas->ice_colors ? "" : " (8 for backgrounds without iCE colours)") +
      ": each is shown as the nearest standard colour");
}

}  // namespace art
