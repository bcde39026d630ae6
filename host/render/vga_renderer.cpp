#include "host/render/vga_renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "host/render/vga_font.h"

namespace render {
namespace {

constexpr int kColumns = 80;
constexpr size_t kRowBytes = 160;
constexpr size_t kTextBytes = emu::EmulatedPc::kTextMemorySize;
constexpr size_t kTextMask = kTextBytes - 1;
constexpr uint16_t kWordMask = kTextMask >> 1;
constexpr size_t kLineBytes = VgaRenderer::kWidth * 3;
constexpr int kGlyphLines = 32;  // character generator lines per glyph; the font fills 16
constexpr uint8_t kCursorDisable = 0x20;
constexpr uint8_t kBlinkBit = 0x80;

// Nine dots of every glyph line, bit 8 the leftmost. Codes 0xC0-0xDF repeat
// the eighth dot in the ninth so that box drawing joins; the others leave it
// background.
struct CellDots {
  std::array<std::array<uint16_t, kGlyphLines>, 256> dots{};
  CellDots() {
    for (int ch = 0; ch < 256; ++ch) {
      const bool line_graphics = ch >= 0xC0 && ch <= 0xDF;
      for (int line = 0; line < 16; ++line) {
        const unsigned eight = VgaFont8x16[ch][line];
        dots[ch][line] = static_cast<uint16_t>(eight << 1 | (line_graphics ? (eight & 1) : 0));
      }
    }
  }
};

const CellDots& Dots() {
  static const CellDots dots;
  return dots;
}

// An RGB colour packed as the bytes red, green, blue, 0 in memory order.
uint32_t Pack(Rgb c) {
  const uint8_t bytes[4] = {c.red, c.green, c.blue, 0};
  uint32_t packed;
  std::memcpy(&packed, bytes, 4);
  return packed;
}

// Everything of a frame but the text memory.
struct FrameSetup {
  int char_height = 16;
  uint16_t start_word = 0;  // CRTC start address: word address of row 0
  bool cursor_on = false;   // enabled and in the shown blink phase
  int cursor_first = 0;
  int cursor_last = 0;
  uint16_t cursor_word = 0;
  bool blink_enabled = true;
  bool blink_shows = true;
  std::array<uint32_t, 16> colours{};  // attribute colour 0-15, packed
  Rgb border;
  bool operator==(const FrameSetup&) const = default;
};

FrameSetup ReadSetup(const emu::EmulatedPc& pc, uint64_t frame) {
  using Crtc = emu::VgaCrtc;
  FrameSetup s;
  s.char_height = pc.crtc.CharacterHeight();
  s.start_word = static_cast<uint16_t>(pc.crtc.StartAddress() & kWordMask);
  const uint8_t cursor_start = pc.crtc.Get(Crtc::kCursorStart);
  const uint8_t cursor_end = pc.crtc.Get(Crtc::kCursorEnd);
  s.cursor_first = cursor_start & 0x1F;
  s.cursor_last = cursor_end & 0x1F;
  // A VGA shows no cursor when its start line lies below its end line.
  s.cursor_on = !(cursor_start & kCursorDisable) && s.cursor_first <= s.cursor_last &&
                CursorBlinkShows(frame);
  const int skew = (cursor_end >> 5) & 3;  // characters of cursor delay
  s.cursor_word = static_cast<uint16_t>((pc.crtc.CursorLocation() + skew) & kWordMask);
  if (!s.cursor_on) s.cursor_first = s.cursor_last = s.cursor_word = 0;
  s.blink_enabled = pc.blink_enabled;
  s.blink_shows = CharacterBlinkShows(frame);
  for (int i = 0; i < 16; ++i)
    s.colours[i] = Pack(ExpandDac(pc.dac.Entry(pc.attribute_palette[i] & 0x3F)));
  s.border = ExpandDac(pc.dac.Entry(pc.overscan_colour));
  return s;
}

// The inputs one scan line was last drawn from.
struct LineKey {
  std::array<uint8_t, kRowBytes> cells{};
  int cursor_column = -1;
  int glyph_line = 0;
  bool blink_shows = true;
  bool valid = false;
};

bool RowHasBlink(const uint8_t* cells) {
  uint8_t any = 0;
  for (size_t i = 1; i < kRowBytes; i += 2) any |= cells[i];
  return (any & kBlinkBit) != 0;
}

// Draws one scan line of 80 cells into `out`, which has room for one byte
// more than the line (each dot is stored as four bytes).
void DrawLine(uint8_t* out, const uint8_t* cells, int glyph_line, int cursor_column,
              const FrameSetup& s) {
  const auto& dots_of = Dots().dots;
  for (int column = 0; column < kColumns; ++column) {
    const uint8_t ch = cells[column * 2];
    const uint8_t attribute = cells[column * 2 + 1];
    unsigned dots = dots_of[ch][glyph_line];
    unsigned background = attribute >> 4;
    if (s.blink_enabled) {
      background &= 7;
      if ((attribute & kBlinkBit) && !s.blink_shows) dots = 0;
    }
    if (column == cursor_column) dots = 0x1FF;
    const uint32_t bg = s.colours[background];
    const uint32_t diff = s.colours[attribute & 0x0F] ^ bg;
    for (int dot = 8; dot >= 0; --dot) {
      const uint32_t pixel = bg ^ (diff & (0u - ((dots >> dot) & 1u)));
      std::memcpy(out, &pixel, 4);
      out += 3;
    }
  }
}

}  // namespace

struct VgaRenderer::State {
  Image image;
  FrameSetup setup;
  bool have_frame = false;
  bool changed = true;
  std::array<uint8_t, kTextBytes> text{};  // text memory of the last frame
  std::array<LineKey, kHeight> lines{};
  std::array<uint8_t, kLineBytes + 1> scratch{};
};

VgaRenderer::VgaRenderer() : state_(new State) {
  state_->image.width = kWidth;
  state_->image.height = kHeight;
  state_->image.rgb.assign(static_cast<size_t>(kWidth) * kHeight * 3, 0);
}

VgaRenderer::~VgaRenderer() { delete state_; }

bool VgaRenderer::Changed() const { return state_->changed; }

Rgb VgaRenderer::BorderColour() const { return state_->setup.border; }

const Image& VgaRenderer::Render(const emu::EmulatedPc& pc, uint64_t frame) {
  State& st = *state_;
  const FrameSetup s = ReadSetup(pc, frame);
  const uint8_t* text = pc.colour_text.data();

  // The bytes the rows on screen read, from row 0's offset on, wrapping.
  const size_t rows = (kHeight + s.char_height - 1) / s.char_height;
  const size_t visible = std::min(rows * kRowBytes, kTextBytes);
  const size_t start = static_cast<size_t>(s.start_word) * 2;
  const size_t first_part = std::min(visible, kTextBytes - start);
  const auto same_text = [&] {
    return std::memcmp(text + start, st.text.data() + start, first_part) == 0 &&
           std::memcmp(text, st.text.data(), visible - first_part) == 0;
  };
  if (st.have_frame && s == st.setup && same_text()) {
    st.changed = false;
    return st.image;
  }

  const bool colours_changed = !st.have_frame || s.colours != st.setup.colours ||
                               s.blink_enabled != st.setup.blink_enabled;
  bool changed = !st.have_frame || s.border != st.setup.border;
  uint8_t wrapped[kRowBytes];
  for (int y = 0; y < kHeight; ++y) {
    const int row = y / s.char_height;
    const int glyph_line = y % s.char_height;
    const size_t offset = (start + static_cast<size_t>(row) * kRowBytes) & kTextMask;
    const uint8_t* cells = text + offset;
    if (offset + kRowBytes > kTextBytes) {
      for (size_t i = 0; i < kRowBytes; ++i) wrapped[i] = text[(offset + i) & kTextMask];
      cells = wrapped;
    }
    int cursor_column = -1;
    if (s.cursor_on && glyph_line >= s.cursor_first && glyph_line <= s.cursor_last) {
      const unsigned row_word = (s.start_word + static_cast<unsigned>(row) * kColumns) & kWordMask;
      const unsigned distance = (s.cursor_word - row_word) & kWordMask;
      if (distance < kColumns) cursor_column = static_cast<int>(distance);
    }

    LineKey& key = st.lines[y];
    if (key.valid && !colours_changed && key.glyph_line == glyph_line &&
        key.cursor_column == cursor_column &&
        std::memcmp(key.cells.data(), cells, kRowBytes) == 0 &&
        (key.blink_shows == s.blink_shows || !s.blink_enabled || !RowHasBlink(cells)))
      continue;
    std::memcpy(key.cells.data(), cells, kRowBytes);
    key.glyph_line = glyph_line;
    key.cursor_column = cursor_column;
    key.blink_shows = s.blink_shows;
    key.valid = true;

    DrawLine(st.scratch.data(), cells, glyph_line, cursor_column, s);
    uint8_t* target = st.image.rgb.data() + static_cast<size_t>(y) * kLineBytes;
    if (std::memcmp(target, st.scratch.data(), kLineBytes) != 0) {
      std::memcpy(target, st.scratch.data(), kLineBytes);
      changed = true;
    }
  }

  st.changed = changed;
  st.setup = s;
  st.have_frame = true;
  std::memcpy(st.text.data() + start, text + start, first_part);
  std::memcpy(st.text.data(), text, visible - first_part);
  return st.image;
}

}  // namespace render
