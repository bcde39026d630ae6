#include "machine/emulated/vga_dac.h"

namespace emu {

VgaDac::VgaDac() { LoadModeThreeDefault(); }

DacEntry VgaDac::EgaColour(int index) {
  // Bits 2/1/0 are the primary red/green/blue (2/3 intensity, 42), bits
  // 5/4/3 the secondary ones (1/3 intensity, 21).
  auto level = [index](int primary, int secondary) {
    return static_cast<uint8_t>(((index >> primary) & 1) * 42 + ((index >> secondary) & 1) * 21);
  };
  return DacEntry{level(2, 5), level(1, 4), level(0, 3)};
}

void VgaDac::LoadModeThreeDefault() {
  for (int i = 0; i < 256; ++i) entries_[i] = i < 64 ? EgaColour(i) : DacEntry{};
  read_index_ = write_index_ = 0;
  read_component_ = write_component_ = 0;
  last_was_read_ = false;
  pel_mask = 0xFF;
}

void VgaDac::WriteReadIndex(uint8_t index) {
  read_index_ = index;
  read_component_ = 0;
  last_was_read_ = true;
}

void VgaDac::WriteWriteIndex(uint8_t index) {
  write_index_ = index;
  write_component_ = 0;
  last_was_read_ = false;
}

uint8_t VgaDac::ReadState() const { return last_was_read_ ? 0x03 : 0x00; }

uint8_t VgaDac::ReadWriteIndex() const { return write_index_; }

uint8_t VgaDac::ReadData() {
  const DacEntry& e = entries_[read_index_];
  const uint8_t value = read_component_ == 0 ? e.red : read_component_ == 1 ? e.green : e.blue;
  if (++read_component_ == 3) {
    read_component_ = 0;
    ++read_index_;
  }
  return value;
}

void VgaDac::WriteData(uint8_t value) {
  pending_[write_component_] = value & 0x3F;
  if (++write_component_ == 3) {
    // The entry changes when its third component arrives.
    entries_[write_index_] = DacEntry{pending_[0], pending_[1], pending_[2]};
    write_component_ = 0;
    ++write_index_;
  }
}

}  // namespace emu
