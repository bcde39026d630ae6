// One art reader on any bytes: ART_FORMAT (its --format name) chooses it.
// A picture it accepts is whole and within the limits; a file it refuses
// gets a message naming the file and an offset inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/art/art_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const art::Format format = *art::FormatFromName(ART_FORMAT);
  const std::string name = "fuzz." ART_FORMAT;
  art::Canvas canvas;
  std::string error;
  if (!art::ReadArt({data, size}, name, format, &canvas, &error)) {
    const std::string prefix = name + ": offset ";
    if (error.compare(0, prefix.size(), prefix) != 0) std::abort();
    const unsigned long long offset = std::strtoull(error.c_str() + prefix.size(), nullptr, 10);
    if (offset > size) std::abort();
    return 0;
  }
  if (canvas.format != format || canvas.width <= 0 || canvas.height <= 0) std::abort();
  const size_t cells = static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height);
  if (canvas.cells.size() != cells || cells > art::kMaxCells) std::abort();
  if (canvas.letter_spacing != 8 && canvas.letter_spacing != 9) std::abort();
  if (canvas.palette)
    for (const art::Rgb& c : *canvas.palette)
      if (c.r > 63 || c.g > 63 || c.b > 63) std::abort();
  return 0;
}
