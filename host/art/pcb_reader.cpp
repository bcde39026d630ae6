// PCBoard (.PCB): text with "@X" colour codes (two hex digits, background
// then foreground, as in an attribute byte) and "@CLS@" (clear the screen).
// Other "@" text is shown as it is.
#include <cstring>

#include "host/art/readers.h"
#include "host/art/screen_writer.h"

namespace art {

namespace {

int HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool ReadPcb(const Source& source, Canvas* canvas, std::string* error) {
  const std::span<const uint8_t> data = source.data;
  ScreenWriter screen(SauceWidth(source, 80, canvas));
  size_t i = 0;
  while (i < data.size()) {
    const size_t at = i;
    const uint8_t b = data[i++];
    bool ok = true;
    if (b == 0x1A) break;
    if (b == '@' && data.size() - at >= 4 && (data[at + 1] == 'X' || data[at + 1] == 'x') &&
        HexDigit(data[at + 2]) >= 0 && HexDigit(data[at + 3]) >= 0) {
      screen.attribute = static_cast<uint8_t>(HexDigit(data[at + 2]) << 4 | HexDigit(data[at + 3]));
      i = at + 4;
    } else if (b == '@' && data.size() - at >= 5 &&
               std::memcmp(data.data() + at, "@CLS@", 5) == 0) {
      screen.Restart();
      i = at + 5;
    } else {
      ok = screen.Write(b);
    }
    if (!ok) {
      *error = AtOffset(at, screen.error());
      return false;
    }
  }
  if (screen.empty()) {
    *error = AtOffset(i, "no cells at all: the file draws no character");
    return false;
  }
  canvas->format = Format::kPcb;
  NoteScreens(screen, "@CLS@", canvas);
  std::vector<Ink> no_colours;  // PCBoard colours are attributes
  screen.MoveCellsTo(canvas, &no_colours);
  return true;
}

}  // namespace art
