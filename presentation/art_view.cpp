#include "presentation/art_view.h"

#include "machine/machine.h"
#include "presentation/loader.h"
#include "presentation/vga_registers.h"
#include "textscreen/textscreen.h"

namespace {

const uint16_t ViewColumns = 80;
const uint16_t DisplayLines = 400;
const uint16_t PageRowCount = 25;   // page 0, where the wave runs
const uint16_t EntranceRows = 200;  // text rows of two scan lines on 400 lines
// Panning shows part of an 81st column.
const uint16_t ColumnsInView = ViewColumns + 1;
// The view's text memory, in cells: past page 0 (which stays on screen
// until the view starts, and where the wave runs) and past the rows on
// screen then, up to the end of the 32000 bytes stage 4 cleared.
const uint16_t LowestViewBase = 2048;
const uint16_t ViewEnd = 16000;
// The CRTC offset register holds half a text memory row's cells.
const uint16_t MaxOffsetStride = 510;
const uint16_t HandColumns = 8;  // Left and Right

// Scan codes of the keys that move the view (INT 16h gives them with
// character 00h, or E0h for the separate cursor keys).
enum : uint8_t {
  KeyHome = 0x47,
  KeyUp = 0x48,
  KeyPageUp = 0x49,
  KeyLeft = 0x4B,
  KeyRight = 0x4D,
  KeyEnd = 0x4F,
  KeyDown = 0x50,
  KeyPageDown = 0x51,
};

// What the automatic scroll is doing.
enum : uint8_t { GoingVertically, Panning, Stopped };

// One run of cells on its way from the art to text memory.
uint8_t RunCells[MaxOffsetStride * 2];

// The view's layout in text memory: rows of Stride cells (the CRTC offset
// register holds half of it) from ViewBase on. Page row p is held in row
// p mod RingRows, and the first RowsInView rows of the ring again below it,
// so the rows from any row of the ring on lie one after another. Art wider
// than the widest row the rows in view allow is held the same way in columns: column c in column
// c mod RingColumns and the first ColumnsInView again to its right.
uint16_t Stride;
uint16_t RingRows;
uint16_t RingColumns;
bool ColumnRing;
// The page rows and columns held: RowLow to RowLow + RingRows - 1 and
// ColumnLow to ColumnLow + RingColumns - 1.
uint16_t RowLow;
uint16_t ColumnLow;

// The art's rows: their scan lines, the rows a smooth scroll shows (the
// rows begun on the 400 lines and part of one more) and where the view's
// text memory starts.
uint8_t LinesPerRow;
uint16_t RowsInView;
uint16_t ViewBase;
uint16_t PageRows;  // PgUp and PgDn keep one row in view

uint8_t CellDots;  // 9, or 8 for art in 8-dot cells
// Where the view stands: the scan line and the dot of the art at its top
// left (page row 0 is the empty row above art row 1), and the farthest.
uint32_t ViewLine;
uint32_t ViewDot;
uint32_t LastLine;
uint32_t LastDot;

// The registers as the view found them, given back at its end, and what
// the view last wrote.
uint8_t FoundStartHigh;
uint8_t FoundStartLow;
uint8_t FoundPreset;
uint8_t FoundOffset;
uint8_t FoundPanning;
uint16_t ShownStart;
uint8_t ShownPreset;
uint8_t ShownPanning;

uint8_t AutoPhase;
bool GoingDown;
uint32_t PanEnd;
uint32_t StepSum;  // 1/256 of what the view moves, carried from frame to frame
uint16_t PauseLeft;

// Rows wholly on screen.
uint16_t FullRowsOf(const ArtBlock& art) {
  return static_cast<uint16_t>(DisplayLines / ArtRowLines(art));
}

// Rows begun on screen.
uint16_t ShownRowsOf(const ArtBlock& art) {
  const uint8_t lines = ArtRowLines(art);
  return static_cast<uint16_t>((DisplayLines + lines - 1) / lines);
}

uint16_t RowsInViewOf(const ArtBlock& art) { return static_cast<uint16_t>(ShownRowsOf(art) + 1); }

uint16_t ViewBaseOf(const ArtBlock& art) {
  const uint16_t past = static_cast<uint16_t>(RowsInViewOf(art) * ViewColumns);
  return past > LowestViewBase ? past : LowestViewBase;
}

// The widest text memory row that leaves room for twice the rows in view:
// a ring of rows at least as tall as the view and its first rows again
// below it.
uint16_t MaxStrideOf(const ArtBlock& art) {
  const uint16_t base = ViewBaseOf(art);
  if (base >= ViewEnd) return 0;
  const uint16_t stride = static_cast<uint16_t>((ViewEnd - base) / (2 * RowsInViewOf(art)) & ~1u);
  return stride < MaxOffsetStride ? stride : MaxOffsetStride;
}

// The top row of the view at the bottom of the art (page row 0 is the
// empty row above art row 1).
uint16_t LastTopRow(const ArtBlock& art) {
  const uint16_t full = FullRowsOf(art);
  return art.Rows > full - 1 ? static_cast<uint16_t>(art.Rows - (full - 1)) : 0;
}

uint16_t LastLeftColumn(const ArtBlock& art) {
  return static_cast<uint16_t>(art.Columns - ViewColumns);
}

uint8_t DotsOf(const ArtBlock& art) { return (art.Flags & ArtEightDot) != 0 ? 8 : 9; }

uint16_t Smaller(uint16_t a, uint16_t b) { return a < b ? a : b; }

uint32_t Lesser(uint32_t a, uint32_t b) { return a < b ? a : b; }

// Cells `column` to `column` + count - 1 of page row `row` into RunCells,
// zero where the art has none.
void ReadRun(const ArtBlock& art, uint16_t row, uint16_t column, uint16_t count) {
  uint16_t read = 0;
  if (row >= 1 && row <= art.Rows && column < art.Columns) {
    read = Smaller(count, static_cast<uint16_t>(art.Columns - column));
    ArtRead((static_cast<uint32_t>(row - 1) * art.Columns + column) * 2, RunCells,
            static_cast<uint16_t>(read * 2));
  }
  for (uint16_t i = static_cast<uint16_t>(read * 2); i < count * 2; ++i) RunCells[i] = 0;
}

uint16_t RowSlot(uint16_t row) { return static_cast<uint16_t>(row % RingRows); }

uint16_t ColumnSlot(uint16_t column) {
  return ColumnRing ? static_cast<uint16_t>(column % RingColumns) : column;
}

uint16_t ViewCell(uint16_t rowSlot, uint16_t columnSlot) {
  return static_cast<uint16_t>(ViewBase + rowSlot * Stride + columnSlot);
}

// `count` cells of page row `row` from `column` on, within one run of the
// columns' ring, where the view holds them: in the row's slot and, for the
// first rows of the ring, again below it; for the first columns of the
// ring, again to its right.
void StoreRun(const ArtBlock& art, uint16_t row, uint16_t column, uint16_t count) {
  ReadRun(art, row, column, count);
  const uint16_t rowSlot = RowSlot(row);
  const uint16_t columnSlot = ColumnSlot(column);
  const uint16_t again = ColumnRing && columnSlot < ColumnsInView
                             ? Smaller(count, static_cast<uint16_t>(ColumnsInView - columnSlot))
                             : 0;
  for (uint16_t slot = rowSlot; slot < RingRows + RowsInView;
       slot = static_cast<uint16_t>(slot + RingRows)) {
    const uint16_t cell = ViewCell(slot, columnSlot);
    TextCopyIn(ColourTextMemory, static_cast<uint16_t>(cell * 2), RunCells,
               static_cast<uint16_t>(count * 2));
    if (again > 0)
      TextCopyIn(ColourTextMemory, static_cast<uint16_t>((cell + RingColumns) * 2), RunCells,
                 static_cast<uint16_t>(again * 2));
  }
}

// Columns `column` to `column` + count - 1 of page row `row`.
void StoreColumns(const ArtBlock& art, uint16_t row, uint16_t column, uint16_t count) {
  while (count > 0) {
    uint16_t run = count;
    if (ColumnRing) run = Smaller(run, static_cast<uint16_t>(RingColumns - ColumnSlot(column)));
    StoreRun(art, row, column, run);
    column = static_cast<uint16_t>(column + run);
    count = static_cast<uint16_t>(count - run);
  }
}

void StoreRow(const ArtBlock& art, uint16_t row) { StoreColumns(art, row, ColumnLow, RingColumns); }

// The first of `held` places round `first` to `first` + needed - 1, as
// near the middle as the places 0 to limit - 1 allow.
uint16_t HeldFrom(uint16_t first, uint16_t needed, uint16_t held, uint32_t limit) {
  int32_t low = static_cast<int32_t>(first) - (held - needed) / 2;
  const int32_t highest = static_cast<int32_t>(limit) - held;
  if (low > highest) low = highest;
  if (low < 0) low = 0;
  return static_cast<uint16_t>(low);
}

bool Holds(uint16_t low, uint16_t count, uint16_t first, uint16_t needed) {
  return first >= low &&
         static_cast<uint32_t>(first) + needed <= static_cast<uint32_t>(low) + count;
}

// Brings in what the view at page row `top`, column `left` shows and text
// memory lacks: new columns of the rows held, then new rows.
void HoldView(const ArtBlock& art, uint16_t top, uint16_t left) {
  if (ColumnRing && !Holds(ColumnLow, RingColumns, left, ColumnsInView)) {
    const uint16_t low =
        HeldFrom(left, ColumnsInView, RingColumns, static_cast<uint32_t>(art.Columns) + 1);
    // The new columns: those of [low, low + RingColumns) left of the
    // columns held, and those right of them.
    const uint32_t end = static_cast<uint32_t>(low) + RingColumns;
    const uint32_t heldEnd = static_cast<uint32_t>(ColumnLow) + RingColumns;
    const uint32_t leftEnd = Lesser(end, ColumnLow);
    const uint32_t rightStart = heldEnd > low ? heldEnd : low;
    for (uint16_t i = 0; i < RingRows; ++i) {
      const uint16_t row = static_cast<uint16_t>(RowLow + i);
      if (leftEnd > low) StoreColumns(art, row, low, static_cast<uint16_t>(leftEnd - low));
      if (end > rightStart)
        StoreColumns(art, row, static_cast<uint16_t>(rightStart),
                     static_cast<uint16_t>(end - rightStart));
    }
    ColumnLow = low;
  }
  if (!Holds(RowLow, RingRows, top, RowsInView)) {
    const uint16_t low = HeldFrom(top, RowsInView, RingRows, static_cast<uint32_t>(art.Rows) + 2);
    for (uint16_t i = 0; i < RingRows; ++i) {
      const uint16_t row = static_cast<uint16_t>(low + i);
      if (!Holds(RowLow, RingRows, row, 1)) StoreRow(art, row);
    }
    RowLow = low;
  }
}

// The registers for the view at ViewLine, ViewDot, written where they
// differ from what the view last wrote (the caller is in the retrace).
void ShowView(const ArtBlock& art) {
  const uint16_t top = static_cast<uint16_t>(ViewLine / LinesPerRow);
  const uint16_t left = static_cast<uint16_t>(ViewDot / CellDots);
  HoldView(art, top, left);
  const uint16_t start = ViewCell(RowSlot(top), ColumnSlot(left));
  // Preset row scan bits 0-4; the byte panning (bits 5-6) stays 0.
  const uint8_t preset = static_cast<uint8_t>((FoundPreset & 0x80) | (ViewLine % LinesPerRow));
  // In 9-dot cells the pel panning register's 8 is no shift and 0-7 shift
  // 1-8 dots; in 8-dot cells 0-7 shift 0-7.
  const uint8_t dots = static_cast<uint8_t>(ViewDot % CellDots);
  const uint8_t panning = CellDots == 9 ? static_cast<uint8_t>(dots == 0 ? 8 : dots - 1) : dots;
  if (start != ShownStart) {
    WriteCrtc(CrtcStartAddressHigh, static_cast<uint8_t>(start >> 8));
    WriteCrtc(CrtcStartAddressLow, static_cast<uint8_t>(start));
    ShownStart = start;
  }
  if (preset != ShownPreset) {
    WriteCrtc(CrtcPresetRowScan, preset);
    ShownPreset = preset;
  }
  if (panning != ShownPanning) {
    WriteAttribute(AttributePelPanning, panning);
    ShownPanning = panning;
  }
}

// The layout for the art; the view's position and registers untouched.
void PlanView(const ArtBlock& art) {
  CellDots = DotsOf(art);
  LinesPerRow = ArtRowLines(art);
  RowsInView = RowsInViewOf(art);
  ViewBase = ViewBaseOf(art);
  PageRows = static_cast<uint16_t>(FullRowsOf(art) - 1);
  const uint16_t maxStride = MaxStrideOf(art);
  const uint16_t even = static_cast<uint16_t>((art.Columns + 1) & ~1u);
  ColumnRing = even > maxStride;
  Stride = ColumnRing ? maxStride : even;
  RingColumns = ColumnRing ? static_cast<uint16_t>(Stride - ColumnsInView) : Stride;
  RingRows = static_cast<uint16_t>((ViewEnd - ViewBase) / Stride - RowsInView);
  LastLine = static_cast<uint32_t>(LastTopRow(art)) * LinesPerRow;
  LastDot = static_cast<uint32_t>(LastLeftColumn(art)) * CellDots;
}

// At the end of a vertical sweep: pan on by a screen's width, or stop at
// the last column.
void EndSweep() {
  if (AutoPhase != GoingVertically || ViewLine != (GoingDown ? LastLine : 0)) return;
  if (ViewDot >= LastDot) {
    AutoPhase = Stopped;
  } else {
    AutoPhase = Panning;
    PanEnd = Lesser(ViewDot + static_cast<uint32_t>(ViewColumns) * CellDots, LastDot);
  }
}

// `distance` along the automatic path: down to the last line, right by
// a screen's width, up to the top, right, down, ... to the last dot.
void MoveAlongPath(uint32_t distance) {
  while (distance > 0 && AutoPhase != Stopped) {
    if (AutoPhase == GoingVertically) {
      const uint32_t left = GoingDown ? LastLine - ViewLine : ViewLine;
      const uint32_t move = Lesser(distance, left);
      ViewLine = GoingDown ? ViewLine + move : ViewLine - move;
      distance -= move;
      if (move < left) break;
    } else {
      const uint32_t move = Lesser(distance, PanEnd - ViewDot);
      ViewDot += move;
      distance -= move;
      if (ViewDot < PanEnd) break;
      AutoPhase = GoingVertically;
      GoingDown = !GoingDown;
    }
    EndSweep();
  }
}

// The view at the start of the automatic path.
void StartPath(const ArtBlock& art) {
  const uint16_t top = Smaller(art.FirstRow, LastTopRow(art));
  const uint16_t left = Smaller(art.FirstColumn, LastLeftColumn(art));
  ViewLine = static_cast<uint32_t>(top) * LinesPerRow;
  ViewDot = static_cast<uint32_t>(left) * CellDots;
  AutoPhase = art.ScrollStep != 0 ? GoingVertically : Stopped;
  GoingDown = true;
  StepSum = 0;
  PauseLeft = PauseFrames;
  // A start at the bottom of its sweep pans on at once.
  EndSweep();
}

void MoveOnItsOwn(const ArtBlock& art) {
  if (PauseLeft > 0) {
    --PauseLeft;
    return;
  }
  StepSum += art.ScrollStep;
  const uint32_t distance = StepSum >> 8;
  StepSum &= 0xFF;
  MoveAlongPath(distance);
}

// The navigation keys move the view by hand; false for any other key.
bool MoveByHand(uint16_t key) {
  const uint8_t character = static_cast<uint8_t>(key);
  if (character != 0x00 && character != 0xE0) return false;
  const uint32_t lines = LinesPerRow;
  const uint32_t rowAbove = (ViewLine + lines - 1) / lines;  // the row at or below the top
  const uint32_t rowBelow = ViewLine / lines;
  const uint32_t columnLeft = (ViewDot + CellDots - 1) / CellDots;
  const uint32_t columnRight = ViewDot / CellDots;
  const uint32_t lastRow = LastLine / lines;
  const uint32_t lastColumn = LastDot / CellDots;
  switch (key >> 8) {
    case KeyUp: ViewLine = (rowAbove > 1 ? rowAbove - 1 : 0) * lines; break;
    case KeyPageUp: ViewLine = (rowAbove > PageRows ? rowAbove - PageRows : 0) * lines; break;
    case KeyDown: ViewLine = Lesser(rowBelow + 1, lastRow) * lines; break;
    case KeyPageDown: ViewLine = Lesser(rowBelow + PageRows, lastRow) * lines; break;
    case KeyHome: ViewLine = 0; break;
    case KeyEnd: ViewLine = LastLine; break;
    case KeyLeft:
      ViewDot = (columnLeft > HandColumns ? columnLeft - HandColumns : 0) * CellDots;
      break;
    case KeyRight: ViewDot = Lesser(columnRight + HandColumns, lastColumn) * CellDots; break;
    default: return false;
  }
  AutoPhase = Stopped;
  return true;
}

// The rows in view into page 0 and the registers as the view found them,
// in one retrace: the screen shows the same before and after.
void MoveViewToPageZero(const ArtBlock& art) {
  const uint32_t line = (ViewLine + LinesPerRow / 2) / LinesPerRow * LinesPerRow;
  const uint32_t dot = (ViewDot + CellDots / 2) / CellDots * CellDots;
  if (line != ViewLine || dot != ViewDot) {
    ViewLine = line;
    ViewDot = dot;
    WaitRetrace();
    ShowView(art);
  }
  const uint16_t top = static_cast<uint16_t>(ViewLine / LinesPerRow);
  const uint16_t left = static_cast<uint16_t>(ViewDot / CellDots);
  // The rows on screen, and all of page 0 for the rows' stretch to 16
  // lines that follows.
  const uint16_t shown = ShownRowsOf(art);
  const uint16_t rows = shown > PageRowCount ? shown : PageRowCount;
  WaitRetrace();
  for (uint16_t row = 0; row < rows; ++row) {
    ReadRun(art, static_cast<uint16_t>(top + row), left, ViewColumns);
    TextCopyIn(ColourTextMemory, static_cast<uint16_t>(row * BytesPerRow), RunCells, BytesPerRow);
  }
  WriteCrtc(CrtcOffset, FoundOffset);
  WriteCrtc(CrtcStartAddressHigh, FoundStartHigh);
  WriteCrtc(CrtcStartAddressLow, FoundStartLow);
  WriteCrtc(CrtcPresetRowScan, FoundPreset);
  WriteAttribute(AttributePelPanning, FoundPanning);
}

}  // namespace

bool ArtNeedsViewer(const ArtBlock& art) {
  return LastTopRow(art) > 0 || art.Columns > ViewColumns;
}

uint16_t ArtViewWidest(const ArtBlock& art) {
  const uint16_t stride = MaxStrideOf(art);
  if (stride >= 2 * ColumnsInView) return 0xFFFF;  // any width, in a ring of columns
  return stride;
}

bool ArtViewFits(const ArtBlock& art) {
  return !ArtNeedsViewer(art) || art.Columns <= ArtViewWidest(art);
}

void ShowArtPicture(const ArtBlock& art) {
  GotoXY(1, 1);
  TextFill(ColourTextMemory, 0, 0, PageBytes);
  for (uint16_t i = 0; i < EntranceRows; ++i) {
    const uint32_t row = static_cast<uint32_t>(art.FirstRow) + i;
    if (row == 0 || row > art.Rows) continue;  // zero cells, as cleared
    ReadRun(art, static_cast<uint16_t>(row), art.FirstColumn, ViewColumns);
    TextCopyIn(ColourTextMemory, static_cast<uint16_t>(i * BytesPerRow), RunCells, BytesPerRow);
  }
}

void ViewArt(const ArtBlock& art) {
  if (!ArtNeedsViewer(art)) {
    WaitKey();
    return;
  }
  PlanView(art);
  FoundStartHigh = ReadCrtc(CrtcStartAddressHigh);
  FoundStartLow = ReadCrtc(CrtcStartAddressLow);
  FoundPreset = ReadCrtc(CrtcPresetRowScan);
  FoundOffset = ReadCrtc(CrtcOffset);
  FoundPanning = ReadAttribute(static_cast<uint8_t>(AttributePelPanning | PaletteAddressSource));
  StartPath(art);
  // The view's layout is written while page 0 is on screen, then shown in
  // one retrace: the same picture, from the view's memory.
  const uint16_t top = static_cast<uint16_t>(ViewLine / LinesPerRow);
  const uint16_t left = static_cast<uint16_t>(ViewDot / CellDots);
  ColumnLow = ColumnRing ? HeldFrom(left, ColumnsInView, RingColumns,
                                    static_cast<uint32_t>(art.Columns) + 1)
                         : 0;
  RowLow = HeldFrom(top, RowsInView, RingRows, static_cast<uint32_t>(art.Rows) + 2);
  for (uint16_t i = 0; i < RingRows; ++i) StoreRow(art, static_cast<uint16_t>(RowLow + i));
  ShownStart = static_cast<uint16_t>(FoundStartHigh << 8 | FoundStartLow);
  ShownPreset = FoundPreset;
  ShownPanning = FoundPanning;
  WaitRetrace();
  WriteCrtc(CrtcOffset, static_cast<uint8_t>(Stride / 2));
  ShowView(art);

  for (;;) {
    uint16_t key;
    if (AutoPhase == Stopped) {
      key = BiosReadKey();
    } else if (BiosCheckKey(&key)) {
      key = BiosReadKey();
    } else {
      MoveOnItsOwn(art);
      WaitRetrace();
      ShowView(art);
      continue;
    }
    if (!MoveByHand(key)) break;
    WaitRetrace();
    ShowView(art);
  }
  MoveViewToPageZero(art);
}

void ClearViewMemory(const ArtBlock& art) {
  // Rows of other heights than 16 lines showed more than page 0 too.
  if (ArtNeedsViewer(art) || ArtRowLines(art) != NormalFontLines)
    TextFill(ColourTextMemory, PageBytes, 0, static_cast<uint16_t>(ClearedBytes - PageBytes));
}

uint32_t AutoScrollFrames(const ArtBlock& art) {
  if (!ArtNeedsViewer(art) || art.ScrollStep == 0) return 0;
  const uint8_t dots = DotsOf(art);
  const uint8_t lines = ArtRowLines(art);
  const uint32_t lastLine = static_cast<uint32_t>(LastTopRow(art)) * lines;
  const uint32_t lastDot = static_cast<uint32_t>(LastLeftColumn(art)) * dots;
  uint32_t dot = static_cast<uint32_t>(Smaller(art.FirstColumn, LastLeftColumn(art))) * dots;
  // Down from the start, then a pan and a whole sweep for each strip.
  uint32_t length = lastLine - Lesser(static_cast<uint32_t>(art.FirstRow) * lines, lastLine);
  while (dot < lastDot) {
    const uint32_t pan = Lesser(static_cast<uint32_t>(ViewColumns) * dots, lastDot - dot);
    dot += pan;
    length += pan + lastLine;
  }
  if (length == 0) return 0;  // the start is the path's end: no pause either
  return PauseFrames + (length * 256 + art.ScrollStep - 1) / art.ScrollStep;
}
