#include "host/record/gif_palette.h"

#include <algorithm>
#include <cstring>

#include "host/record/gif_encoder.h"
#include "host/record/median_cut.h"

namespace record {
namespace {

int TableSizeFor(int entries) {
  int size = 2;
  while (size < entries) size *= 2;
  return size;
}

}  // namespace

GifPalette::Image GifPalette::Map(const uint8_t* frame, const GifRect& rect, GifCanvas& canvas) {
  const int transparent = canvas.HasImage() ? kTransparent : GifEncoder::kOpaque;
  if (MapInto(global_, frame, rect, canvas)) {
    canvas.ShowExactly(frame, rect);
    return {&indices_, nullptr, transparent};
  }
  local_.Clear();
  if (MapInto(local_, frame, rect, canvas)) {
    local_colours_.resize(static_cast<size_t>(local_.Size()));
    for (int i = 0; i < local_.Size(); ++i)
      local_colours_[static_cast<size_t>(i)] = local_.Colour(i);
    // The transparent index is the first after the colours.
    const auto first_free = static_cast<uint8_t>(local_colours_.size());
    for (uint8_t& i : indices_)
      if (i == kTransparent) i = first_free;
    canvas.ShowExactly(frame, rect);
  } else {
    Quantize(frame, rect, canvas);
  }
  MakeLocalTable();
  return {&indices_, &local_table_, static_cast<int>(local_colours_.size())};
}

bool GifPalette::MapInto(render::ColourTable& table, const uint8_t* frame, const GifRect& rect,
                         const GifCanvas& canvas) {
  const int mark = table.Size();
  const size_t line = static_cast<size_t>(canvas.Width()) * 3;
  indices_.resize(static_cast<size_t>(rect.width) * rect.height);
  uint8_t* index = indices_.data();
  uint32_t last_colour = 0xFFFFFFFF;
  int last_index = 0;
  for (int y = rect.top; y < rect.top + rect.height; ++y) {
    const uint8_t* now = frame + line * y + 3 * rect.left;
    const uint8_t* shown = canvas.Row(y) + 3 * rect.left;
    for (int x = 0; x < rect.width; ++x, now += 3, shown += 3) {
      if (canvas.Unchanged(now, shown)) {
        *index++ = kTransparent;
        continue;
      }
      const uint32_t colour = render::PackRgb(now);
      if (colour != last_colour) {
        last_index = table.IndexOf(colour);
        if (last_index < 0) {
          table.Truncate(mark);
          return false;
        }
        last_colour = colour;
      }
      *index++ = static_cast<uint8_t>(last_index);
    }
  }
  return true;
}

// More than 255 new colours in one image: median cut over the changed
// pixels; the canvas then holds the colours actually shown.
void GifPalette::Quantize(const uint8_t* frame, const GifRect& rect, GifCanvas& canvas) {
  const size_t line = static_cast<size_t>(canvas.Width()) * 3;
  std::vector<uint8_t> changed;
  for (int y = rect.top; y < rect.top + rect.height; ++y) {
    const uint8_t* now = frame + line * y + 3 * rect.left;
    const uint8_t* shown = canvas.Row(y) + 3 * rect.left;
    for (int x = 0; x < rect.width; ++x, now += 3, shown += 3)
      if (!canvas.Unchanged(now, shown)) changed.insert(changed.end(), now, now + 3);
  }
  std::vector<uint8_t> mapped(changed.size() / 3);
  uint8_t table[256 * 3] = {};
  const int size =
      std::clamp(MedianCut(changed.data(), mapped.size(), 3, 255, mapped.data(), table), 1, 255);
  local_colours_.resize(static_cast<size_t>(size));
  for (int i = 0; i < size; ++i)
    local_colours_[static_cast<size_t>(i)] = render::PackRgb(table + 3 * i);
  const auto transparent = static_cast<uint8_t>(size);
  uint8_t* index = indices_.data();
  size_t next = 0;
  for (int y = rect.top; y < rect.top + rect.height; ++y) {
    const uint8_t* now = frame + line * y + 3 * rect.left;
    uint8_t* shown = canvas.Row(y) + 3 * rect.left;
    bool approximate = false;
    for (int x = 0; x < rect.width; ++x, now += 3, shown += 3) {
      if (canvas.Unchanged(now, shown)) {
        *index++ = transparent;
        continue;
      }
      const uint8_t i = std::min<uint8_t>(mapped[next++], static_cast<uint8_t>(size - 1));
      std::memcpy(shown, table + 3 * i, 3);
      approximate = approximate || !SamePixel(now, shown);
      *index++ = i;
    }
    if (approximate) canvas.MarkApproximate(y, frame + line * y);
  }
}

void GifPalette::MakeLocalTable() {
  local_table_ = local_colours_;
  local_table_.resize(
      static_cast<size_t>(TableSizeFor(static_cast<int>(local_colours_.size()) + 1)));
}

void GifPalette::GlobalTable(uint8_t* table) const {
  std::memset(table, 0, 256 * 3);
  for (int i = 0; i < global_.Size(); ++i) {
    const uint32_t colour = global_.Colour(i);
    table[3 * i] = static_cast<uint8_t>(colour >> 16);
    table[3 * i + 1] = static_cast<uint8_t>(colour >> 8);
    table[3 * i + 2] = static_cast<uint8_t>(colour);
  }
}

}  // namespace record
