/*
 * Turns a file into bytes and options that make ansilove draw what the file means. ForAnsilove
 * goes by the SAUCE record's data type first, then by the format: BinaryText records and PCBoard
 * codes are patched in place, ANSI streams go through Writer, other files are copied. Writer::Body
 * walks the stream once and follows cursor, pen, wrap and 24-bit colours as it writes, because an
 * erase or a restated colour depends on what came before. The stream's iCE setting is known only
 * once Body is done, so the record's flag or -i comes last.
 */
#include "bench/art/ansilove_dialect.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

namespace conformance {

namespace {

constexpr char kEscape = '\x1b';
// The SAUCE record fills the last 128 bytes; the offsets used below count from its start: 94 data
// type, 95 file type, 96 and 97 TInfo1 with the low byte first, 105 flags.
constexpr size_t kRecord = 128;

// xterm's 256 colours as 0xRRGGBB: the VGA's 16 (SGR order), a 6 x 6 x 6
// cube, 24 greys.
uint32_t Xterm(int n) {
  static const uint32_t kSixteen[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                        0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                        0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
  // Numbers lets values up to 9999 through, so the clamp keeps the table lookups in bounds: 300 is
  // read as 255.
  n = std::clamp(n, 0, 255);
  if (n < 16) return kSixteen[n];
  if (n < 232) {
    static const uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
    // For n = 208, i is 192: red level 5, green level 32 % 6 = 2, blue level 0, which gives 255,
    // 135, 0 or FF8700h.
    const int i = n - 16;
    return kLevels[i / 36] << 16 | kLevels[i / 6 % 6] << 8 | kLevels[i % 6];
  }
  const uint32_t grey = static_cast<uint32_t>(8 + 10 * (n - 232));
  return grey << 16 | grey << 8 | grey;
}

std::string PabloDraw(int which, uint32_t rgb) {
  return std::string(1, kEscape) + "[" + std::to_string(which) + ";" +
         std::to_string(rgb >> 16 & 0xFF) + ";" + std::to_string(rgb >> 8 & 0xFF) + ";" +
         std::to_string(rgb & 0xFF) + "t";
}

// Splits at each character that is not a digit, colons included. An empty field counts as 0, so
// "5;;7" gives 5, 0, 7 and ";" gives 0, 0, while an empty string gives no values, which lets
// Graphics tell ESC[m from ESC[0m.
std::vector<int> Numbers(const std::string& parameters) {
  std::vector<int> values;
  int value = -1;
  for (const char c : parameters) {
    if (c >= '0' && c <= '9') {
      // Capped at each digit, so a long run of digits cannot overflow the int.
      value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 9999);
    } else {
      values.push_back(value < 0 ? 0 : value);
      value = -1;
    }
  }
  if (value >= 0 || !parameters.empty()) values.push_back(value < 0 ? 0 : value);
  return values;
}

class Writer {
 public:
  Writer(Rewritten* out, int width) : out_(out), width_(width) {}

  void Body(const std::string& in);
  std::optional<bool> ice() const { return ice_; }

 private:
  void Graphics(const std::string& sequence, const std::string& parameters);
  // Follows the cursor through a sequence, as ANSI.SYS moves it.
  void Move(char final, const std::vector<int>& values);
  // Moves on one cell. With wrap, column 79 of 80 goes straight to column 0 of the next row;
  // without it, the cursor stays there. lowest_ follows the rows printed to, which tells ED 0 how
  // far down to blank.
  void Print() {
    if (x_ + 1 < width_)
      ++x_;
    else if (wrap_)
      x_ = 0, ++y_;
    lowest_ = std::max(lowest_, y_);
  }
  // Blanks `count` cells from the cursor, or from column 1 of row `row`,
  // with the pen, and puts the cursor back.
  void Blank(int from_row, bool from_column_1, long count) {
    out_->bytes += std::string(1, kEscape) + "[s";
    if (from_row >= 0)
      out_->bytes += std::string(1, kEscape) + "[" + std::to_string(from_row + 1) + ";1H";
    else if (from_column_1)
      out_->bytes += std::string(1, kEscape) + "[255D";
    // The count is negative when the cursor stands well below the last printed row: at column 0 of
    // row 5 with lowest_ 3 and width 80, ED 0 asks for 80 - 160 cells. Unclamped, the cast to
    // size_t would make it huge.
    out_->bytes += std::string(static_cast<size_t>(std::max(count, 0L)), ' ');
    out_->bytes += std::string(1, kEscape) + "[u";
  }
  void Count(const char* what) { ++out_->cases[what]; }

  Rewritten* out_;
  int width_;
  int x_ = 0;
  long y_ = 0, lowest_ = 0;
  int saved_x_ = 0;
  long saved_y_ = 0;
  bool wrap_ = true;
  struct Pen {
    int foreground = 7, background = 0;
    bool bold = false, blink = false, reverse = false;
  } pen_;
  std::optional<uint32_t> foreground_, background_;  // 24-bit colours standing
  std::optional<bool> ice_;
};

void Writer::Move(char final, const std::vector<int>& values) {
  // A missing parameter and a 0 both mean the fallback, so ESC[0C moves one column and ESC[H goes
  // to row 0, column 0.
  auto get = [&](size_t i, int fallback) {
    return i < values.size() && values[i] > 0 ? values[i] : fallback;
  };
  switch (final) {
    case 'A': y_ = std::max(0L, y_ - get(0, 1)); break;
    case 'B': y_ += get(0, 1); break;
    case 'C': x_ = std::min(width_ - 1, x_ + get(0, 1)); break;
    case 'D': x_ = std::max(0, x_ - get(0, 1)); break;
    case 'H':
    case 'f':
      y_ = get(0, 1) - 1;
      x_ = std::min(width_ - 1, get(1, 1) - 1);
      break;
    case 's': saved_x_ = x_, saved_y_ = y_; break;
    case 'u': x_ = saved_x_, y_ = saved_y_; break;
    case 'J':
      if (!values.empty() && values[0] == 2) x_ = 0, y_ = 0, lowest_ = 0;
      break;
    default: break;
  }
}

void Writer::Graphics(const std::string& sequence, const std::string& parameters) {
  std::vector<int> values = Numbers(parameters);
  const bool empty = values.empty();
  if (empty) values.push_back(0);  // ESC[m is ESC[0m
  // ansilove keeps the colours at ESC[m, ignores 22, 25, 39 and 49, and
  // reads a 1 while bold, or a second 5, as their opposite: such sequences
  // are restated as the whole pen, from 0.
  const bool restate = empty;
  if (empty) Count("ESC[m");
  bool xterm = false, odd = false, blink_seen = false;
  for (size_t i = 0; i < values.size(); ++i) {
    const int v = values[i];
    if (v == 38 || v == 48) {
      const int form = i + 1 < values.size() ? values[i + 1] : 0;
      std::optional<uint32_t> rgb;
      if (form == 5 && i + 2 < values.size()) rgb = Xterm(values[i + 2]);
      if (form == 2 && i + 4 < values.size())
        rgb =
            static_cast<uint32_t>(std::min(values[i + 2], 255) << 16 |
                                  std::min(values[i + 3], 255) << 8 | std::min(values[i + 4], 255));
      // Too few values leave rgb empty and the earlier colour standing; the sequence is still
      // restated without them.
      if (rgb) (v == 38 ? foreground_ : background_) = rgb;
      xterm = true;
      // Skips the operands, which would otherwise be read as attributes: in 38;5;1 the 5 would
      // turn on blink and the 1 bold.
      i += form == 5 ? 2 : form == 2 ? 4 : 0;
      continue;
    }
    // Tested before the pen changes below, since a 1 is odd only if bold was on before it.
    odd = odd || v == 22 || v == 25 || v == 39 || v == 49 || (v == 1 && pen_.bold) ||
          (v == 5 && blink_seen);
    blink_seen = blink_seen || v == 5;
    if (v == 0) pen_ = Pen{}, foreground_.reset(), background_.reset();
    if (v == 1) pen_.bold = true;
    if (v == 22) pen_.bold = false;
    if (v == 5) pen_.blink = true;
    if (v == 25) pen_.blink = false;
    if (v == 7) pen_.reverse = true;
    if (v == 27) pen_.reverse = false;
    if (v >= 30 && v <= 37) pen_.foreground = v - 30;
    if (v == 39) pen_.foreground = 7;
    if (v >= 40 && v <= 47) pen_.background = v - 40;
    if (v == 49) pen_.background = 0;
    // Later values win: 38;5;208;31 ends as plain red with no 24-bit foreground. 38 and 48 have
    // already left the loop body above.
    if (v >= 30 && v <= 39) foreground_.reset();
    if (v >= 40 && v <= 49) background_.reset();
  }
  if (xterm) Count("xterm colours");
  if (odd) Count("SGR 1, 5, 22, 25, 39, 49");
  // With bold on and foreground 3, ESC[22m becomes ESC[0;33;40m: the 0 clears everything, then the
  // pen's state is set again.
  if (restate || xterm || odd) {
    std::string pen = std::string(1, kEscape) + "[0";
    if (pen_.bold) pen += ";1";
    if (pen_.blink) pen += ";5";
    if (pen_.reverse) pen += ";7";
    pen += ";" + std::to_string(30 + pen_.foreground) + ";" + std::to_string(40 + pen_.background);
    out_->bytes += pen + "m";
  } else {
    out_->bytes += sequence;
  }
  // ansilove drops a 24-bit colour at any SGR; ANSI keeps it until a
  // colour of its own replaces it.
  if (foreground_) out_->bytes += PabloDraw(1, *foreground_);
  if (background_) out_->bytes += PabloDraw(0, *background_);
}

// Each pass takes one sequence or one byte. A sequence that is not complete falls through to the
// byte path below, where its ESC is copied and the rest follows as characters.
void Writer::Body(const std::string& in) {
  std::string& out = out_->bytes;
  size_t i = 0;
  while (i < in.size()) {
    const char b = in[i];
    if (b == kEscape && i + 1 < in.size() &&
        std::string("P]X^_").find(in[i + 1]) != std::string::npos) {
      size_t end = 0;
      for (size_t j = i + 2; j < in.size() && end == 0; ++j) {
        if (in[j] == '\x07') end = j + 1;
        if (in[j] == kEscape && j + 1 < in.size() && in[j + 1] == '\\') end = j + 2;
      }
      // A string with no BEL or ST before the end is not dropped, or everything after its start
      // would be lost.
      if (end > 0) {
        Count("control strings");
        i = end;
        continue;
      }
    }
    if (b == kEscape && i + 1 < in.size() && in[i + 1] == '[') {
      size_t j = i + 2;
      const char prefix = j < in.size() && in[j] >= '<' && in[j] <= '?' ? in[j++] : 0;
      const size_t parameters_at = j;
      while (j < in.size() && ((in[j] >= '0' && in[j] <= '9') || in[j] == ';' || in[j] == ':')) ++j;
      const std::string parameters = in.substr(parameters_at, j - parameters_at);
      // SkyPix: numbers, some negative, then '!'.
      size_t sky = j;
      while (sky < in.size() &&
             ((in[sky] >= '0' && in[sky] <= '9') || in[sky] == ';' || in[sky] == '-'))
        ++sky;
      // Has to come before the scan for bytes 20h to 2Fh, which would take the '!' too and make
      // the next letter the end of the sequence.
      if (sky < in.size() && in[sky] == '!' && prefix == 0 && sky > parameters_at) {
        Count("SkyPix");
        i = sky + 1;
        continue;
      }
      size_t k = j;
      while (k < in.size() && in[k] >= 0x20 && in[k] <= 0x2F) ++k;
      if (k < in.size() && in[k] >= 0x40 && in[k] <= 0x7E) {
        const char final = in[k];
        if (prefix == 0 && k == j && final == 'm') {
          Graphics(in.substr(i, k + 1 - i), parameters);
          i = k + 1;
          continue;
        }
        const std::vector<int> values = Numbers(parameters);
        // PabloDraw's own colours are remembered as well as copied, so that Graphics can write
        // them again after the next SGR.
        if (prefix == 0 && k == j && final == 't' && values.size() == 4 && values[0] <= 1) {
          const uint32_t rgb =
              static_cast<uint32_t>(std::min(values[1], 255) << 16 | std::min(values[2], 255) << 8 |
                                    std::min(values[3], 255));
          (values[0] == 1 ? foreground_ : background_) = rgb;
        }
        if (prefix == '?' && (final == 'h' || final == 'l') &&
            std::count(values.begin(), values.end(), 33) > 0)
          ice_ = final == 'h';
        if ((prefix == '?' || prefix == '=') && (final == 'h' || final == 'l') &&
            std::count(values.begin(), values.end(), 7) > 0)
          wrap_ = final == 'h';
        const int mode = values.empty() ? 0 : values[0];
        if (prefix == 0 && k == j && (final == 'K' || (final == 'J' && mode != 2)) && mode <= 2) {
          // ansilove ignores EL and ED 0 and 1: blank the cells as spaces.
          Count(final == 'K' ? "ESC[K" : "ESC[J");
          // In 80 columns with x_ = 10, EL 0 blanks 70 cells, EL 1 blanks 11 from column 1 and EL
          // 2 the whole 80. With y_ = 2 and lowest_ = 4, ED 0 blanks 70 + 160 cells and ED 1
          // blanks 160 + 11 from the top.
          if (final == 'K')
            Blank(-1, mode != 0, mode == 0 ? width_ - x_ : mode == 1 ? x_ + 1 : width_);
          else if (mode == 0)
            Blank(-1, false, width_ - x_ + width_ * (lowest_ - y_));
          else
            Blank(0, true, width_ * y_ + x_ + 1);
          lowest_ = std::max(lowest_, y_);
          i = k + 1;
          continue;
        }
        if (prefix == 0 && k == j) Move(final, values);
        if ((prefix == 0 && std::string("ABCDHfJKmsuhlpt").find(final) == std::string::npos) ||
            k != j) {
          // Not ANSI.SYS's, which skips it; ansilove takes the next
          // character into it.
          Count("other sequences");
          i = k + 1;
          continue;
        }
        out += in.substr(i, k + 1 - i);
        i = k + 1;
        continue;
      }
    }
    if (b == '\r' && !(i + 1 < in.size() && in[i + 1] == '\n')) {
      Count("lone CR");
      out += std::string(1, kEscape) + "[255D";
      x_ = 0;
    } else if (b == '\b') {
      Count("BS");
      out += std::string(1, kEscape) + "[D";
      x_ = std::max(0, x_ - 1);
    } else {
      out += b;
      if (b == '\r') {
        x_ = 0;
      } else if (b == '\n') {
        x_ = 0, ++y_;
      } else if (b == '\t') {
        for (int n = 0; n == 0 || x_ % 8 != 0; ++n) Print();
      } else if (b != kEscape) {
        if (!wrap_ && x_ == width_ - 1) {
          // Without wrap the cursor stays in the last column; ansilove
          // ignores ESC[?7l and wraps.
          Count("ESC[?7l");
          out.insert(out.size() - 1, std::string(1, kEscape) + "[s");
          out += std::string(1, kEscape) + "[u";
        }
        Print();
      }
    }
    ++i;
  }
}

}  // namespace

Rewritten ForAnsilove(const std::string& file, const std::string& ansilove_format, bool ice_name) {
  const bool ansi = ansilove_format == "ans";
  Rewritten out;
  const bool has_record =
      file.size() >= kRecord && file.compare(file.size() - kRecord, 7, "SAUCE00") == 0;
  const size_t record_at = has_record ? file.size() - kRecord : file.size();
  // Only valid with a record: without one, the offset lies past the end of the file.
  const auto data_type = [&] { return static_cast<uint8_t>(file[record_at + 94]); };
  if (has_record && data_type() == 5) {
    std::string copy = file;
    const unsigned width = 2u * static_cast<uint8_t>(file[record_at + 95]);
    const unsigned tinfo1 = static_cast<uint8_t>(file[record_at + 96]) |
                            static_cast<uint8_t>(file[record_at + 97]) << 8;
    // FileType 80 means 160 columns, stored as A0h 00h. A FileType of 0 gives no width and leaves
    // TInfo1 alone.
    if (width != 0 && width != tinfo1) {
      ++out.cases["BinaryText width"];
      copy[record_at + 96] = static_cast<char>(width & 0xFF);
      copy[record_at + 97] = static_cast<char>(width >> 8);
    }
    if (file[record_at + 105] & 1) {
      ++out.cases["BinaryText non-blink flag"];
      out.options.push_back("-i");
    }
    out.bytes = copy;
    return out;
  }
  if (ansilove_format == "pcb") {
    out.bytes = file;
    // find gives npos, the largest size_t, when there is no 1Ah, and the minimum then picks
    // record_at.
    const size_t end = std::min(file.find('\x1a'), record_at);
    for (size_t i = 0; i + 3 < end; ++i) {
      const char high = out.bytes[i + 2];
      if (out.bytes[i] != '@' || (out.bytes[i + 1] != 'X' && out.bytes[i + 1] != 'x') ||
          !std::isxdigit(static_cast<unsigned char>(high)) ||
          !std::isxdigit(static_cast<unsigned char>(out.bytes[i + 3])))
        continue;
      const int value = std::isdigit(static_cast<unsigned char>(high))
                            ? high - '0'
                            : std::toupper(high) - 'A' + 10;
      if (value < 8) continue;
      ++out.cases["PCBoard blink"];
      // Drops the top bit of the background digit: @XA7 has 10 there and becomes @X27.
      out.bytes[i + 2] = "01234567"[value - 8];
    }
    return out;
  }
  if (!ansi) {
    out.bytes = file;
    return out;
  }
  // The stream ends at the first 1Ah (or the record): rewrite up to there.
  const size_t end = std::min(file.find('\x1a'), record_at);
  const unsigned tinfo1 = has_record ? static_cast<uint8_t>(file[record_at + 96]) |
                                           static_cast<uint8_t>(file[record_at + 97]) << 8
                                     : 0;
  Writer writer(&out, has_record && data_type() == 1 && tinfo1 > 0 ? static_cast<int>(tinfo1) : 80);
  writer.Body(file.substr(0, end));
  std::string tail = file.substr(std::min(end, file.size()));
  const std::optional<bool> ice = writer.ice();
  const bool character_record = has_record && data_type() == 1;
  if (ice && character_record) {
    // end is at most record_at, so the tail holds the whole record and the index is in range.
    char& flags = tail[tail.size() - kRecord + 105];
    if (((flags & 1) != 0) != *ice) {
      ++out.cases["ESC[?33h and ESC[?33l"];
      flags = static_cast<char>(*ice ? flags | 1 : flags & ~1);
    }
  } else if (!has_record && (ice ? *ice : ice_name)) {
    // A stream whose last word is ESC[?33l does not get here, even if the file is named .ice.
    ++out.cases[ice ? "ESC[?33h and ESC[?33l" : ".ICE"];
    out.options.push_back("-i");
  }
  out.bytes += tail;
  return out;
}

}  // namespace conformance
