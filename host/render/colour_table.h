// A palette being built: colours (packed 0xRRGGBB) get indices in the order
// they are first met.
#ifndef ANSILOADER_HOST_RENDER_COLOUR_TABLE_H
#define ANSILOADER_HOST_RENDER_COLOUR_TABLE_H

#include <array>
#include <cstdint>
#include <vector>

namespace render {

inline uint32_t PackRgb(const uint8_t* rgb) {
  return static_cast<uint32_t>(rgb[0]) << 16 | static_cast<uint32_t>(rgb[1]) << 8 | rgb[2];
}

class ColourTable {
 public:
  // At most `capacity` (1 to 256) colours.
  explicit ColourTable(int capacity) : capacity_(capacity) { Clear(); }

  // The index of `colour`, given a new index when there is room; -1 when
  // the table is full and does not hold it.
  int IndexOf(uint32_t colour) {
    size_t slot = Slot(colour);
    while (slots_[slot] >= 0) {
      if (colours_[static_cast<size_t>(slots_[slot])] == colour) return slots_[slot];
      slot = (slot + 1) & (kSlots - 1);
    }
    if (Size() >= capacity_) return -1;
    slots_[slot] = static_cast<int16_t>(colours_.size());
    colours_.push_back(colour);
    return slots_[slot];
  }
  int Size() const { return static_cast<int>(colours_.size()); }
  uint32_t Colour(int index) const { return colours_[static_cast<size_t>(index)]; }
  // Forgets the colours from index `size` on.
  void Truncate(int size) {
    std::vector<uint32_t> kept(colours_.begin(), colours_.begin() + size);
    Clear();
    for (uint32_t colour : kept) IndexOf(colour);
  }
  void Clear() {
    colours_.clear();
    slots_.fill(-1);
  }

 private:
  static constexpr size_t kSlots = 1024;  // a quarter full at most
  static size_t Slot(uint32_t colour) { return (colour * 2654435761u) >> 22; }

  int capacity_;
  std::vector<uint32_t> colours_;
  std::array<int16_t, kSlots> slots_{};
};

}  // namespace render

#endif
