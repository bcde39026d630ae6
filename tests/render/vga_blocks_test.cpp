// The VGA's blocks as a program drives them through their ports and the BIOS
// services, seen in the rendered frame: blink and bright backgrounds, fonts
// in plane 2, 8- and 9-dot cells, the attribute palette and the border, the
// palette address source. Expected colours are those of the VGA's mode 3
// palette and DAC tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "host/render/vga_renderer.h"
#include "machine/emulated/emulated_pc.h"
#include "machine/machine.h"
#include "tests/render/render_support.h"
#include "tests/support/mode_three_colours.h"

namespace {

using render::Image;
using render::Rgb;
using testing_support::kModeThreeColours;

constexpr uint8_t kFullBlock = 0xDB;
constexpr uint8_t kHorizontalLine = 0xC4;  // a line-graphics code
constexpr int kFrameShown = 0;             // blinking characters shown
constexpr int kFrameHidden = 16;           // blinking characters hidden

Rgb PixelAt(const Image& image, int x, int y) {
  const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
  return {p[0], p[1], p[2]};
}

// A screen of black spaces with the cursor off.
struct Screen {
  emu::EmulatedPc pc;
  render::VgaRenderer renderer;
  Screen() {
    for (size_t i = 0; i < emu::EmulatedPc::kTextMemorySize; i += 2) {
      pc.SetColourTextByte(i, ' ');
      pc.SetColourTextByte(i + 1, 0x00);
    }
    pc.SetCrtcRegister(emu::VgaCrtc::kCursorStart, 0x20);
  }
  void Put(int row, int column, uint8_t ch, uint8_t attribute) {
    pc.SetColourTextByte(static_cast<size_t>(row * 160 + column * 2), ch);
    pc.SetColourTextByte(static_cast<size_t>(row * 160 + column * 2 + 1), attribute);
  }
  const Image& Render(uint64_t frame) { return renderer.Render(pc, frame); }
};

// Attribute controller writes as a program makes them: reset the flip-flop
// by reading Input Status 1, index, data, then the index with bit 5 set so
// that the screen shows again.
void WriteAttribute(uint8_t reg, uint8_t value) {
  PortIn(PortInputStatus1);
  PortOut(PortAttributeAddress, reg);
  PortOut(PortAttributeAddress, value);
  PortOut(PortAttributeAddress, 0x20);
}

uint8_t ReadAttribute(uint8_t reg) {
  PortIn(PortInputStatus1);
  PortOut(PortAttributeAddress, static_cast<uint8_t>(reg | 0x20));
  const uint8_t value = PortIn(PortAttributeDataRead);
  PortIn(PortInputStatus1);
  return value;
}

void WriteIndexed(uint16_t index_port, uint8_t reg, uint8_t value) {
  PortOut(index_port, reg);
  PortOut(static_cast<uint16_t>(index_port + 1), value);
}

TEST(VgaBlink, BlinkOffShowsBrightBackgroundsAndStopsBlinking) {
  enum class Via { kModeControlPort, kBiosService };
  for (const Via via : {Via::kModeControlPort, Via::kBiosService}) {
    Screen screen;
    screen.Put(0, 0, ' ', 0xC0);         // background 12: red while blink is on
    screen.Put(0, 1, kFullBlock, 0x8F);  // blinking white block
    const Image& on = screen.Render(kFrameHidden);
    EXPECT_EQ(PixelAt(on, 4, 8), kModeThreeColours[4]);
    EXPECT_EQ(PixelAt(on, 13, 8), kModeThreeColours[0]) << "hidden in its blink phase";

    screen.pc.Run([via] {
      if (via == Via::kBiosService) {
        BiosSetBlinking(false);
      } else {
        const uint8_t mode = ReadAttribute(0x10);
        WriteAttribute(0x10, static_cast<uint8_t>(mode & ~0x08));
      }
    });
    for (const int frame : {kFrameShown, kFrameHidden}) {
      const Image& off = screen.Render(static_cast<uint64_t>(frame));
      EXPECT_EQ(PixelAt(off, 4, 8), kModeThreeColours[12]) << "frame " << frame;
      EXPECT_EQ(PixelAt(off, 13, 8), kModeThreeColours[15]) << "frame " << frame;
    }
  }
}

// Plane 2 opened to the CPU at A0000h as the manual describes: map mask
// plane 2, sequential addressing, read map 2, no odd/even, A0000h-AFFFFh.
void OpenFontPlane() {
  WriteIndexed(PortSequencerIndex, 0x02, 0x04);
  WriteIndexed(PortSequencerIndex, 0x04, 0x07);
  WriteIndexed(PortGraphicsIndex, 0x04, 0x02);
  WriteIndexed(PortGraphicsIndex, 0x05, 0x00);
  WriteIndexed(PortGraphicsIndex, 0x06, 0x04);
}

void CloseFontPlane() {
  WriteIndexed(PortSequencerIndex, 0x02, 0x03);
  WriteIndexed(PortSequencerIndex, 0x04, 0x03);
  WriteIndexed(PortGraphicsIndex, 0x04, 0x00);
  WriteIndexed(PortGraphicsIndex, 0x05, 0x10);
  WriteIndexed(PortGraphicsIndex, 0x06, 0x0E);
}

TEST(VgaFontPlane, AGlyphWrittenToPlaneTwoThroughTheMapMaskIsShown) {
  Screen screen;
  screen.Put(0, 0, 'A', 0x07);
  std::vector<uint8_t> read_back(16);
  emu::EmulatedPc& pc = screen.pc;
  pc.Run([&] {
    OpenFontPlane();
    for (uint32_t line = 0; line < 16; ++line)
      pc.VideoMemoryWrite(0xA0000 + 'A' * 32 + line, static_cast<uint8_t>(0x80 >> (line % 8)));
    for (uint32_t line = 0; line < 16; ++line)
      read_back[line] = pc.vga().CpuRead(0xA0000 + 'A' * 32 + line);
    CloseFontPlane();
  });
  for (int line = 0; line < 16; ++line)
    EXPECT_EQ(read_back[line], 0x80 >> (line % 8)) << "read map select 2, line " << line;
  // Text memory is where it was, untouched by the font writes.
  EXPECT_EQ(pc.ColourTextByte(0), 'A');
  EXPECT_EQ(pc.ColourTextByte(1), 0x07);

  const Image& image = screen.Render(0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 9; ++x)
      EXPECT_EQ(PixelAt(image, x, y), kModeThreeColours[x == y % 8 ? 7 : 0]) << x << "," << y;
}

TEST(VgaFontPlane, CharacterMapSelectPicksTheFontByAttributeBitThree) {
  Screen screen;
  screen.Put(0, 0, 'A', 0x07);  // map B
  screen.Put(0, 1, 'A', 0x0F);  // map A
  static const uint8_t kSolid[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  screen.pc.Run([] {
    BiosLoadUserFont(kSolid, 1, 'A', 1, 16);
    // Map A = block 1 (bits 2-3), map B = block 0 (bits 0-1).
    WriteIndexed(PortSequencerIndex, 0x03, 0x04);
  });
  const Image& image = screen.Render(0);
  const std::vector<uint8_t>& font = render_test::ConsoleFont();
  for (int x = 0; x < 8; ++x) {
    const bool bios_dot = (font['A' * 16 + 5] >> (7 - x)) & 1;
    EXPECT_EQ(PixelAt(image, x, 5), kModeThreeColours[bios_dot ? 7 : 0]) << x;
    EXPECT_EQ(PixelAt(image, 9 + x, 5), kModeThreeColours[15]) << x;
  }
}

TEST(VgaSequencer, EightDotClockingGivesA640DotFrame) {
  Screen screen;
  screen.Put(0, 1, kFullBlock, 0x0F);
  EXPECT_EQ(screen.Render(0).width, 720);
  screen.pc.Run([] { WriteIndexed(PortSequencerIndex, 0x01, 0x01); });
  const Image& image = screen.Render(0);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  ASSERT_EQ(image.rgb.size(), 640u * 400 * 3);
  for (int x = 0; x < 24; ++x)
    EXPECT_EQ(PixelAt(image, x, 3), kModeThreeColours[x >= 8 && x < 16 ? 15 : 0]) << x;
}

TEST(VgaAttributeController, NinthDotRepeatsTheEighthOnlyForLineGraphics) {
  static const uint8_t kRightDot[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  struct Case {
    uint8_t ch;
    bool line_graphics_enable;
    bool ninth_lit;
  };
  const Case cases[] = {
      {kHorizontalLine, true, true}, {kHorizontalLine, false, false}, {'A', true, false}};
  for (const Case& c : cases) {
    Screen screen;
    screen.Put(0, 0, c.ch, 0x0F);
    const bool enable = c.line_graphics_enable;
    const uint8_t ch = c.ch;
    screen.pc.Run([ch, enable] {
      BiosLoadUserFont(kRightDot, 1, ch, 0, 16);
      WriteAttribute(0x10, enable ? 0x0C : 0x08);
    });
    const Image& image = screen.Render(0);
    EXPECT_EQ(PixelAt(image, 7, 2), kModeThreeColours[15]) << int(c.ch);
    EXPECT_EQ(PixelAt(image, 8, 2), kModeThreeColours[c.ninth_lit ? 15 : 0]) << int(c.ch);
  }
}

TEST(VgaAttributeController, PaletteRegistersRemapColoursAndTheOverscanIsTheBorder) {
  enum class Via { kPorts, kBiosSingle, kBiosAll };
  for (const Via via : {Via::kPorts, Via::kBiosSingle, Via::kBiosAll}) {
    Screen screen;
    screen.Put(0, 0, kFullBlock, 0x01);  // colour 1: blue in mode 3
    emu::EmulatedPc& pc = screen.pc;
    pc.Run([&] {
      switch (via) {
        case Via::kPorts:
          WriteAttribute(0x01, 0x3C);  // DAC entry 3Ch: bright red
          WriteAttribute(0x11, 0x02);
          break;
        case Via::kBiosSingle:
          pc.SetPaletteRegister(0x01, 0x3C);  // AX=1000h
          pc.SetPaletteRegister(0x11, 0x02);  // BL=11h: the overscan
          break;
        case Via::kBiosAll: {
          uint8_t table[17] = {0x00, 0x3C, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                               0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x02};
          pc.SetAllPaletteRegisters(table);  // AX=1002h
          break;
        }
      }
    });
    const Image& image = screen.Render(0);
    EXPECT_EQ(PixelAt(image, 3, 3), kModeThreeColours[12]) << static_cast<int>(via);
    EXPECT_EQ(screen.renderer.BorderColour(), kModeThreeColours[2]) << static_cast<int>(via);
  }
}

// The palette address source, bit 5 of the index written to 3C0h, as the
// register references give it: 0 while a program loads the palette (the CPU
// addresses the palette RAM and the screen output is off: the attribute
// controller sends index 0, so the monitor shows DAC entry 0, black with
// mode 3's table, over the whole frame), 1 for normal display, when the
// palette cannot be modified. Reading Input Status 1 only resets the
// flip-flop; the bit keeps the value of the last index write.

bool AllPixelsAre(const Image& image, Rgb colour) {
  for (size_t i = 0; i < image.rgb.size(); i += 3)
    if (Rgb{image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]} != colour) return false;
  return true;
}

uint8_t ReadAttributeIndex() {
  PortIn(PortInputStatus1);
  return PortIn(PortAttributeAddress);
}

TEST(VgaPaletteAddressSource, ClearedItBlanksTheFrameToDacEntryZeroUntilItIsSetAgain) {
  struct Case {
    const char* name;
    bool reprogram_entry_zero;  // DAC entry 0 made 63, 0, 0 first
    Rgb blank;
  };
  const Case cases[] = {{"mode 3 DAC", false, kModeThreeColours[0]},
                        {"entry 0 red", true, Rgb{255, 0, 0}}};
  for (const Case& c : cases) {
    Screen screen;
    emu::EmulatedPc& pc = screen.pc;
    screen.Put(0, 0, ' ', 0x07);                           // the cursor's cell: grey on black
    screen.Put(0, 1, kFullBlock, 0x1E);                    // yellow
    screen.Put(2, 3, 'A', 0x4F);                           // white on red
    pc.SetCrtcRegister(emu::VgaCrtc::kCursorStart, 0x0E);  // the cursor at (0, 0)
    uint8_t index_blanked = 0, index_after_status_read = 0, index_shown = 0;
    pc.Run([&] {
      WriteAttribute(0x11, 0x3F);  // a white border
      if (c.reprogram_entry_zero) {
        PortOut(PortDacWriteIndex, 0);
        PortOut(PortDacData, 63);
        PortOut(PortDacData, 0);
        PortOut(PortDacData, 0);
      }
    });
    const Image before = screen.Render(kFrameShown);
    ASSERT_EQ(PixelAt(before, 9 + 4, 8), kModeThreeColours[14]) << c.name;
    ASSERT_EQ(PixelAt(before, 4, 14), kModeThreeColours[7]) << c.name << ": the cursor";
    ASSERT_EQ(screen.renderer.BorderColour(), kModeThreeColours[15]) << c.name;

    pc.Run([&] {
      PortIn(PortInputStatus1);
      PortOut(PortAttributeAddress, 0x01);  // palette register 1, source 0
      index_blanked = ReadAttributeIndex();
    });
    const Image& blanked = screen.Render(kFrameShown);
    EXPECT_EQ(index_blanked, 0x01) << c.name;
    EXPECT_TRUE(AllPixelsAre(blanked, c.blank)) << c.name;
    EXPECT_EQ(screen.renderer.BorderColour(), c.blank) << c.name << ": the border too";

    pc.Run([&] { index_after_status_read = ReadAttributeIndex(); });
    EXPECT_EQ(index_after_status_read, 0x01) << c.name << ": the flip-flop reset keeps bit 5";
    EXPECT_TRUE(AllPixelsAre(screen.Render(kFrameShown + 1), c.blank)) << c.name;

    pc.Run([&] {
      PortIn(PortInputStatus1);
      PortOut(PortAttributeAddress, 0x20);
      index_shown = ReadAttributeIndex();
    });
    EXPECT_EQ(index_shown, 0x20) << c.name;
    EXPECT_EQ(screen.Render(kFrameShown).rgb, before.rgb) << c.name << ": the picture is back";
    EXPECT_EQ(screen.renderer.BorderColour(), kModeThreeColours[15]) << c.name;
  }
}

TEST(VgaPaletteAddressSource, PaletteWritesLandOnlyWhileItIsClear) {
  Screen screen;
  emu::EmulatedPc& pc = screen.pc;
  screen.Put(0, 0, kFullBlock, 0x01);  // colour 1: blue in mode 3
  uint8_t read_while_shown = 0, read_while_loading = 0;
  pc.Run([&] {
    // With bit 5 set the palette keeps its value; the other attribute
    // registers take theirs.
    PortIn(PortInputStatus1);
    PortOut(PortAttributeAddress, 0x21);
    PortOut(PortAttributeAddress, 0x3C);
    PortOut(PortAttributeAddress, 0x31);  // overscan, bit 5 set
    PortOut(PortAttributeAddress, 0x02);
    read_while_shown = ReadAttribute(0x01);
  });
  EXPECT_EQ(read_while_shown, 0x01);
  const Image& shown = screen.Render(0);
  EXPECT_EQ(PixelAt(shown, 3, 3), kModeThreeColours[1]);
  EXPECT_EQ(screen.renderer.BorderColour(), kModeThreeColours[2]);

  pc.Run([&] {
    PortIn(PortInputStatus1);
    PortOut(PortAttributeAddress, 0x01);
    PortOut(PortAttributeAddress, 0x3C);  // DAC entry 3Ch: bright red
    PortIn(PortInputStatus1);
    PortOut(PortAttributeAddress, 0x01);
    read_while_loading = PortIn(PortAttributeDataRead);
  });
  EXPECT_EQ(read_while_loading, 0x3C) << "3C1h reads the palette with the source clear";
  EXPECT_TRUE(AllPixelsAre(screen.Render(0), kModeThreeColours[0])) << "still loading";
  pc.Run([] {
    PortIn(PortInputStatus1);
    PortOut(PortAttributeAddress, 0x20);
  });
  EXPECT_EQ(PixelAt(screen.Render(0), 3, 3), kModeThreeColours[12]) << "the new colour shows";
}

TEST(VgaBios, PaletteServicesEndWithThePaletteAddressSourceSet) {
  enum class Service { kPowerOn, kAx1000h, kAx1000hPastColourSelect, kAx1002h, kAx1003h };
  const Service services[] = {Service::kPowerOn, Service::kAx1000h,
                              Service::kAx1000hPastColourSelect, Service::kAx1002h,
                              Service::kAx1003h};
  static const uint8_t kModeThreeTable[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                              0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};
  for (const Service service : services) {
    Screen screen;
    emu::EmulatedPc& pc = screen.pc;
    screen.Put(0, 0, kFullBlock, 0x05);  // colour 5: magenta in mode 3
    uint8_t index = 0;
    pc.Run([&] {
      if (service != Service::kPowerOn) {
        // A program in the middle of loading the palette calls the BIOS.
        PortIn(PortInputStatus1);
        PortOut(PortAttributeAddress, 0x05);
      }
      switch (service) {
        case Service::kPowerOn: break;
        case Service::kAx1000h: pc.SetPaletteRegister(0x11, 0x00); break;
        case Service::kAx1000hPastColourSelect: pc.SetPaletteRegister(0x15, 0x3F); break;
        case Service::kAx1002h: pc.SetAllPaletteRegisters(kModeThreeTable); break;
        case Service::kAx1003h: BiosSetBlinking(true); break;
      }
      index = ReadAttributeIndex();
    });
    EXPECT_EQ(index & 0x20, 0x20) << static_cast<int>(service);
    EXPECT_EQ(PixelAt(screen.Render(0), 3, 3), kModeThreeColours[5]) << static_cast<int>(service);
  }
}

TEST(VgaBios, PowerOnAndAx1104hPutTheBios8x16FontInPlaneTwo) {
  emu::EmulatedPc pc;
  const std::vector<uint8_t>& font = render_test::ConsoleFont();
  const uint8_t* plane = pc.vga().memory.Plane(2);
  for (int ch = 0; ch < 256; ++ch)
    for (int line = 0; line < 32; ++line)
      ASSERT_EQ(plane[ch * 32 + line], line < 16 ? font[ch * 16 + line] : 0) << ch << "/" << line;

  static const uint8_t kBlank[16] = {};
  pc.Run([] {
    BiosLoadUserFont(kBlank, 1, 'A', 0, 16);
    BiosLoadRomFont8x16(0);
    BiosLoadRomFont8x16(5);  // block 5: 16 KiB + 8 KiB into plane 2
  });
  for (int line = 0; line < 16; ++line) {
    EXPECT_EQ(plane['A' * 32 + line], font['A' * 16 + line]) << line;
    EXPECT_EQ(plane[0x6000 + 'A' * 32 + line], font['A' * 16 + line]) << line;
  }
  EXPECT_EQ(pc.vga().crtc.CharacterHeight(), 16) << "AX=1104h leaves the height";
}

// A run of CPU writes into the text window lands as the sequencer routes
// each byte: odd/even sends even addresses to planes 0 and 2, odd ones to 1
// and 3, at the address with bit 0 cleared, as far as the map mask lets
// them; bytes past the window are dropped.
TEST(VgaMemory, BlockWritesToTheTextWindowFollowMapMaskAndOddEven) {
  struct Case {
    const char* name;
    uint8_t map_mask;
    uint32_t offset;  // from B8000h
    // plane, address, value expected; every other byte of planes 0-3 is 0.
    std::vector<std::array<uint32_t, 3>> want;
  };
  const Case cases[] = {
      {"text screen",
       0x03,
       0x10,
       {{0, 0x10, 0x41}, {1, 0x10, 0x1F}, {0, 0x12, 0x42}, {1, 0x12, 0x2E}}},
      {"all planes",
       0x0F,
       0x10,
       {{0, 0x10, 0x41},
        {2, 0x10, 0x41},
        {1, 0x10, 0x1F},
        {3, 0x10, 0x1F},
        {0, 0x12, 0x42},
        {2, 0x12, 0x42},
        {1, 0x12, 0x2E},
        {3, 0x12, 0x2E}}},
      {"characters only", 0x01, 0x10, {{0, 0x10, 0x41}, {0, 0x12, 0x42}}},
      {"odd start",
       0x03,
       0x11,
       {{1, 0x10, 0x41}, {0, 0x12, 0x1F}, {1, 0x12, 0x42}, {0, 0x14, 0x2E}}},
      {"past the window's end", 0x03, 0x7FFE, {{0, 0x7FFE, 0x41}, {1, 0x7FFE, 0x1F}}},
  };
  const uint8_t bytes[] = {0x41, 0x1F, 0x42, 0x2E};
  for (const Case& c : cases) {
    emu::Vga vga;
    vga.LoadModeThreeRegisters();
    vga.sequencer.map_mask = c.map_mask;
    vga.CpuWriteBlock(emu::Vga::kColourTextWindow + c.offset, bytes, sizeof bytes);
    std::array<std::vector<uint8_t>, 4> want;
    for (auto& plane : want) plane.assign(emu::VgaMemory::kPlaneSize, 0);
    for (const auto& w : c.want) want[w[0]][w[1]] = static_cast<uint8_t>(w[2]);
    for (int plane = 0; plane < 4; ++plane) {
      const uint8_t* got = vga.memory.Plane(plane);
      EXPECT_TRUE(std::equal(want[plane].begin(), want[plane].end(), got))
          << c.name << ": plane " << plane;
    }
  }
}

}  // namespace
