#include "host/display/window_keys.h"

#include <cstring>

#include "host/cp437/cp437.h"

namespace display {
namespace {

// What Shift makes of the unshifted characters of a US keyboard.
char Shifted(char c) {
  static constexpr char kPlain[] = "`1234567890-=[]\\;',./";
  static constexpr char kShift[] = "~!@#$%^&*()_+{}|:\"<>?";
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  const char* at = std::strchr(kPlain, c);
  return at != nullptr && *at != '\0' ? kShift[at - kPlain] : c;
}

std::optional<SpecialKey> SpecialOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_UP: return SpecialKey::kUp;
    case SDLK_DOWN: return SpecialKey::kDown;
    case SDLK_LEFT: return SpecialKey::kLeft;
    case SDLK_RIGHT: return SpecialKey::kRight;
    case SDLK_HOME: return SpecialKey::kHome;
    case SDLK_END: return SpecialKey::kEnd;
    case SDLK_PAGEUP: return SpecialKey::kPageUp;
    case SDLK_PAGEDOWN: return SpecialKey::kPageDown;
    case SDLK_INSERT: return SpecialKey::kInsert;
    case SDLK_DELETE: return SpecialKey::kDelete;
    case SDLK_ESCAPE: return SpecialKey::kEscape;
    case SDLK_BACKSPACE: return SpecialKey::kBackspace;
    case SDLK_TAB: return SpecialKey::kTab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return SpecialKey::kEnter;
    case SDLK_F11: return SpecialKey::kF11;
    case SDLK_F12: return SpecialKey::kF12;
    default: break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10)
    return static_cast<SpecialKey>(static_cast<int>(SpecialKey::kF1) + (sym - SDLK_F1));
  return std::nullopt;
}

// A keypad key's character (Num Lock on) and scan code; character 0 for
// other keys.
struct KeypadKey {
  char character = 0;
  uint8_t scan = 0;
};
KeypadKey KeypadKeyOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_7: return {'7', 0x47};
    case SDLK_KP_8: return {'8', 0x48};
    case SDLK_KP_9: return {'9', 0x49};
    case SDLK_KP_MINUS: return {'-', 0x4A};
    case SDLK_KP_4: return {'4', 0x4B};
    case SDLK_KP_5: return {'5', 0x4C};
    case SDLK_KP_6: return {'6', 0x4D};
    case SDLK_KP_PLUS: return {'+', 0x4E};
    case SDLK_KP_1: return {'1', 0x4F};
    case SDLK_KP_2: return {'2', 0x50};
    case SDLK_KP_3: return {'3', 0x51};
    case SDLK_KP_0: return {'0', 0x52};
    case SDLK_KP_PERIOD: return {'.', 0x53};
    case SDLK_KP_MULTIPLY: return {'*', 0x37};
    case SDLK_KP_DIVIDE: return {'/', 0x35};
    default: return {};
  }
}

// The navigation key of a keypad key with Num Lock off.
std::optional<SpecialKey> KeypadNavigation(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_8: return SpecialKey::kUp;
    case SDLK_KP_2: return SpecialKey::kDown;
    case SDLK_KP_4: return SpecialKey::kLeft;
    case SDLK_KP_6: return SpecialKey::kRight;
    case SDLK_KP_7: return SpecialKey::kHome;
    case SDLK_KP_1: return SpecialKey::kEnd;
    case SDLK_KP_9: return SpecialKey::kPageUp;
    case SDLK_KP_3: return SpecialKey::kPageDown;
    case SDLK_KP_0: return SpecialKey::kInsert;
    case SDLK_KP_PERIOD: return SpecialKey::kDelete;
    default: return std::nullopt;
  }
}

// The Ctrl combination of a character key, if it types a control code.
std::optional<uint8_t> ControlCode(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 1);
  switch (c) {
    case '2':
    case ' ': return 0x00;
    case '[': return 0x1B;
    case '\\': return 0x1C;
    case ']': return 0x1D;
    case '6': return 0x1E;
    case '-': return 0x1F;
    default: return std::nullopt;
  }
}

KeyPress Press(uint16_t key) { return {false, key}; }

}  // namespace

bool IsFullScreenToggle(const SDL_Keysym& key) {
  return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

std::optional<KeyPress> KeyPressOf(const SDL_Keysym& key) {
  if (IsFullScreenToggle(key)) return std::nullopt;
  const KeyModifiers m{.shift = (key.mod & KMOD_SHIFT) != 0,
                       .ctrl = (key.mod & KMOD_CTRL) != 0,
                       .alt = (key.mod & KMOD_ALT) != 0};
  const SDL_Keycode sym = key.sym;
  if (sym == SDLK_PAUSE && m.ctrl) return KeyPress{true, 0};  // Ctrl-Break
  if (sym == SDLK_c && m.ctrl && !m.alt) return KeyPress{true, 0};

  if (const KeypadKey pad = KeypadKeyOf(sym); pad.character != 0) {
    if (const auto nav = KeypadNavigation(sym); nav && !(key.mod & KMOD_NUM))
      return Press(BiosKeyOfSpecial(*nav, m));
    if (!(key.mod & KMOD_NUM) && pad.character == '5') return std::nullopt;
    return Press(static_cast<uint16_t>(pad.scan << 8 | (m.alt ? 0 : pad.character)));
  }
  if (const auto special = SpecialOf(sym)) return Press(BiosKeyOfSpecial(*special, m));

  if (sym >= 0x20 && sym < 0x7F) {
    const auto plain = static_cast<char>(sym);
    if (m.alt) return Press(BiosKeyWithAlt(static_cast<uint8_t>(plain)));
    if (m.ctrl) {
      const auto code = ControlCode(plain);
      if (!code) return std::nullopt;
      if (*code == 0) return Press(0x0300);
      return Press(BiosKeyOfCharacter(*code));
    }
    const bool letter = plain >= 'a' && plain <= 'z';
    const bool upper = letter ? (m.shift != ((key.mod & KMOD_CAPS) != 0)) : m.shift;
    return Press(BiosKeyOfCharacter(static_cast<uint8_t>(upper ? Shifted(plain) : plain)));
  }
  // A character of another layout (its key code is its Unicode value).
  if (sym >= 0x80 && !(sym & SDLK_SCANCODE_MASK)) {
    char32_t character = static_cast<char32_t>(sym);
    // Latin-1 letters: the capital is 0x20 below (except the division sign).
    if (m.shift && character >= 0xE0 && character <= 0xFE && character != 0xF7) character -= 0x20;
    const int byte = cp437::UnicodeToCp437(character);
    if (byte < 0) return std::nullopt;
    return Press(m.alt ? BiosKeyWithAlt(static_cast<uint8_t>(byte))
                       : BiosKeyOfCharacter(static_cast<uint8_t>(byte)));
  }
  return std::nullopt;
}

}  // namespace display
