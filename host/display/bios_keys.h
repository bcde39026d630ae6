// Keystrokes as the BIOS keyboard service (INT 16h AH=00h) returns them:
// scan code in the high byte, character in the low byte, 0 for keys that
// have no character. Scan codes are those of a US keyboard.
#ifndef ANSILOADER_HOST_DISPLAY_BIOS_KEYS_H
#define ANSILOADER_HOST_DISPLAY_BIOS_KEYS_H

#include <cstdint>

namespace display {

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// A notch of the mouse wheel, by the way the picture is to move: the
// terminal reports it among the keys (host/display/wheel_keys.h turns it
// into keys).
enum class WheelTurn : uint8_t { kNone, kUp, kDown, kLeft, kRight };

// One key press for the machine, a break request (Ctrl-C, Ctrl-Break), or
// a notch of the wheel (key 0).
struct KeyPress {
  bool is_break = false;
  uint16_t key = 0;  // scan code << 8 | character
  WheelTurn wheel = WheelTurn::kNone;
  bool operator==(const KeyPress&) const = default;
};

// Keys that are not characters.
enum class SpecialKey : uint8_t {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kEscape,
  kBackspace,
  kTab,
  kEnter,
};

// A character as typed: printable ASCII with the scan code of its key;
// control codes as the Ctrl combinations (and Tab, Enter, Escape,
// Backspace) that type them; CP437 bytes above 0x7F with scan code 0, as
// the BIOS gives for characters entered with Alt and the keypad.
uint16_t BiosKeyOfCharacter(uint8_t character);

// The character's key pressed with Alt: scan code and no character.
uint16_t BiosKeyWithAlt(uint8_t character);

uint16_t BiosKeyOfSpecial(SpecialKey key, KeyModifiers modifiers);

}  // namespace display

#endif
