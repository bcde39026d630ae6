// ANSI art: text with the escape sequences of DOS's ANSI.SYS, which the art
// was drawn for, plus the later additions artists' tools and terminals
// write (PabloDraw's and xterm's colours beyond 16, iCE colours on and off).
// Choices where renderers disagree are in docs/art-formats.md.
#include <algorithm>
#include <optional>

#include "host/art/readers.h"
#include "host/art/screen_writer.h"
#include "host/art/utf8_text.h"

namespace art {

namespace {

constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr int kMaxParameters = 16;  // more are read and dropped
constexpr int kMaxValue = 9999;     // larger values count as this
constexpr int kDefaultWidth = 80;

// SGR colour numbers are red-green-yellow order; VGA's are blue-green-red.
constexpr uint8_t kAnsiToVga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Sequence {
  uint8_t prefix = 0;  // '?', '=', '<' or '>' right after ESC [, else 0
  int count = 0;
  int values[kMaxParameters] = {};  // -1: left out
  bool odd = false;                 // intermediate bytes or a misplaced prefix
  uint8_t final = 0;                // '!' for SkyPix's graphics

  int Get(int i, int fallback) const { return i < count && values[i] >= 0 ? values[i] : fallback; }
};

struct Pen {
  int foreground = 7;  // VGA colour 0-7
  int background = 0;
  bool bold = false, blink = false, reverse = false;
  uint32_t foreground_rgb = kNoColour, background_rgb = kNoColour;
};

class Interpreter {
 public:
  explicit Interpreter(int width) : screen_(width) {}

  bool Run(const Source& source, std::string* error);
  ScreenWriter& screen() { return screen_; }
  // The last ESC[?33h (on) or ESC[?33l (off), when the file has one.
  std::optional<bool> ice_colours() const { return ice_colours_; }

 private:
  // Reads ESC [ ... from data[at] (the '['); returns the offset after it, or
  // data.size() when the data ends inside the sequence. *aborted: a byte that
  // cannot be part of a sequence ended it; it is returned to be read again.
  size_t Parse(std::span<const uint8_t> data, size_t at, Sequence* sequence, bool* aborted) const;
  bool Apply(const Sequence& sequence);
  void SelectGraphicRendition(const Sequence& sequence);
  void UpdatePen();

  ScreenWriter screen_;
  Pen pen_;
  int saved_x_ = 0;
  int64_t saved_y_ = 0;
  std::optional<bool> ice_colours_;
  int graphics_ = 0;  // SkyPix sequences, which draw pixels, not characters
};

// The end of the control string (DCS ESC P, OSC ESC ], SOS ESC X, PM ESC ^,
// APC ESC _) that starts at data[at], the ESC: after its ST (ESC \) or BEL;
// 0 when it has none.
size_t EndOfControlString(std::span<const uint8_t> data, size_t at) {
  for (size_t i = at + 2; i < data.size(); ++i) {
    if (data[i] == 0x07) return i + 1;
    if (data[i] == kEscape && i + 1 < data.size() && data[i + 1] == '\\') return i + 2;
  }
  return 0;
}

// xterm's 256 colours: the 16 of the VGA, a 6 x 6 x 6 cube, 24 greys.
uint32_t XtermColour(int n) {
  if (n < 16) {
    const Rgb& c = StandardPalette()[kAnsiToVga[n & 7] | (n & 8)];
    auto eight = [](uint8_t v) { return static_cast<uint32_t>(v << 2 | v >> 4); };
    return eight(c.r) << 16 | eight(c.g) << 8 | eight(c.b);
  }
  if (n < 232) {
    static const uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
    const int i = n - 16;
    return kLevels[i / 36] << 16 | kLevels[i / 6 % 6] << 8 | kLevels[i % 6];
  }
  const uint32_t grey = static_cast<uint32_t>(8 + 10 * (n - 232));
  return grey << 16 | grey << 8 | grey;
}

size_t Interpreter::Parse(std::span<const uint8_t> data, size_t at, Sequence* s,
                          bool* aborted) const {
  *aborted = false;
  size_t i = at + 1;
  if (i < data.size() && data[i] >= 0x3C && data[i] <= 0x3F) s->prefix = data[i++];
  int value = -1;
  bool started = false;
  for (; i < data.size(); ++i) {
    const uint8_t b = data[i];
    if (b >= '0' && b <= '9') {
      value = std::min((value < 0 ? 0 : value) * 10 + (b - '0'), kMaxValue);
      started = true;
    } else if (b == ';' || b == ':') {
      if (s->count < kMaxParameters) s->values[s->count++] = value;
      value = -1;
      started = true;
    } else if (b >= 0x3C && b <= 0x3F) {
      s->odd = true;
    } else if (b == '!' && started && !s->odd) {
      // SkyPix (Amiga BBS graphics) ends its sequences with '!' after the
      // parameters, where ECMA-48 would read an intermediate byte.
      if (s->count < kMaxParameters) s->values[s->count++] = value;
      s->final = b;
      return i + 1;
    } else if (b >= 0x20 && b <= 0x2F) {
      s->odd = true;
    } else if (b >= 0x40 && b <= 0x7E) {
      if (started && s->count < kMaxParameters) s->values[s->count++] = value;
      s->final = b;
      return i + 1;
    } else {
      *aborted = true;
      return i;
    }
  }
  return data.size();
}

void Interpreter::UpdatePen() {
  const int fg = pen_.reverse ? pen_.background : pen_.foreground;
  const int bg = pen_.reverse ? pen_.foreground : pen_.background;
  screen_.attribute =
      static_cast<uint8_t>((pen_.blink ? 0x80 : 0) | bg << 4 | (pen_.bold ? 8 : 0) | fg);
  screen_.ink.foreground = pen_.reverse ? pen_.background_rgb : pen_.foreground_rgb;
  screen_.ink.background = pen_.reverse ? pen_.foreground_rgb : pen_.background_rgb;
}

void Interpreter::SelectGraphicRendition(const Sequence& s) {
  const int count = std::max(s.count, 1);
  for (int i = 0; i < count; ++i) {
    const int code = s.Get(i, 0);
    if (code == 38 || code == 48) {
      // xterm's 256-colour (5;N) and RGB (2;R;G;B) colours, read whole so
      // that their numbers are not read as SGR numbers of their own.
      const int form = s.Get(i + 1, 0);
      uint32_t rgb = kNoColour;
      if (form == 5 && i + 2 < s.count) {
        rgb = XtermColour(std::min(s.Get(i + 2, 0), 255));
      } else if (form == 2 && i + 4 < s.count) {
        rgb = static_cast<uint32_t>(std::min(s.Get(i + 2, 0), 255) << 16 |
                                    std::min(s.Get(i + 3, 0), 255) << 8 |
                                    std::min(s.Get(i + 4, 0), 255));
      }
      if (rgb != kNoColour) (code == 38 ? pen_.foreground_rgb : pen_.background_rgb) = rgb;
      i += form == 5 ? 2 : form == 2 ? 4 : 0;
    } else if (code == 0) {
      pen_ = Pen{};
    } else if (code == 1) {
      pen_.bold = true;
    } else if (code == 5) {
      pen_.blink = true;
    } else if (code == 7) {
      pen_.reverse = true;
    } else if (code == 22) {
      pen_.bold = false;
    } else if (code == 25) {
      pen_.blink = false;
    } else if (code == 27) {
      pen_.reverse = false;
    } else if (code >= 30 && code <= 37) {
      pen_.foreground = kAnsiToVga[code - 30];
      pen_.foreground_rgb = kNoColour;
    } else if (code == 39) {
      pen_.foreground = 7;
      pen_.foreground_rgb = kNoColour;
    } else if (code >= 40 && code <= 47) {
      pen_.background = kAnsiToVga[code - 40];
      pen_.background_rgb = kNoColour;
    } else if (code == 49) {
      pen_.background = 0;
      pen_.background_rgb = kNoColour;
    }
  }
  UpdatePen();
}

bool Interpreter::Apply(const Sequence& s) {
  if (s.odd) return true;
  const int64_t x = screen_.x(), y = screen_.y();
  auto count = [&s](int i) { return std::max(s.Get(i, 1), 1); };
  if (s.prefix != 0) {
    if (s.final != 'h' && s.final != 'l') return true;
    for (int i = 0; i < s.count; ++i) {
      const int mode = s.Get(i, 0);
      if (mode == 7 && (s.prefix == '?' || s.prefix == '=')) screen_.wrap = s.final == 'h';
      if (mode == 33 && s.prefix == '?') ice_colours_ = s.final == 'h';
    }
    return true;
  }
  switch (s.final) {
    case '!': ++graphics_; break;  // SkyPix: pixels, which a text screen cannot show
    case 'A': screen_.MoveTo(x, y - count(0)); break;
    case 'B': screen_.MoveTo(x, y + count(0)); break;
    case 'C': screen_.MoveTo(x + count(0), y); break;
    case 'D': screen_.MoveTo(x - count(0), y); break;
    case 'H':
    case 'f': screen_.MoveTo(count(1) - 1, count(0) - 1); break;
    case 's':
      saved_x_ = screen_.x();
      saved_y_ = screen_.y();
      break;
    case 'u': screen_.MoveTo(saved_x_, saved_y_); break;
    case 'm': SelectGraphicRendition(s); break;
    case 't': {  // PabloDraw: ESC[0;R;G;Bt background, ESC[1;R;G;Bt foreground
      const int which = s.Get(0, -1);
      if (which != 0 && which != 1) break;
      const uint32_t rgb =
          static_cast<uint32_t>(std::min(s.Get(1, 0), 255) << 16 | std::min(s.Get(2, 0), 255) << 8 |
                                std::min(s.Get(3, 0), 255));
      (which == 1 ? pen_.foreground_rgb : pen_.background_rgb) = rgb;
      UpdatePen();
      break;
    }
    case 'J': {
      const int mode = s.Get(0, 0);
      if (mode == 2) {
        screen_.Restart();
      } else if (mode == 0) {
        if (!screen_.EraseRow(y, static_cast<int>(x), screen_.width() - 1)) return false;
        for (int64_t row = y + 1; row < screen_.height(); ++row)
          if (!screen_.EraseRow(row, 0, screen_.width() - 1)) return false;
      } else if (mode == 1) {
        for (int64_t row = 0; row < y; ++row)
          if (!screen_.EraseRow(row, 0, screen_.width() - 1)) return false;
        if (!screen_.EraseRow(y, 0, static_cast<int>(x))) return false;
      }
      break;
    }
    case 'K': {
      const int mode = s.Get(0, 0);
      if (mode == 0) return screen_.EraseRow(y, static_cast<int>(x), screen_.width() - 1);
      if (mode == 1) return screen_.EraseRow(y, 0, static_cast<int>(x));
      if (mode == 2) return screen_.EraseRow(y, 0, screen_.width() - 1);
      break;
    }
    default: break;  // not an ANSI.SYS sequence: skipped
  }
  return true;
}

bool Interpreter::Run(const Source& source, std::string* error) {
  const std::span<const uint8_t> data = source.data;
  size_t i = 0;
  while (i < data.size()) {
    const size_t at = i;
    const uint8_t b = data[i++];
    const uint8_t kind = source.kinds.empty() ? kByte : source.kinds[at];
    bool ok = true;
    if (kind == kSkip) {
      continue;
    } else if (kind == kGlyph) {
      ok = screen_.Print(b);
    } else if (b == kEndOfFile) {
      break;
    } else if (b == kEscape) {
      if (i >= data.size()) break;
      if (data[i] == 'P' || data[i] == ']' || data[i] == 'X' || data[i] == '^' || data[i] == '_') {
        // A terminal's control string (sixel pictures, palette changes,
        // titles): nothing to show. Without its end only the ESC is dropped.
        if (const size_t end = EndOfControlString(data, at)) i = end;
        continue;
      }
      if (data[i] != '[') continue;  // a lone ESC is dropped
      Sequence sequence;
      bool aborted = false;
      i = Parse(data, i, &sequence, &aborted);
      if (aborted) continue;
      if (sequence.final == 0) break;  // the data ends inside the sequence
      ok = Apply(sequence);
    } else {
      ok = screen_.Write(b);
    }
    if (!ok) {
      *error = AtOffset(at, screen_.error());
      return false;
    }
  }
  if (screen_.empty()) {
    *error =
        AtOffset(i, graphics_ > 0 ? "no cells at all: the file draws no character, only " +
                                        std::to_string(graphics_) +
                                        " SkyPix graphics sequences, which draw pixels"
                                  : std::string("no cells at all: the file draws no character"));
    return false;
  }
  return true;
}

}  // namespace

bool ReadAnsi(const Source& source, Canvas* canvas, std::string* error) {
  Interpreter interpreter(SauceWidth(source, kDefaultWidth, canvas));
  if (!interpreter.Run(source, error)) return false;
  canvas->format = Format::kAnsi;
  if (const std::optional<bool> ice = interpreter.ice_colours()) canvas->ice_colours = *ice;
  NoteScreens(interpreter.screen(), "ESC[2J", canvas);
  std::vector<Ink> inks;
  interpreter.screen().MoveCellsTo(canvas, &inks);
  ResolveTrueColours(inks, canvas);
  return true;
}

}  // namespace art
