#include "host/render/vga_renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "host/render/vga_font.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
  std::array<Rgb, 16> rgb{};  // attribute colours 0-15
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
    s.rgb[i] = ExpandDac(pc.dac.Entry(pc.attribute_palette[i] & 0x3F));
  s.border = ExpandDac(pc.dac.Entry(pc.overscan_colour));
  return s;
}

// The inputs one scan line was last drawn from; its cells are those at
// `offset` in the text memory of the last frame.
struct LineKey {
  size_t offset = 0;
  int cursor_column = -1;
  int glyph_line = 0;
  bool blink_shows = true;
  bool valid = false;
};

// The 160 bytes of a text row at `offset`, gathered into `wrapped` when the
// row runs past the end of text memory.
const uint8_t* RowCells(const uint8_t* text, size_t offset, uint8_t* wrapped) {
  if (offset + kRowBytes <= kTextBytes) return text + offset;
  for (size_t i = 0; i < kRowBytes; ++i) wrapped[i] = text[(offset + i) & kTextMask];
  return wrapped;
}

bool RowHasBlink(const uint8_t* cells) {
  uint8_t any = 0;
  for (size_t i = 1; i < kRowBytes; i += 2) any |= cells[i];
  return (any & kBlinkBit) != 0;
}

// A cell line as 27 bytes (nine RGB dots) handled in four 64-bit words; the
// five bytes past the cell are overwritten by the next one.
constexpr size_t kCellWords = 4;
constexpr size_t kCellStore = kCellWords * 8;
using CellBytes = std::array<uint64_t, kCellWords>;

// For every pattern of nine dots: 0xFF in the bytes of the dots that are set.
struct DotMasks {
  std::array<CellBytes, 512> masks{};
  DotMasks() {
    for (unsigned pattern = 0; pattern < 512; ++pattern) {
      uint8_t bytes[kCellStore] = {};
      for (int dot = 0; dot < 9; ++dot)
        if (pattern & (0x100u >> dot)) bytes[dot * 3] = bytes[dot * 3 + 1] = bytes[dot * 3 + 2] = 0xFF;
      std::memcpy(masks[pattern].data(), bytes, kCellStore);
    }
  }
};

const DotMasks& Masks() {
  static const DotMasks masks;
  return masks;
}

// A colour repeated over the nine dots of a cell.
CellBytes RepeatColour(Rgb c) {
  uint8_t bytes[kCellStore] = {};
  for (int dot = 0; dot < 9; ++dot) {
    bytes[dot * 3] = c.red;
    bytes[dot * 3 + 1] = c.green;
    bytes[dot * 3 + 2] = c.blue;
  }
  CellBytes words;
  std::memcpy(words.data(), bytes, kCellStore);
  return words;
}

// Draws one scan line of 80 cells into `out`, which has room for
// kCellStore - 27 bytes past the line.
void DrawLine(uint8_t* out, const uint8_t* cells, int glyph_line, int cursor_column,
              const FrameSetup& s, const std::array<CellBytes, 16>& colours) {
  const auto& dots_of = Dots().dots;
  const auto& masks = Masks().masks;
  for (int column = 0; column < kColumns; ++column, out += 27) {
    const uint8_t ch = cells[column * 2];
    const uint8_t attribute = cells[column * 2 + 1];
    unsigned dots = dots_of[ch][glyph_line];
    unsigned background = attribute >> 4;
    if (s.blink_enabled) {
      background &= 7;
      if ((attribute & kBlinkBit) && !s.blink_shows) dots = 0;
    }
    if (column == cursor_column) dots = 0x1FF;
    const CellBytes& bg = colours[background];
    const CellBytes& fg = colours[attribute & 0x0F];
    const CellBytes& mask = masks[dots];
#ifdef __SSE2__
    for (size_t half = 0; half < kCellWords; half += 2) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&bg[half]));
      const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&fg[half]));
      const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&mask[half]));
      const __m128i pixels = _mm_xor_si128(b, _mm_and_si128(_mm_xor_si128(f, b), m));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + half * 8), pixels);
    }
#else
    for (size_t w = 0; w < kCellWords; ++w) {
      const uint64_t word = bg[w] ^ ((fg[w] ^ bg[w]) & mask[w]);
      std::memcpy(out + w * 8, &word, 8);
    }
#endif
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
  std::array<uint8_t, kLineBytes + kCellStore - 27> scratch{};
  std::array<CellBytes, 16> colours{};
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

  const bool colours_changed = !st.have_frame || s.rgb != st.setup.rgb ||
                               s.blink_enabled != st.setup.blink_enabled;
  bool changed = !st.have_frame || s.border != st.setup.border;
  if (colours_changed)
    for (int i = 0; i < 16; ++i) st.colours[i] = RepeatColour(s.rgb[i]);
  uint8_t wrapped[kRowBytes];
  uint8_t wrapped_before[kRowBytes];
  for (int y = 0; y < kHeight; ++y) {
    const int row = y / s.char_height;
    const int glyph_line = y % s.char_height;
    const size_t offset = (start + static_cast<size_t>(row) * kRowBytes) & kTextMask;
    const uint8_t* cells = RowCells(text, offset, wrapped);
    int cursor_column = -1;
    if (s.cursor_on && glyph_line >= s.cursor_first && glyph_line <= s.cursor_last) {
      const unsigned row_word = (s.start_word + static_cast<unsigned>(row) * kColumns) & kWordMask;
      const unsigned distance = (s.cursor_word - row_word) & kWordMask;
      if (distance < kColumns) cursor_column = static_cast<int>(distance);
    }

    LineKey& key = st.lines[y];
    const bool same =
        key.valid && !colours_changed && key.glyph_line == glyph_line &&
        key.cursor_column == cursor_column &&
        std::memcmp(RowCells(st.text.data(), key.offset, wrapped_before), cells, kRowBytes) == 0 &&
        (key.blink_shows == s.blink_shows || !s.blink_enabled || !RowHasBlink(cells));
    key.offset = offset;
    if (same) continue;
    key.glyph_line = glyph_line;
    key.cursor_column = cursor_column;
    key.blink_shows = s.blink_shows;
    key.valid = true;

    DrawLine(st.scratch.data(), cells, glyph_line, cursor_column, s, st.colours);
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
