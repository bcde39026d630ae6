// VGA attribute controller: port 0x3C0 takes an index and a data byte in
// turn (a flip-flop that a read of Input Status 1 resets to "index"), port
// 0x3C1 reads the indexed register. Registers 00h-0Fh are the palette, 10h
// mode control, 11h overscan, 12h colour plane enable, 13h horizontal pel
// panning, 14h colour select.
//
// Bit 5 of the index, the palette address source, says who addresses the
// palette: 1 the video data (the screen shows, and palette writes are
// ignored), 0 the CPU (palette writes land, and the screen shows nothing
// but colour 0). It stays as the last index write left it; resetting the
// flip-flop and reading 3C1h leave it alone.
#ifndef ANSILOADER_MACHINE_EMULATED_VGA_ATTRIBUTE_CONTROLLER_H
#define ANSILOADER_MACHINE_EMULATED_VGA_ATTRIBUTE_CONTROLLER_H

#include <array>
#include <cstdint>

namespace emu {

class VgaAttributeController {
 public:
  enum Register : uint8_t {
    kPalette0 = 0x00,  // through 0Fh
    kModeControl = 0x10,
    kOverscanColour = 0x11,
    kColourPlaneEnable = 0x12,
    kHorizontalPelPanning = 0x13,
    kColourSelect = 0x14,
  };
  static constexpr uint8_t kPaletteAddressSource = 0x20;  // index bit 5
  static constexpr uint8_t kLineGraphicsEnable = 0x04;    // mode control bit 2
  static constexpr uint8_t kBlinkEnable = 0x08;           // mode control bit 3
  static constexpr uint8_t kPaletteBits54Select = 0x80;   // mode control bit 7

  VgaAttributeController() { LoadModeThree(); }
  void LoadModeThree();

  void Write(uint8_t value);                    // port 0x3C0
  uint8_t ReadIndex() const { return index_; }  // port 0x3C0 read
  uint8_t ReadData() const;                     // port 0x3C1
  void ResetFlipFlop() { expect_data_ = false; }
  // Bit 5 of the last index written: the video data addresses the palette.
  bool PaletteAddressSource() const { return (index_ & kPaletteAddressSource) != 0; }

  uint8_t Get(uint8_t reg) const;
  void Set(uint8_t reg, uint8_t value);

  bool BlinkEnabled() const { return (mode_control & kBlinkEnable) != 0; }
  void SetBlinkEnabled(bool on) {
    mode_control =
        static_cast<uint8_t>(on ? mode_control | kBlinkEnable : mode_control & ~kBlinkEnable);
  }
  bool LineGraphicsEnabled() const { return (mode_control & kLineGraphicsEnable) != 0; }
  // The DAC entry that attribute colour 0-15 selects, through the palette,
  // colour plane enable, colour select and mode control bit 7.
  uint8_t DacIndex(uint8_t colour) const;
  // Dots the picture moves left for a pel panning value: in 9-dot cells 8
  // means none and 0-7 mean 1-8; in 8-dot cells 0-7 mean 0-7.
  static int PanDots(uint8_t pel_panning, int cell_width);

  std::array<uint8_t, 16> palette{};
  uint8_t mode_control = 0x0C;
  uint8_t overscan_colour = 0x00;
  uint8_t colour_plane_enable = 0x0F;
  uint8_t horizontal_pel_panning = 0x08;
  uint8_t colour_select = 0x00;

 private:
  uint8_t index_ = kPaletteAddressSource;
  bool expect_data_ = false;
};

}  // namespace emu

#endif
