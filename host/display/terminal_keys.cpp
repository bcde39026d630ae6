#include "host/display/terminal_keys.h"

#include "host/cp437/cp437.h"
#include "host/display/bios_keys.h"
#include "host/display/wheel_keys.h"

namespace display {
namespace {

constexpr char kEsc = 0x1B;
constexpr uint8_t kCtrlC = 0x03;

// xterm's modifier parameter: 1 + (shift 1, alt 2, ctrl 4).
KeyModifiers ModifiersOf(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {.shift = (bits & 1) != 0, .ctrl = (bits & 4) != 0, .alt = (bits & 2) != 0};
}

// The key of a CSI or SS3 sequence ending in a letter; false for others.
bool LetterKey(char final, SpecialKey* key) {
  switch (final) {
    case 'A': *key = SpecialKey::kUp; return true;
    case 'B': *key = SpecialKey::kDown; return true;
    case 'C': *key = SpecialKey::kRight; return true;
    case 'D': *key = SpecialKey::kLeft; return true;
    case 'H': *key = SpecialKey::kHome; return true;
    case 'F': *key = SpecialKey::kEnd; return true;
    case 'P': *key = SpecialKey::kF1; return true;
    case 'Q': *key = SpecialKey::kF2; return true;
    case 'R': *key = SpecialKey::kF3; return true;
    case 'S': *key = SpecialKey::kF4; return true;
    case 'M': *key = SpecialKey::kEnter; return true;  // keypad Enter (SS3)
    default: return false;
  }
}

// The key of "CSI number ~"; false for numbers that name none.
bool TildeKey(int number, SpecialKey* key) {
  switch (number) {
    case 1:
    case 7: *key = SpecialKey::kHome; return true;
    case 2: *key = SpecialKey::kInsert; return true;
    case 3: *key = SpecialKey::kDelete; return true;
    case 4:
    case 8: *key = SpecialKey::kEnd; return true;
    case 5: *key = SpecialKey::kPageUp; return true;
    case 6: *key = SpecialKey::kPageDown; return true;
    case 23: *key = SpecialKey::kF11; return true;
    case 24: *key = SpecialKey::kF12; return true;
    default: break;
  }
  if (number >= 11 && number <= 15) {
    *key = static_cast<SpecialKey>(static_cast<int>(SpecialKey::kF1) + number - 11);
    return true;
  }
  if (number >= 17 && number <= 21) {
    *key = static_cast<SpecialKey>(static_cast<int>(SpecialKey::kF6) + number - 17);
    return true;
  }
  return false;
}

void PushKey(std::vector<KeyPress>* out, uint16_t key) { out->push_back({false, key}); }

// A mouse report's button code (xterm's: bits 0-1 the button, 4 Shift, 32
// motion, 64 the wheel, 128 buttons 8-11): a notch of the wheel goes out,
// pressing, releasing or moving anything else is dropped.
void PushMouse(std::vector<KeyPress>* out, int code, bool press) {
  if (!press || (code & (32 | 64 | 128)) != 64) return;
  constexpr WheelTurn kTurns[] = {WheelTurn::kUp, WheelTurn::kDown, WheelTurn::kLeft,
                                  WheelTurn::kRight};
  const WheelTurn turn = kTurns[code & 3];
  out->push_back({.wheel = (code & 4) != 0 ? Sideways(turn) : turn});
}

}  // namespace

void TerminalKeyDecoder::Feed(const char* bytes, size_t count) { pending_.append(bytes, count); }

std::vector<KeyPress> TerminalKeyDecoder::Take(bool idle) {
  std::vector<KeyPress> out;
  size_t pos = 0;
  while (pos < pending_.size()) {
    const size_t used = DecodeOne(pos, idle, &out);
    if (used == 0) break;
    pos += used;
  }
  pending_.erase(0, pos);
  return out;
}

size_t TerminalKeyDecoder::DecodeOne(size_t pos, bool idle, std::vector<KeyPress>* out) const {
  const auto byte = static_cast<uint8_t>(pending_[pos]);
  if (byte == kCtrlC) {
    out->push_back({true, 0});
    return 1;
  }
  if (byte == static_cast<uint8_t>(kEsc)) return DecodeEscape(pos, idle, out);
  if (byte >= 0x80) return DecodeUtf8(pos, idle, out);
  PushKey(out, BiosKeyOfCharacter(byte));
  return 1;
}

size_t TerminalKeyDecoder::DecodeEscape(size_t pos, bool idle, std::vector<KeyPress>* out) const {
  const size_t size = pending_.size();
  if (pos + 1 >= size) {
    if (!idle) return 0;
    PushKey(out, BiosKeyOfSpecial(SpecialKey::kEscape, {}));
    return 1;
  }
  const char second = pending_[pos + 1];
  if (second == 'O') {  // SS3: a letter follows
    if (pos + 2 >= size) return idle ? size - pos : 0;
    SpecialKey key;
    if (LetterKey(pending_[pos + 2], &key)) PushKey(out, BiosKeyOfSpecial(key, {}));
    return 3;
  }
  if (second != '[') {
    // ESC before a key: that key with Alt (ESC ESC: Alt+Escape).
    const auto c = static_cast<uint8_t>(second);
    if (c == static_cast<uint8_t>(kEsc))
      PushKey(out, BiosKeyOfSpecial(SpecialKey::kEscape, {.alt = true}));
    else if (c < 0x80)
      PushKey(out, BiosKeyWithAlt(c == 0x7F ? 0x08 : c));
    return 2;
  }
  // CSI: parameters (digits and ';'), then a final byte. The Linux console
  // sends F1-F5 as CSI [ A to CSI [ E.
  size_t i = pos + 2;
  if (i < size && pending_[i] == '[') {
    if (i + 1 >= size) return idle ? size - pos : 0;
    const char letter = pending_[i + 1];
    if (letter >= 'A' && letter <= 'E')
      PushKey(out,
              BiosKeyOfSpecial(
                  static_cast<SpecialKey>(static_cast<int>(SpecialKey::kF1) + letter - 'A'), {}));
    return i + 2 - pos;
  }
  if (i < size && pending_[i] == '<') return DecodeSgrMouse(pos, idle, out);
  // CSI M and three bytes: a mouse report of terminals without SGR reports.
  if (i < size && pending_[i] == 'M') {
    if (i + 3 >= size) return idle ? size - pos : 0;
    PushMouse(out, static_cast<uint8_t>(pending_[i + 1]) - 32, true);
    return i + 4 - pos;
  }
  int params[2] = {0, 0};
  int count = 0;
  for (; i < size; ++i) {
    const char c = pending_[i];
    if (c >= '0' && c <= '9') {
      if (count < 2 && params[count] < 1000) params[count] = params[count] * 10 + (c - '0');
    } else if (c == ';') {
      ++count;
    } else if (c >= 0x40 && c <= 0x7E) {
      break;
    } else if (c < 0x20 || c > 0x7E) {
      return i - pos;  // not a sequence after all: drop what came so far
    }
  }
  if (i >= size) return idle ? size - pos : 0;
  const char final = pending_[i];
  const KeyModifiers modifiers = ModifiersOf(count >= 1 ? params[1] : 0);
  SpecialKey key;
  if (final == '~') {
    if (TildeKey(params[0], &key)) PushKey(out, BiosKeyOfSpecial(key, modifiers));
  } else if (final == 'Z') {
    PushKey(out, BiosKeyOfSpecial(SpecialKey::kTab, {.shift = true}));
  } else if (final != 'M' && LetterKey(final, &key)) {
    PushKey(out, BiosKeyOfSpecial(key, modifiers));
  }
  return i + 1 - pos;
}

size_t TerminalKeyDecoder::DecodeSgrMouse(size_t pos, bool idle, std::vector<KeyPress>* out) const {
  // CSI < button ; column ; row, then M for a press or m for a release.
  const size_t size = pending_.size();
  int code = 0;
  bool first = true;
  for (size_t i = pos + 3; i < size; ++i) {
    const char c = pending_[i];
    if (c >= '0' && c <= '9') {
      if (first && code < 1000) code = code * 10 + (c - '0');
    } else if (c == ';') {
      first = false;
    } else if (c >= 0x40 && c <= 0x7E) {
      if (c == 'M' || c == 'm') PushMouse(out, code, c == 'M');
      return i + 1 - pos;
    } else if (c < 0x20 || c > 0x7E) {
      return i - pos;  // not a sequence after all: drop what came so far
    }
  }
  return idle ? size - pos : 0;
}

size_t TerminalKeyDecoder::DecodeUtf8(size_t pos, bool idle, std::vector<KeyPress>* out) const {
  // A sequence the read cut short waits for the rest, unless input is idle.
  const size_t needed = cp437::Utf8SequenceLength(static_cast<uint8_t>(pending_[pos]));
  const size_t have = pending_.size() - pos;
  if (needed > have) {
    bool continues = true;
    for (size_t k = 1; k < have; ++k)
      continues = continues && (static_cast<uint8_t>(pending_[pos + k]) & 0xC0) == 0x80;
    if (continues) return idle ? have : 0;
  }
  // A malformed byte is dropped alone: the bytes after it are decoded again.
  size_t length = 0;
  const int32_t value = cp437::DecodeUtf8(pending_, pos, &length);
  if (value < 0) return length;
  const int byte = cp437::UnicodeToCp437(static_cast<char32_t>(value));
  if (byte >= 0) PushKey(out, BiosKeyOfCharacter(static_cast<uint8_t>(byte)));
  return length;
}

}  // namespace display
