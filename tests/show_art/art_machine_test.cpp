// The art show's steps on the emulated PC, one flag of the art block at a
// time and all together: at the key wait the VGA holds what the art asks
// for (blinking off, the art's glyphs in font block 0, 8-dot cells on the
// 25 MHz clock, the art's colours in the DAC entries colours 0-15 use), and
// at the end of the show everything is as the show found it, including a
// blink state that was already off.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "host/show_art/art_block_fill.h"
#include "machine/emulated/bios_font.h"
#include "machine/emulated/emulated_pc.h"
#include "machine/machine.h"
#include "presentation/art_show.h"
#include "presentation/data/art_block.h"
#include "presentation/data/data.h"

namespace {

constexpr int kEgaEntries[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
constexpr uint8_t kBlinkBit = 0x20;  // BIOS data area 0040:0065

struct Flags {
  const char* name;
  uint8_t flags;
  bool blink_at_start;
};

ArtBlock BlockWith(uint8_t flags) {
  ArtBlock block = show_art::BuiltInArtBlock();
  block.Flags = flags;
  for (int i = 0; i < ArtPaletteBytes; ++i)
    block.Palette[i] = static_cast<uint8_t>((i * 7 + 3) % 64);
  for (int i = 0; i < FontBytes; ++i) block.Font[i] = static_cast<uint8_t>(i * 37 + 11);
  return block;
}

// What the VGA holds that the art show changes.
struct VgaLook {
  bool blink = true;
  bool bios_blink = true;
  int cell_width = 9;
  uint8_t clock_bits = 0;  // misc output bits 2-3
  uint8_t pel_panning = 0;
  std::array<uint8_t, FontBytes> font0{};
  std::array<emu::DacEntry, 64> dac{};
};

VgaLook LookOf(const emu::EmulatedPc& pc) {
  VgaLook look;
  look.blink = pc.vga().attribute.BlinkEnabled();
  look.bios_blink = (pc.bios().Byte(0x65) & kBlinkBit) != 0;
  look.cell_width = pc.vga().sequencer.CellWidth();
  look.clock_bits = pc.vga().misc.value & 0x0C;
  look.pel_panning = pc.vga().attribute.horizontal_pel_panning;
  const uint8_t* plane = pc.vga().memory.Plane(emu::VgaMemory::kFontPlane);
  for (int code = 0; code < 256; ++code)
    for (int line = 0; line < 16; ++line)
      look.font0[code * 16 + line] = plane[emu::VgaMemory::FontBlockOffset(0) + code * 32 + line];
  for (int i = 0; i < 64; ++i) look.dac[i] = pc.vga().dac.Entry(static_cast<uint8_t>(i));
  return look;
}

class ArtSteps : public testing::TestWithParam<Flags> {};

TEST_P(ArtSteps, WhatTheArtAsksForAtTheKeyWaitAndWhatWasFoundAtTheEnd) {
  const Flags& f = GetParam();
  const ArtBlock art = BlockWith(f.flags);
  emu::EmulatedPc pc;
  if (!f.blink_at_start) pc.Run([] { BiosSetBlinking(false); });
  const VgaLook found = LookOf(pc);
  ASSERT_EQ(found.blink, f.blink_at_start);

  struct AtKeyWait : emu::MachineObserver {
    bool seen = false;
    VgaLook look;
    void OnRetrace(const emu::EmulatedPc& machine, const emu::RetraceEvent& event,
                   emu::FrontPanel&) override {
      if (seen || event.time_ns < 2'000'000'000) return;
      look = LookOf(machine);
      seen = true;
    }
  } at_wait;
  pc.ScheduleKey(3'000'000'000, emu::EmulatedPc::kDefaultKey);
  pc.AddObserver(&at_wait);
  const std::vector<uint8_t> cells = show_art::BuiltInCells();
  pc.SetArtCells(cells.data(), cells.size());
  ASSERT_EQ(pc.RunProgram([&] { ShowArt(art); }), 0);
  ASSERT_TRUE(at_wait.seen);
  const VgaLook& wait = at_wait.look;
  const VgaLook end = LookOf(pc);

  // At the key wait.
  EXPECT_EQ(wait.blink, (f.flags & ArtIceColours) ? false : f.blink_at_start);
  if (f.flags & ArtFont) {
    EXPECT_TRUE(std::equal(wait.font0.begin(), wait.font0.end(), art.Font));
  } else {
    EXPECT_EQ(wait.font0, found.font0);
  }
  EXPECT_EQ(wait.cell_width, (f.flags & ArtEightDot) ? 8 : 9);
  EXPECT_EQ(wait.clock_bits, (f.flags & ArtEightDot) ? 0x00 : 0x04) << "25 or 28 MHz";
  EXPECT_EQ(wait.pel_panning, (f.flags & ArtEightDot) ? 0 : 8);
  for (int colour = 0; colour < 16; ++colour) {
    const emu::DacEntry& shown = wait.dac[kEgaEntries[colour]];
    const emu::DacEntry want =
        (f.flags & ArtPalette) ? emu::DacEntry{art.Palette[colour * 3], art.Palette[colour * 3 + 1],
                                               art.Palette[colour * 3 + 2]}
                               : found.dac[kEgaEntries[colour]];
    EXPECT_EQ(shown.red, want.red) << colour;
    EXPECT_EQ(shown.green, want.green) << colour;
    EXPECT_EQ(shown.blue, want.blue) << colour;
  }

  // At the end: all as found.
  EXPECT_EQ(end.blink, found.blink);
  EXPECT_EQ(end.bios_blink, found.bios_blink);
  EXPECT_EQ(end.cell_width, found.cell_width);
  EXPECT_EQ(end.clock_bits, found.clock_bits);
  EXPECT_EQ(end.pel_panning, found.pel_panning);
  EXPECT_EQ(end.font0, found.font0);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(end.dac[i].red, found.dac[i].red) << i;
    EXPECT_EQ(end.dac[i].green, found.dac[i].green) << i;
    EXPECT_EQ(end.dac[i].blue, found.dac[i].blue) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ArtSteps,
    testing::Values(Flags{"None", 0, true}, Flags{"IceColours", ArtIceColours, true},
                    Flags{"IceColoursBlinkAlreadyOff", ArtIceColours, false},
                    Flags{"Font", ArtFont, true}, Flags{"EightDot", ArtEightDot, true},
                    Flags{"Palette", ArtPalette, true},
                    Flags{"All", ArtIceColours | ArtFont | ArtEightDot | ArtPalette, true}),
    [](const testing::TestParamInfo<Flags>& param) { return param.param.name; });

}  // namespace
