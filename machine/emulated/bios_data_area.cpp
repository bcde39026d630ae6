#include "machine/emulated/bios_data_area.h"

namespace emu {

void BiosDataArea::LoadModeThree() {
  bytes_.fill(0);
  SetWord(kKeyboardHead, kKeyboardBufferStart);
  SetWord(kKeyboardTail, kKeyboardBufferStart);
  SetByte(kVideoMode, 3);
  SetWord(kScreenColumns, 80);
  SetWord(kPageSize, 0x1000);
  SetWord(kCursorType, 0x0607);
  SetWord(kCrtcBase, 0x3D4);
  SetByte(kModeSelect, 0x29);  // 80 columns, video on, blink
  SetByte(kCgaPalette, 0x30);
  SetByte(kRowsMinusOne, 24);
  SetWord(kCharacterHeight, 16);
}

void BiosDataArea::SetVideoMode(uint8_t mode) { SetByte(kVideoMode, mode); }

static uint16_t NextSlot(uint16_t pointer) {
  pointer = static_cast<uint16_t>(pointer + 2);
  return pointer >= BiosDataArea::kKeyboardBufferEnd
             ? static_cast<uint16_t>(BiosDataArea::kKeyboardBufferStart)
             : pointer;
}

bool BiosDataArea::PushKey(uint16_t code) {
  const uint16_t tail = Word(kKeyboardTail);
  const uint16_t next = NextSlot(tail);
  if (next == Word(kKeyboardHead)) return false;  // full: the BIOS beeps
  SetWord(tail, code);
  SetWord(kKeyboardTail, next);
  return true;
}

bool BiosDataArea::PopKey(uint16_t* code) {
  const uint16_t head = Word(kKeyboardHead);
  if (head == Word(kKeyboardTail)) return false;
  *code = Word(head);
  SetWord(kKeyboardHead, NextSlot(head));
  return true;
}

bool BiosDataArea::PeekKey(uint16_t* code) const {
  const uint16_t head = Word(kKeyboardHead);
  if (head == Word(kKeyboardTail)) return false;
  *code = Word(head);
  return true;
}

int BiosDataArea::KeyCount() const {
  const int head = Word(kKeyboardHead);
  const int tail = Word(kKeyboardTail);
  const int span = kKeyboardBufferEnd - kKeyboardBufferStart;
  return ((tail - head + span) % span) / 2;
}

}  // namespace emu
