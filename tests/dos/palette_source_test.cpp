// The attribute controller's palette address source (bit 5 of the index
// written to 3C0h) in DOSBox, an emulator this project did not write, and
// in the emulated PC, both held to what the VGA register references say:
// with the bit set the palette cannot be modified (the other attribute
// registers can), with it clear the palette takes writes and 3C1h still
// reads it, resetting the flip-flop leaves the bit as written, and the
// BIOS's palette services end with it set, so the screen shows again.
// (DOSBox 0.74 blanks the picture for the clear bit only with
// machine=vgaonly, so the picture itself is compared in the render tests.)
#include "dos/tools/palette_source.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/emulated/emulated_pc.h"
#include "machine/machine.h"
#include "tests/dos/dosbox_session.h"

namespace {

// The emulated PC the shared steps run on.
emu::EmulatedPc* g_running = nullptr;

}  // namespace

// The BIOS palette services the shared steps call (machine.h has none).
void PaletteSourceSetRegister(uint8_t index, uint8_t value) {
  g_running->SetPaletteRegister(index, value);
}

void PaletteSourceSetAllRegisters(const uint8_t* table) {
  g_running->SetAllPaletteRegisters(table);
}

namespace {

using dos_test::DosBoxSession;
using Results = std::array<uint8_t, PaletteSourceSteps>;

// PALSRC's steps (dos/tools/palette_source_steps.cpp) on the emulated PC.
Results RunOnTheEmulatedPc() {
  emu::EmulatedPc pc;
  Results r{};
  g_running = &pc;
  pc.Run([&] { RunPaletteSourceSteps(r.data()); });
  g_running = nullptr;
  return r;
}

// What the references say each step reads (the index's bits 0-4 as written;
// of the BIOS services only bit 5 is said).
void ExpectTheVgaRules(const Results& r, const std::string& who) {
  EXPECT_EQ(r[StartIndex] & 0x20, 0x20) << who << ": the screen shows after the mode set";
  EXPECT_EQ(r[PaletteWrittenWithSourceSet], 0x01) << who << ": palette 1 keeps mode 3's value";
  EXPECT_EQ(r[OverscanWrittenWithSourceSet], 0x02) << who << ": the overscan takes its value";
  EXPECT_EQ(r[IndexAfterLoading], 0x01) << who;
  EXPECT_EQ(r[IndexAfterStatusRead], 0x01) << who << ": the flip-flop reset keeps bit 5";
  EXPECT_EQ(r[PaletteReadWithSourceClear], 0x3C) << who << ": the palette write landed";
  EXPECT_EQ(r[IndexAfter1000h] & 0x20, 0x20) << who << ": AX=1000h";
  EXPECT_EQ(r[IndexAfter1002h] & 0x20, 0x20) << who << ": AX=1002h";
  EXPECT_EQ(r[IndexAfter1003h] & 0x20, 0x20) << who << ": AX=1003h";
}

TEST(PaletteAddressSourceInDosBox, DosBoxAndTheEmulatedPcFollowTheVgaRules) {
  DosBoxSession dosbox;
  dosbox.Put(PALSRC_EXE, "PALSRC.EXE");
  std::string error;
  ASSERT_TRUE(dosbox.Run({"PALSRC SOURCE.DAT"}, &error)) << error;
  const std::vector<uint8_t> read = dosbox.Read("SOURCE.DAT");
  ASSERT_EQ(read.size(), static_cast<size_t>(PaletteSourceSteps));
  Results in_dosbox{};
  for (size_t i = 0; i < in_dosbox.size(); ++i) in_dosbox[i] = read[i];

  const Results emulated = RunOnTheEmulatedPc();
  ExpectTheVgaRules(in_dosbox, "DOSBox");
  ExpectTheVgaRules(emulated, "the emulated PC");
  for (size_t i = 0; i < emulated.size(); ++i) EXPECT_EQ(emulated[i], in_dosbox[i]) << "step " << i;
}

}  // namespace
