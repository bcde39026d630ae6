// Plain text: code page 437 characters in light grey on black (attribute
// 07h), lines ended by CR LF or LF, up to the first 1Ah.
#include "host/art/readers.h"
#include "host/art/screen_writer.h"
#include "host/art/utf8_text.h"

namespace art {

bool ReadText(const Source& source, Canvas* canvas, std::string* error) {
  const std::span<const uint8_t> data = source.data;
  ScreenWriter screen(SauceWidth(source, 80, canvas));
  size_t i = 0;
  for (; i < data.size(); ++i) {
    const uint8_t b = data[i];
    const uint8_t kind = source.kinds.empty() ? kByte : source.kinds[i];
    if (kind == kSkip) continue;
    if (kind == kByte && b == 0x1A) break;
    if (!(kind == kGlyph ? screen.Print(b) : screen.Write(b))) {
      *error = AtOffset(i, screen.error());
      return false;
    }
  }
  if (screen.height() == 0) {
    *error = AtOffset(i, "no cells at all: the file holds no character");
    return false;
  }
  canvas->format = Format::kText;
  std::vector<Ink> no_colours;  // plain text has none
  screen.MoveCellsTo(canvas, &no_colours);
  return true;
}

}  // namespace art
