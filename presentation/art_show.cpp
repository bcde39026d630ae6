#include "presentation/art_show.h"

#include "machine/machine.h"
#include "palette/palette.h"
#include "presentation/art_screen.h"
#include "presentation/art_view.h"
#include "presentation/loader.h"
#include "presentation/runtime.h"
#include "textscreen/textscreen.h"

namespace {

const uint8_t LineEnd[2] = {0x0D, 0x0A};

}  // namespace

void ShowArt(const ArtBlock& art) {
  StartUp();      // 1
  HideCursor();   // 2
  SavePalette();  // 3
  FadeOut(15);
  TextFill(ColourTextMemory, 0, 0, ClearedBytes);  // 4
  MarkBuffersEmpty();                              // 5
  SetMaxScanLine(1);                               // 6
  PrepareArtScreen(art);
  ShowArtPicture(art);   // 7
  LightArtPicture(art);  // 8
  StretchArtIn(art);     // 9
  ViewArt(art);          // 10
  StretchToPageHeight(art);
  TakeBuffers();                                // 11
  RowWave();                                    // 12
  SlideOut();                                   // 13
  TextFill(ColourTextMemory, 0, 0, PageBytes);  // 14
  ClearViewMemory(art);
  ReleaseBuffers();        // 15
  BlackOutArtScreen(art);  // 16
  RestoreTextCells(art);
  WriteXY(1, 1, art.CreditLine, 10, 0);  // 17
  FadeIn(40);                            // 18
  RestoreBlinking(art);
  ShowCursor();             // 19
  WriteOutput(LineEnd, 2);  // 20
  CloseStandardFiles();     // 21
  ProgramEnd(0);
}
