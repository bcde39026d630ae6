#include "textscreen/textscreen.h"

#include "machine/machine.h"

namespace {

const uint8_t RetraceBit = 0x08;
const uint8_t ScreenColumns = 80;
const uint8_t ScreenRows = 25;
const uint8_t MonochromeMode = 7;

}  // namespace

void WaitRetrace() {
  while (PortIn(PortInputStatus1) & RetraceBit) {
  }
  while (!(PortIn(PortInputStatus1) & RetraceBit)) {
  }
}

void HideCursor() { BiosSetCursorShape(0x26, 0x07); }

void ShowCursor() { BiosSetCursorShape(0x05, 0x06); }

void WaitKey() { BiosReadKey(); }

void GotoXY(uint8_t column, uint8_t row) {
  if (column < 1) column = 1;
  if (row < 1) row = 1;
  if (column > ScreenColumns) column = ScreenColumns;
  if (row > ScreenRows) row = ScreenRows;
  BiosSetCursorPosition(0, static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
}

void WriteXY(uint8_t column, uint8_t row, const uint8_t* text, uint8_t foreground,
             uint8_t background) {
  // The string is a value parameter: work on a local copy.
  uint8_t local[256];
  local[0] = text[0];
  for (uint16_t i = 1; i <= local[0]; ++i) local[i] = text[i];

  const uint8_t attribute = static_cast<uint8_t>(background * 16 + foreground);
  const TextMemory memory =
      BiosDataByte(BiosCurrentMode) == MonochromeMode ? MonoTextMemory : ColourTextMemory;
  const uint8_t columns = BiosDataByte(BiosScreenColumns);
  const uint8_t row0 = static_cast<uint8_t>(row - 1);
  const uint8_t column0 = static_cast<uint8_t>(column - 1);
  uint16_t rowStart;
  if (columns == ScreenColumns) {
    rowStart = static_cast<uint16_t>((row0 << 4) + (row0 << 6));  // x16 + x64
  } else {
    rowStart = static_cast<uint16_t>(row0 * columns);
  }
  uint16_t offset = static_cast<uint16_t>((rowStart + column0) * 2);

  if (local[0] == 0) return;
  for (uint16_t i = 1; i <= local[0]; ++i) {
    TextStoreWord(memory, offset, static_cast<uint16_t>(attribute << 8 | local[i]));
    offset = static_cast<uint16_t>(offset + 2);
  }
}
