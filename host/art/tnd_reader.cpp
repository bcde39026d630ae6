// TundraDraw (.TND): a 9-byte header (18h "TUNDRA24"), then a stream of
// characters in the current colours and opcodes: 01h and a position (row,
// column: 32 bits each, big-endian), 02h a character and a new foreground,
// 04h a character and a new background, 06h a character and both; colours
// are 32-bit big-endian 00RRGGBB.
#include <cstring>

#include "host/art/readers.h"
#include "host/art/screen_writer.h"

namespace art {

namespace {

constexpr size_t kHeaderSize = 9;
enum Opcode : uint8_t { kPosition = 1, kForeground = 2, kBackground = 4, kBoth = 6 };

uint32_t BigEndian(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3];
}

const char* OpcodeName(uint8_t op) {
  switch (op) {
    case kPosition: return "position";
    case kForeground: return "foreground colour";
    case kBackground: return "background colour";
    default: return "foreground and background colour";
  }
}

}  // namespace

bool ReadTnd(const Source& source, Canvas* canvas, std::string* error) {
  const std::span<const uint8_t> data = source.data;
  if (data.size() < kHeaderSize || std::memcmp(data.data(), "\x18TUNDRA24", kHeaderSize) != 0) {
    *error = AtOffset(0, "not a TundraDraw file: it does not start with 18h \"TUNDRA24\"");
    return false;
  }
  ScreenWriter screen(SauceWidth(source, 80, canvas));
  size_t i = kHeaderSize;
  while (i < data.size()) {
    const size_t at = i;
    const uint8_t op = data[i];
    const size_t size = op == kPosition                          ? 9
                        : op == kForeground || op == kBackground ? 6
                        : op == kBoth                            ? 10
                                                                 : 1;
    if (data.size() - at < size) {
      *error = AtOffset(at, std::string("truncated ") + OpcodeName(op) +
                                " opcode: " + std::to_string(size) + " bytes needed, " +
                                std::to_string(data.size() - at) + " left");
      return false;
    }
    const uint8_t* p = data.data() + at;
    i += size;
    bool ok = true;
    switch (op) {
      case kPosition: screen.MoveTo(BigEndian(p + 5), BigEndian(p + 1)); break;
      case kForeground:
        screen.ink.foreground = BigEndian(p + 2) & 0xFFFFFF;
        ok = screen.Print(p[1]);
        break;
      case kBackground:
        screen.ink.background = BigEndian(p + 2) & 0xFFFFFF;
        ok = screen.Print(p[1]);
        break;
      case kBoth:
        screen.ink.foreground = BigEndian(p + 2) & 0xFFFFFF;
        screen.ink.background = BigEndian(p + 6) & 0xFFFFFF;
        ok = screen.Print(p[1]);
        break;
      default: ok = screen.Print(op); break;
    }
    if (!ok) {
      *error = AtOffset(at, screen.error());
      return false;
    }
  }
  if (screen.height() == 0) {
    *error = AtOffset(i, "no cells at all: the file draws no character");
    return false;
  }
  canvas->format = Format::kTnd;
  // TundraDraw colours backgrounds freely: no blinking.
  canvas->ice_colours = true;
  std::vector<Ink> inks;
  screen.MoveCellsTo(canvas, &inks);
  ResolveTrueColours(inks, canvas);
  return true;
}

}  // namespace art
