#include "machine/emulated/vga_attribute_controller.h"

namespace emu {

void VgaAttributeController::LoadModeThree() {
  palette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
             0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  mode_control = 0x0C;  // text, line graphics, blink
  overscan_colour = 0x00;
  colour_plane_enable = 0x0F;
  horizontal_pel_panning = 0x08;  // no panning in 9-dot cells
  colour_select = 0x00;
  index_ = kPaletteAddressSource;
  expect_data_ = false;
}

void VgaAttributeController::Write(uint8_t value) {
  if (!expect_data_) {
    index_ = value & 0x3F;
  } else {
    // While the video data addresses the palette the CPU cannot change it.
    const uint8_t reg = index_ & 0x1F;
    if (reg >= 16 || !PaletteAddressSource()) Set(reg, value);
  }
  expect_data_ = !expect_data_;
}

uint8_t VgaAttributeController::ReadData() const { return Get(index_ & 0x1F); }

uint8_t VgaAttributeController::Get(uint8_t reg) const {
  if (reg < 16) return palette[reg];
  switch (reg) {
    case kModeControl: return mode_control;
    case kOverscanColour: return overscan_colour;
    case kColourPlaneEnable: return colour_plane_enable;
    case kHorizontalPelPanning: return horizontal_pel_panning;
    case kColourSelect: return colour_select;
    default: return 0xFF;
  }
}

void VgaAttributeController::Set(uint8_t reg, uint8_t value) {
  if (reg < 16) {
    palette[reg] = value & 0x3F;
    return;
  }
  switch (reg) {
    case kModeControl: mode_control = value & 0xEF; break;
    case kOverscanColour: overscan_colour = value; break;
    case kColourPlaneEnable: colour_plane_enable = value & 0x3F; break;
    case kHorizontalPelPanning: horizontal_pel_panning = value & 0x0F; break;
    case kColourSelect: colour_select = value & 0x0F; break;
    default: break;
  }
}

uint8_t VgaAttributeController::DacIndex(uint8_t colour) const {
  const uint8_t entry = palette[colour & colour_plane_enable & 0x0F];
  const uint8_t bits54 = (mode_control & kPaletteBits54Select)
                             ? static_cast<uint8_t>((colour_select & 0x03) << 4)
                             : static_cast<uint8_t>(entry & 0x30);
  return static_cast<uint8_t>((colour_select & 0x0C) << 4 | bits54 | (entry & 0x0F));
}

int VgaAttributeController::PanDots(uint8_t pel_panning, int cell_width) {
  const int value = pel_panning & 0x0F;
  if (cell_width == 9) return value >= 8 ? 0 : value + 1;
  return value & 7;
}

}  // namespace emu
