#include "host/display/bios_keys.h"

#include <array>

namespace display {
namespace {

// Scan code of the US key that types each printable ASCII character.
constexpr std::array<uint8_t, 128> MakeScanCodes() {
  std::array<uint8_t, 128> scan{};
  const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  const uint8_t first[] = {0x02, 0x10, 0x1E, 0x2B};
  for (int r = 0; r < 4; ++r)
    for (int i = 0; rows[r][i] != '\0'; ++i) {
      scan[static_cast<uint8_t>(rows[r][i])] = static_cast<uint8_t>(first[r] + i);
      scan[static_cast<uint8_t>(shifted[r][i])] = static_cast<uint8_t>(first[r] + i);
    }
  scan[' '] = 0x39;
  return scan;
}
constexpr std::array<uint8_t, 128> kScanCodes = MakeScanCodes();

constexpr uint16_t Key(uint8_t scan, uint8_t character) {
  return static_cast<uint16_t>(scan << 8 | character);
}

// Normal, Shift, Ctrl and Alt codes, in the order of SpecialKey.
constexpr uint16_t kSpecial[][4] = {
    {0x4800, 0x4800, 0x8D00, 0x9800},  // Up
    {0x5000, 0x5000, 0x9100, 0xA000},  // Down
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
    {0x4700, 0x4700, 0x7700, 0x9700},  // Home
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
    {0x4900, 0x4900, 0x8400, 0x9900},  // Page Up
    {0x5100, 0x5100, 0x7600, 0xA100},  // Page Down
    {0x5200, 0x5200, 0x9200, 0xA200},  // Insert
    {0x5300, 0x5300, 0x9300, 0xA300},  // Delete
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900}, {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00}, {0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x4000, 0x5900, 0x6300, 0x6D00}, {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00}, {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
    {0x011B, 0x011B, 0x011B, 0x0100},  // Escape
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // Backspace
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // Tab
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // Enter
};

}  // namespace

uint16_t BiosKeyOfCharacter(uint8_t c) {
  if (c >= 0x20 && c < 0x7F) return Key(kScanCodes[c], c);
  if (c >= 0x80) return Key(0, c);
  switch (c) {
    case 0x00: return Key(0x03, 0x00);  // Ctrl+2
    case 0x08: return BiosKeyOfSpecial(SpecialKey::kBackspace, {});
    case 0x09: return BiosKeyOfSpecial(SpecialKey::kTab, {});
    case 0x0A: return BiosKeyOfSpecial(SpecialKey::kEnter, {.ctrl = true});
    case 0x0D: return BiosKeyOfSpecial(SpecialKey::kEnter, {});
    case 0x1B: return BiosKeyOfSpecial(SpecialKey::kEscape, {});
    case 0x1C: return Key(0x2B, c);  // Ctrl+backslash
    case 0x1D: return Key(0x1B, c);  // Ctrl+]
    case 0x1E: return Key(0x07, c);  // Ctrl+6
    case 0x1F: return Key(0x0C, c);  // Ctrl+-
    case 0x7F: return BiosKeyOfSpecial(SpecialKey::kBackspace, {});
    default: return Key(kScanCodes['a' + c - 1], c);  // Ctrl+letter
  }
}

uint16_t BiosKeyWithAlt(uint8_t c) {
  if (c >= '1' && c <= '9') return Key(static_cast<uint8_t>(0x78 + c - '1'), 0);
  if (c == '0') return Key(0x81, 0);
  if (c == '-' || c == '_') return Key(0x82, 0);
  if (c == '=' || c == '+') return Key(0x83, 0);
  if (c >= 0x20 && c < 0x7F) return Key(kScanCodes[c], 0);
  const uint16_t plain = BiosKeyOfCharacter(c);
  return static_cast<uint16_t>(plain & 0xFF00);
}

uint16_t BiosKeyOfSpecial(SpecialKey key, KeyModifiers m) {
  const int column = m.alt ? 3 : m.ctrl ? 2 : m.shift ? 1 : 0;
  return kSpecial[static_cast<int>(key)][column];
}

}  // namespace display
