// VGA DAC: 256 entries of 6-bit red, green and blue, the pel mask (0x3C6),
// a read index (0x3C7), a write index (0x3C8) and the data port (0x3C9) with
// its colour sub-index.
#ifndef ANSILOADER_MACHINE_EMULATED_VGA_DAC_H
#define ANSILOADER_MACHINE_EMULATED_VGA_DAC_H

#include <array>
#include <cstdint>

namespace emu {

struct DacEntry {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const DacEntry&) const = default;
};

class VgaDac {
 public:
  VgaDac();

  // The state a VGA BIOS leaves after a mode 3 set: entries 0-63 the EGA
  // colours (rgbRGB bit order), 64-255 black.
  void LoadModeThreeDefault();

  void WriteReadIndex(uint8_t index);   // port 0x3C7 write
  void WriteWriteIndex(uint8_t index);  // port 0x3C8 write
  uint8_t ReadState() const;            // port 0x3C7 read
  uint8_t ReadWriteIndex() const;       // port 0x3C8 read
  uint8_t ReadIndex() const { return read_index_; }
  uint8_t WriteIndex() const { return write_index_; }
  uint8_t ReadData();             // port 0x3C9 read
  void WriteData(uint8_t value);  // port 0x3C9 write

  const DacEntry& Entry(int index) const { return entries_[index & 0xFF]; }
  void SetEntry(int index, DacEntry entry) { entries_[index & 0xFF] = entry; }
  const std::array<DacEntry, 256>& Entries() const { return entries_; }
  // The entry the monitor shows for a pixel value (the pel mask applied).
  const DacEntry& Shown(uint8_t value) const { return entries_[value & pel_mask]; }

  uint8_t pel_mask = 0xFF;  // port 0x3C6

  static DacEntry EgaColour(int index);

 private:
  std::array<DacEntry, 256> entries_{};
  uint8_t read_index_ = 0;
  uint8_t write_index_ = 0;
  uint8_t read_component_ = 0;
  uint8_t write_component_ = 0;
  uint8_t pending_[3] = {0, 0, 0};
  bool last_was_read_ = false;
};

}  // namespace emu

#endif
