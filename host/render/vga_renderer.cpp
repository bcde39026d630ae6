#include "host/render/vga_renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace render {
namespace {

using emu::ScreenSetup;
using emu::TextCell;
using emu::VgaScanOut;

constexpr int kGlyphLines = 32;  // character generator lines per glyph
constexpr uint8_t kBlinkBit = 0x80;
constexpr uint8_t kFontSelectBit = 0x08;  // attribute bit 3: font A or B

// A cell line as up to 27 bytes (nine RGB dots) handled in four 64-bit
// words; the bytes past the cell are overwritten by the next one.
constexpr size_t kCellWords = 4;
constexpr size_t kCellStore = kCellWords * 8;
constexpr int kMaxCellBytes = 27;
static_assert(kMaxCellBytes <= static_cast<int>(kCellStore));
using CellBytes = std::array<uint64_t, kCellWords>;

// For every pattern of nine dots (bit 8 the leftmost): 0xFF in the bytes of
// the dots that are set.
struct DotMasks {
  std::array<CellBytes, 512> masks{};
  DotMasks() {
    for (unsigned pattern = 0; pattern < 512; ++pattern) {
      uint8_t bytes[kCellStore] = {};
      for (int dot = 0; dot < 9; ++dot)
        if (pattern & (0x100u >> dot))
          bytes[dot * 3] = bytes[dot * 3 + 1] = bytes[dot * 3 + 2] = 0xFF;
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

// The dots of every glyph line of one font block, as the scan-out gives
// them, moved so that bit 8 is the leftmost dot whatever the cell width.
using GlyphTable = std::array<std::array<uint16_t, kGlyphLines>, 256>;

void LoadGlyphs(const emu::Vga& vga, const ScreenSetup& s, uint8_t attribute, GlyphTable* table) {
  const int shift = 9 - s.cell_width;
  for (int ch = 0; ch < 256; ++ch)
    for (int line = 0; line < kGlyphLines; ++line)
      (*table)[ch][line] = static_cast<uint16_t>(
          VgaScanOut::GlyphDots(vga, s, {static_cast<uint8_t>(ch), attribute}, line) << shift);
}

// What decides the glyph tables: a new font, other blocks or other cells.
struct FontKey {
  uint64_t font_writes = 0;
  int font_a = -1;
  int font_b = -1;
  int cell_width = 0;
  bool line_graphics = false;
  bool operator==(const FontKey&) const = default;
};

// The inputs one scan line was last drawn from.
struct LineKey {
  int row = 0;  // text row of the last frame
  int cursor_column = -1;
  int glyph_line = 0;
  bool blink_shows = true;
  bool valid = false;
};

bool RowHasBlink(const TextCell* cells, int count) {
  uint8_t any = 0;
  for (int i = 0; i < count; ++i) any |= cells[i].attribute;
  return (any & kBlinkBit) != 0;
}

// Draws `count` cells of one glyph line into `out`, which has room for
// kCellStore bytes past the last cell's start.
void DrawLine(uint8_t* out, const TextCell* cells, int count, int glyph_line, int cursor_column,
              const ScreenSetup& s, const GlyphTable& font_a, const GlyphTable& font_b,
              const std::array<CellBytes, 16>& colours) {
  const auto& masks = Masks().masks;
  const size_t step = static_cast<size_t>(s.cell_width) * 3;
  for (int column = 0; column < count; ++column, out += step) {
    const uint8_t ch = cells[column].character;
    const uint8_t attribute = cells[column].attribute;
    unsigned dots = ((attribute & kFontSelectBit) ? font_a : font_b)[ch][glyph_line];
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
  ScreenSetup setup;
  bool have_frame = false;
  bool changed = true;
  bool moved = false;
  FontKey font_key;
  GlyphTable font_a{};
  GlyphTable font_b{};
  // The cells of every text row on screen, this frame's and the last one's
  // (columns + 1 per row).
  std::vector<TextCell> rows, last_rows;
  int last_row_count = 0;
  std::vector<uint8_t> row_same;  // row r has the cells row r had last frame
  std::vector<LineKey> lines;
  std::vector<uint8_t> scratch;
  std::array<CellBytes, 16> colours{};
  DirtyLines changed_lines;
};

VgaRenderer::VgaRenderer() : state_(std::make_unique<State>()) {}

VgaRenderer::~VgaRenderer() = default;

bool VgaRenderer::Changed() const { return state_->changed; }

bool VgaRenderer::Moved() const { return state_->moved; }

const DirtyLines& VgaRenderer::ChangedLines() const { return state_->changed_lines; }

Rgb VgaRenderer::BorderColour() const { return state_->setup.border; }

const Image& VgaRenderer::Render(const emu::EmulatedPc& pc, uint64_t frame) {
  State& st = *state_;
  const emu::Vga& vga = pc.vga();
  const ScreenSetup s = VgaScanOut::Setup(vga, frame);
  const int row_cells = s.columns + 1;
  bool changed = !st.have_frame || s.border != st.setup.border;
  st.moved = st.have_frame &&
             (s.start_address != st.setup.start_address ||
              s.preset_row_scan != st.setup.preset_row_scan || s.pan_dots != st.setup.pan_dots);

  // Another frame size or cell layout: every line is drawn again.
  const bool geometry_changed = !st.have_frame || s.width != st.setup.width ||
                                s.height != st.setup.height || s.columns != st.setup.columns ||
                                s.cell_width != st.setup.cell_width ||
                                s.pan_dots != st.setup.pan_dots;
  if (geometry_changed) {
    st.image.width = s.width;
    st.image.height = s.height;
    st.image.rgb.assign(static_cast<size_t>(s.width) * s.height * 3, 0);
    st.lines.assign(static_cast<size_t>(s.height), LineKey{});
    st.last_rows.clear();
    st.last_row_count = 0;
    st.scratch.assign(static_cast<size_t>(row_cells) * s.cell_width * 3 + kCellStore, 0);
    changed = true;
  }
  st.changed_lines.Reset(s.height, geometry_changed);

  const FontKey font_key{vga.memory.FontWrites(), s.font_a, s.font_b, s.cell_width,
                         s.line_graphics};
  const bool font_changed = !(font_key == st.font_key);
  if (font_changed) {
    LoadGlyphs(vga, s, kFontSelectBit, &st.font_a);
    LoadGlyphs(vga, s, 0, &st.font_b);
    st.font_key = font_key;
  }
  const bool colours_changed =
      !st.have_frame || s.colours != st.setup.colours || s.blink_enabled != st.setup.blink_enabled;
  if (colours_changed)
    for (int i = 0; i < 16; ++i) st.colours[i] = RepeatColour(s.colours[i]);
  const bool redraw_all = geometry_changed || font_changed || colours_changed;

  st.rows.resize(static_cast<size_t>(s.rows) * row_cells);
  st.row_same.assign(static_cast<size_t>(s.rows), 0);
  const size_t row_bytes = sizeof(TextCell) * static_cast<size_t>(row_cells);
  for (int row = 0; row < s.rows; ++row) {
    const size_t at = static_cast<size_t>(row) * row_cells;
    VgaScanOut::RowCells(vga, s, row, &st.rows[at]);
    st.row_same[row] =
        row < st.last_row_count && std::memcmp(&st.rows[at], &st.last_rows[at], row_bytes) == 0;
  }

  // Nothing the picture is made of changed: the last frame stands.
  if (!redraw_all && s.rows == st.last_row_count && s == st.setup &&
      std::all_of(st.row_same.begin(), st.row_same.end(), [](uint8_t same) { return same != 0; })) {
    st.changed = changed;
    st.rows.swap(st.last_rows);
    return st.image;
  }

  const int drawn_cells = s.pan_dots > 0 ? row_cells : s.columns;
  const size_t line_bytes = static_cast<size_t>(s.width) * 3;
  const size_t pan_bytes = static_cast<size_t>(s.pan_dots) * 3;
  // The rows and glyph lines of VgaScanOut::Line, counted here line by
  // line as the card's row scan counter does: from the preset row scan, a
  // new row after the last glyph line, round from 31 to 0.
  emu::ScanLine line;
  line.row = 0;
  line.glyph_line = s.preset_row_scan;
  for (int y = 0; y < s.height; ++y) {
    if (y > 0) {
      if (line.glyph_line == s.char_height - 1) {
        line.glyph_line = 0;
        ++line.row;
      } else {
        line.glyph_line = (line.glyph_line + 1) & 31;
      }
    }
    line.cursor_column =
        s.cursor_shows && line.glyph_line >= s.cursor_first && line.glyph_line <= s.cursor_last
            ? s.CursorColumn(line.row, line.glyph_line)
            : -1;
    const TextCell* cells = &st.rows[static_cast<size_t>(line.row) * row_cells];
    LineKey& key = st.lines[y];
    const bool same =
        key.valid && !redraw_all && key.glyph_line == line.glyph_line &&
        key.cursor_column == line.cursor_column &&
        (key.row == line.row ? st.row_same[line.row] != 0
                             : std::memcmp(&st.last_rows[static_cast<size_t>(key.row) * row_cells],
                                           cells, row_bytes) == 0) &&
        (key.blink_shows == s.blink_shows || !s.blink_enabled || !RowHasBlink(cells, row_cells));
    key.row = line.row;
    if (same) continue;
    key.glyph_line = line.glyph_line;
    key.cursor_column = line.cursor_column;
    key.blink_shows = s.blink_shows;
    key.valid = true;

    DrawLine(st.scratch.data(), cells, drawn_cells, line.glyph_line, line.cursor_column, s,
             st.font_a, st.font_b, st.colours);
    uint8_t* target = st.image.rgb.data() + static_cast<size_t>(y) * line_bytes;
    const uint8_t* source = st.scratch.data() + pan_bytes;
    if (std::memcmp(target, source, line_bytes) != 0) {
      std::memcpy(target, source, line_bytes);
      st.changed_lines.Mark(y);
      changed = true;
    }
  }

  st.changed = changed;
  st.setup = s;
  st.have_frame = true;
  st.rows.swap(st.last_rows);
  st.last_row_count = s.rows;
  return st.image;
}

}  // namespace render
