// Test support: DOSBox's ALSTATE3 screen state against the emulated PC's,
// field by field (tests/dos/screen_state_fields.h has the fields).
#ifndef ANSILOADER_TESTS_DOS_STATE_COMPARE_H
#define ANSILOADER_TESTS_DOS_STATE_COMPARE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/dos/screen_state_fields.h"

namespace dos_test {

inline std::string Hex(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// "" when a and b agree in [at, at + count), else where they differ.
inline std::string Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                              size_t at, size_t count) {
  if (a.size() < at + count || b.size() < at + count) return "a state is cut short";
  for (size_t i = at; i < at + count; ++i)
    if (a[i] != b[i])
      return "byte " + std::to_string(i - at) + ": " + Hex(a[i]) + ", expected " + Hex(b[i]);
  return "";
}

// Every field but two: the font is compared with the other machine's
// while the art's own is loaded, else (art without a font, and at the end)
// with the machine's own at its start, since the two BIOS fonts differ in a
// few glyphs; the hidden cursor's position only at the end, since until
// then it stays where each machine's prompt left it.
inline void ExpectSameState(const std::vector<uint8_t>& dosbox,
                            const std::vector<uint8_t>& emulated,
                            const std::vector<uint8_t>& dosbox_start,
                            const std::vector<uint8_t>& emulated_start, bool art_font, bool at_end,
                            const std::string& moment) {
  ASSERT_EQ(dosbox.size(), kState3Size) << moment << ": DOSBox's state";
  ASSERT_EQ(emulated.size(), kState3Size) << moment << ": the emulated state";
  EXPECT_EQ(Difference(dosbox, emulated, kPageAt, kPageSize), "") << moment << ": page 0";
  EXPECT_EQ(Difference(dosbox, emulated, kDacAt, kDacSize), "") << moment << ": DAC";
  EXPECT_EQ(Difference(dosbox, emulated, kRegister9At, 1), "") << moment << ": register 9";
  EXPECT_EQ(Difference(dosbox, emulated, kCursorShapeAt, 2), "") << moment << ": cursor shape";
  if (at_end) {
    EXPECT_EQ(Difference(dosbox, emulated, kCursorPositionAt, 2), "")
        << moment << ": cursor position";
  }
  EXPECT_EQ(Difference(dosbox, emulated, kModeAt, 2), "") << moment << ": mode and columns";
  EXPECT_EQ(Difference(dosbox, emulated, kModeControlAt, kFontAt - kModeControlAt), "")
      << moment << ": attribute, sequencer and misc output registers, BIOS blink bit";
  if (art_font && !at_end) {
    EXPECT_EQ(Difference(dosbox, emulated, kFontAt, kFontSize), "") << moment << ": font";
  } else {
    EXPECT_EQ(Difference(dosbox, dosbox_start, kFontAt, kFontSize), "")
        << moment << ": DOSBox's font against its own";
    EXPECT_EQ(Difference(emulated, emulated_start, kFontAt, kFontSize), "")
        << moment << ": the emulated font against its own";
  }
  EXPECT_EQ(Difference(dosbox, emulated, kStartAddressAt, kWindowAt - kStartAddressAt), "")
      << moment << ": start address, preset row scan and offset";
  EXPECT_EQ(Difference(dosbox, emulated, kWindowAt, kWindowSize), "")
      << moment << ": the text window";
}

}  // namespace dos_test

#endif
