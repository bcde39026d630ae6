#include "presentation/art_screen.h"

#include "machine/machine.h"
#include "palette/palette.h"
#include "presentation/data/art_block.h"
#include "presentation/loader.h"
#include "presentation/vga_registers.h"

namespace {

const uint8_t ColourCount = 16;
const uint8_t BlinkBit = 0x20;  // BIOS copy of the mode select value
const uint8_t SequencerReset = 0x00;
const uint8_t SequencerClockingMode = 0x01;
const uint8_t SequencerCharacterMapSelect = 0x03;
// Map A (attribute bit 3 set) font block 1, map B (bit 3 clear) block 0.
const uint8_t SecondMapForBit3 = 0x04;
const uint8_t StepMs = 15;  // the stretch's wait
const uint8_t SynchronousReset = 0x01;
const uint8_t ResetEnd = 0x03;
const uint8_t EightDotClock = 0x01;  // clocking mode bit 0
const uint8_t ClockSelect = 0x0C;    // misc output bits 2-3; 0 = 25 MHz
const uint8_t DacIndexBits = 0x3F;   // entries 0-63, the saved palette

bool FoundBlinking;
uint8_t FoundClockingMode;
uint8_t FoundMiscOutput;
uint8_t FoundPelPanning;
uint8_t FoundCharacterMaps;
// The DAC entry each of the colours 0-15 is shown with.
uint8_t ColourEntries[ColourCount];

bool ArtWants(const ArtBlock& art, uint8_t flag) { return (art.Flags & flag) != 0; }

// The palette registers are read with the palette address source off, as
// the BIOS does; the display is switched back on after the last one.
void ReadColourEntries() {
  for (uint8_t colour = 0; colour < ColourCount; ++colour) {
    ColourEntries[colour] = static_cast<uint8_t>(ReadAttribute(colour) & DacIndexBits);
  }
  PortIn(PortInputStatus1);
  PortOut(PortAttributeAddress, PaletteAddressSource);
}

void WriteSequencer(uint8_t index, uint8_t value) {
  PortOut(PortSequencerIndex, index);
  PortOut(PortSequencerData, value);
}

// The dot clock and the cell width change together, inside a sequencer
// reset; the pel panning follows the cell width (8 for 9-dot cells is no
// shift, 0 for 8-dot cells).
void SetCellClocking(uint8_t clockingMode, uint8_t miscOutput, uint8_t pelPanning) {
  WriteSequencer(SequencerReset, SynchronousReset);
  WriteSequencer(SequencerClockingMode, clockingMode);
  PortOut(PortMiscOutputWrite, miscOutput);
  WriteSequencer(SequencerReset, ResetEnd);
  WriteAttribute(AttributePelPanning, pelPanning);
}

void UseEightDotCells() {
  FoundMiscOutput = PortIn(PortMiscOutputRead);
  PortOut(PortSequencerIndex, SequencerClockingMode);
  FoundClockingMode = PortIn(PortSequencerData);
  FoundPelPanning = ReadAttribute(static_cast<uint8_t>(AttributePelPanning | PaletteAddressSource));
  SetCellClocking(static_cast<uint8_t>(FoundClockingMode | EightDotClock),
                  static_cast<uint8_t>(FoundMiscOutput & ~ClockSelect), 0);
}

// The art's glyphs into font block 0 and, for 512 of them, the second 256
// into block 1, which attribute bit 3 then selects.
void LoadArtFont(const ArtBlock& art) {
  const uint8_t bytes = FontGlyphBytes(art);
  BiosLoadUserFont(art.Font, 256, 0, 0, bytes);
  if (!ArtWants(art, ArtFont512)) return;
  BiosLoadUserFont(art.Font + 256 * bytes, 256, 0, 1, bytes);
  PortOut(PortSequencerIndex, SequencerCharacterMapSelect);
  FoundCharacterMaps = PortIn(PortSequencerData);
  PortOut(PortSequencerData, SecondMapForBit3);
}

// ScanLine from `first` to `last` a line at a time, each height written
// and waited for.
void StretchRows(uint8_t first, uint8_t last) {
  for (ScanLine = first;;
       ScanLine = static_cast<uint8_t>(ScanLine < last ? ScanLine + 1 : ScanLine - 1)) {
    SetMaxScanLine(ScanLine);
    DelayMs(StepMs);
    if (ScanLine == last) break;
  }
}

}  // namespace

void PrepareArtScreen(const ArtBlock& art) {
  if (ArtWants(art, ArtIceColours)) {
    FoundBlinking = (BiosDataByte(BiosModeSelect) & BlinkBit) != 0;
    BiosSetBlinking(false);
  }
  if (ArtWants(art, ArtFont)) LoadArtFont(art);
  if (ArtWants(art, ArtEightDot)) UseEightDotCells();
  if (ArtWants(art, ArtPalette)) ReadColourEntries();
}

void StretchArtIn(const ArtBlock& art) {
  const uint8_t last = static_cast<uint8_t>(ArtRowLines(art) - 1);
  StretchRows(1, last > 1 ? last : 1);
  if (last == 0) SetMaxScanLine(0);
}

void StretchToPageHeight(const ArtBlock& art) {
  const uint8_t lines = ArtRowLines(art);
  if (lines == NormalFontLines) return;
  StretchRows(lines < NormalFontLines ? lines : static_cast<uint8_t>(lines - 2),
              NormalFontLines - 1);
}

void LightArtPicture(const ArtBlock& art) {
  if (!ArtWants(art, ArtPalette)) {
    RestorePalette();
    return;
  }
  for (uint8_t entry = 0; entry < PaletteSize; ++entry) {
    uint8_t red = SavedPalette[entry].Red;
    uint8_t green = SavedPalette[entry].Green;
    uint8_t blue = SavedPalette[entry].Blue;
    for (uint8_t colour = 0; colour < ColourCount; ++colour) {
      if (ColourEntries[colour] != entry) continue;
      red = art.Palette[colour * 3];
      green = art.Palette[colour * 3 + 1];
      blue = art.Palette[colour * 3 + 2];
    }
    SetDacColour(entry, red, green, blue);
  }
}

void BlackOutArtScreen(const ArtBlock& art) {
  if (!ArtWants(art, ArtPalette)) SavePalette();
  FadeOut(0);
}

void RestoreTextCells(const ArtBlock& art) {
  if (ArtWants(art, ArtFont)) BiosLoadRomFont8x16(0);
  if (ArtWants(art, ArtFont) && ArtWants(art, ArtFont512))
    WriteSequencer(SequencerCharacterMapSelect, FoundCharacterMaps);
  if (ArtWants(art, ArtEightDot)) {
    SetCellClocking(FoundClockingMode, FoundMiscOutput, FoundPelPanning);
  }
}

void RestoreBlinking(const ArtBlock& art) {
  if (ArtWants(art, ArtIceColours)) BiosSetBlinking(FoundBlinking);
}
