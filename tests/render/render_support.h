// Test support for the renderer: copies of the VGA state at chosen retraces
// of the real show, and an independent per-pixel picture of such a state.
#ifndef ANSILOADER_TESTS_RENDER_RENDER_SUPPORT_H
#define ANSILOADER_TESTS_RENDER_RENDER_SUPPORT_H

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/render/vga_renderer.h"
#include "machine/emulated/emulated_pc.h"

namespace render_test {

// Everything of the VGA card that reaches the screen.
struct VgaSnapshot {
  uint64_t frame = 0;
  uint64_t time_ns = 0;
  std::array<uint8_t, emu::EmulatedPc::kTextMemorySize> text{};
  std::array<emu::DacEntry, 256> dac{};
  std::array<uint8_t, emu::VgaCrtc::kRegisterCount> crtc{};
  std::array<uint8_t, 16> attribute_palette{};
  uint8_t overscan = 0;
  uint8_t pel_panning = 0x08;  // attribute controller 13h
  bool blink_enabled = true;

  int CharHeight() const { return (crtc[emu::VgaCrtc::kMaximumScanLine] & 0x1F) + 1; }
};

VgaSnapshot TakeSnapshot(const emu::EmulatedPc& pc, uint64_t frame, uint64_t time_ns);
// Whether the two hold the same VGA state, whatever their frames and times.
bool SameState(const VgaSnapshot& a, const VgaSnapshot& b);
// Puts the snapshot's state into a machine.
void LoadSnapshot(const VgaSnapshot& snapshot, emu::EmulatedPc* pc);

// The 256 glyphs of 16 bytes, read from the console font file itself.
const std::vector<uint8_t>& ConsoleFont();

// The 720x400 frame a VGA shows for `s` at refresh `frame`, dot by dot.
render::Image ReferenceFrame(const VgaSnapshot& s, uint64_t frame);

// Runs the whole show with the key at `key_at_ns`. Standard output is
// /dev/null, a character device, so that the closing line end moves the
// cursor as on the console; or, with console false, a file.
struct ShowHooks {
  std::function<void(const emu::EmulatedPc&, const emu::RetraceEvent&)> on_retrace;
  std::function<void(const emu::EmulatedPc&)> on_end;
};
int RunShow(uint64_t key_at_ns, const ShowHooks& hooks, bool console = true);

inline constexpr uint64_t kKeyAtNs = 2'000'000'000;

// The moments of the show the golden tests look at (one run, kept).
struct ShowMoments {
  std::optional<VgaSnapshot> squeezed_lit;   // height 2, palette fully lit
  std::optional<VgaSnapshot> mid_stretch;    // height 9: 44 rows, the last partial
  std::optional<VgaSnapshot> full_picture;   // waiting for the key, cursor hidden
  std::optional<VgaSnapshot> wave;           // 40 frames into the row wave
  std::optional<VgaSnapshot> credit_fading;  // half-way through the closing fade-in
  std::optional<VgaSnapshot> final_state;    // at program end, cursor 0x0506
  int exit_code = -1;
};
const ShowMoments& Moments();

// Where two images of the same size first differ, for messages.
std::string FirstDifference(const render::Image& a, const render::Image& b);

}  // namespace render_test

#endif
