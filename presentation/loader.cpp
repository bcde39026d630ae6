#include "presentation/loader.h"

#include "machine/machine.h"
#include "palette/palette.h"
#include "presentation/data/data.h"
#include "presentation/runtime.h"
#include "textscreen/textscreen.h"

uint8_t ScanLine;

namespace {

const uint8_t CrtcMaximumScanLine = 9;
const uint8_t LineEnd[2] = {0x0D, 0x0A};

}  // namespace

void ShowPicture(const uint8_t* source, uint8_t rowCount, uint8_t startRow, bool clearFirst) {
  if (clearFirst) {
    GotoXY(1, 1);
    TextFill(ColourTextMemory, 0, 0, PageBytes);
  }
  TextCopyIn(ColourTextMemory, static_cast<uint16_t>(startRow * BytesPerRow - BytesPerRow), source,
             static_cast<uint16_t>(rowCount * BytesPerRow));
}

void SetMaxScanLine(uint8_t value) {
  PortOut(PortCrtcIndex, CrtcMaximumScanLine);
  const uint8_t current = PortIn(PortCrtcData);
  PortOut(PortCrtcData, static_cast<uint8_t>((current & 0xE0) | value));
}

// The built-in show; the show of art of the user's is ShowArt (art_show.cpp).
void LoaderMain() {
  StartUp();      // 1
  HideCursor();   // 2
  SavePalette();  // 3
  FadeOut(15);
  TextFill(ColourTextMemory, 0, 0, ClearedBytes);   // 4
  MarkBuffersEmpty();                               // 5
  SetMaxScanLine(1);                                // 6
  ShowPicture(Picture, PictureRows, 2, true);       // 7
  RestorePalette();                                 // 8
  for (ScanLine = 1; ScanLine <= 15; ++ScanLine) {  // 9
    SetMaxScanLine(ScanLine);
    DelayMs(15);
  }
  WaitKey();                                    // 10
  TakeBuffers();                                // 11
  RowWave();                                    // 12
  SlideOut();                                   // 13
  TextFill(ColourTextMemory, 0, 0, PageBytes);  // 14
  ReleaseBuffers();                             // 15
  SavePalette();                                // 16
  FadeOut(0);
  WriteXY(1, 1, CreditLine, 10, 0);  // 17
  FadeIn(40);                        // 18
  ShowCursor();                      // 19
  WriteOutput(LineEnd, 2);           // 20
  CloseStandardFiles();              // 21
  ProgramEnd(0);
}
