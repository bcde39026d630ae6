// Test support: the fields of the screen state dumps that DUMPSTAT and
// KEYSTATE write (dos/tools/screen_state.h) and the host's --dump-state
// writes (ALSTATE1).
#ifndef ANSILOADER_TESTS_DOS_SCREEN_STATE_FIELDS_H
#define ANSILOADER_TESTS_DOS_SCREEN_STATE_FIELDS_H

#include <cstddef>

namespace dos_test {

// ALSTATE1, and the first part of ALSTATE2.
inline constexpr size_t kPageAt = 8;
inline constexpr size_t kPageSize = 4000;
inline constexpr size_t kDacAt = kPageAt + kPageSize;
inline constexpr size_t kDacSize = 768;
inline constexpr size_t kRegister9At = kDacAt + kDacSize;
inline constexpr size_t kCursorShapeAt = kRegister9At + 1;
inline constexpr size_t kCursorPositionAt = kCursorShapeAt + 2;
inline constexpr size_t kModeAt = kCursorPositionAt + 2;
inline constexpr size_t kColumnsAt = kModeAt + 1;
inline constexpr size_t kState1Size = kColumnsAt + 1;

// ALSTATE2 only.
inline constexpr size_t kModeControlAt = kState1Size;                // attribute register 10h
inline constexpr size_t kPelPanningAt = kModeControlAt + 1;          // attribute register 13h
inline constexpr size_t kPaletteRegistersAt = kPelPanningAt + 1;     // attribute 00h-0Fh
inline constexpr size_t kClockingModeAt = kPaletteRegistersAt + 16;  // sequencer 01h
inline constexpr size_t kMiscOutputAt = kClockingModeAt + 1;
inline constexpr size_t kBiosModeSelectAt = kMiscOutputAt + 1;  // 0040:0065
inline constexpr size_t kFontAt = kBiosModeSelectAt + 1;        // plane 2, 256 glyphs x 16 lines
inline constexpr size_t kFontSize = 4096;
inline constexpr size_t kState2Size = kFontAt + kFontSize;

// ALSTATE3 only.
inline constexpr size_t kStartAddressAt = kState2Size;           // CRTC 0Ch (high), 0Dh (low)
inline constexpr size_t kPresetRowScanAt = kStartAddressAt + 2;  // CRTC 08h
inline constexpr size_t kOffsetAt = kPresetRowScanAt + 1;        // CRTC 13h
inline constexpr size_t kWindowAt = kOffsetAt + 1;               // B800:0000-7FFF
inline constexpr size_t kWindowSize = 32768;
inline constexpr size_t kState3Size = kWindowAt + kWindowSize;

static_assert(kState1Size == 4783 && kState2Size == 8900 && kState3Size == 41672);

}  // namespace dos_test

#endif
