// One art reader on any bytes: kArtFormat (its --format name) chooses it;
// "any" lets detection choose, from the bytes and a name whose extension
// the first byte picks (the second picks --width and --encoding). A
// picture it accepts is whole and within the limits; a file it refuses
// gets a message naming the file and an offset inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/art/art_file.h"
#include "host/art/format.h"

// Each target's own (art_format.cpp).
extern const char kArtFormat[];

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string kFormat = kArtFormat;
  art::ReadOptions options;
  std::string name = "fuzz." + kFormat;
  if (kFormat == "any") {
    if (size < 2) return 0;
    static const char* const kNames[] = {"fuzz.ans", "fuzz.bin", "fuzz.adf", "fuzz.xb",
                                         "fuzz.idf", "fuzz.pcb", "fuzz.tnd", "fuzz.txt",
                                         "fuzz.nfo", "FUZZ.ICE", "fuzz.exe", "fuzz"};
    name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
    if (data[1] & 1) options.width = 1 + (data[1] >> 1) * 32;
    if (data[1] & 2)
      options.encoding = (data[1] & 4) ? art::Encoding::kUtf8 : art::Encoding::kCp437;
    data += 2;
    size -= 2;
  } else {
    options.format = art::FormatFromName(kFormat);
  }
  art::Canvas canvas;
  std::string error;
  if (!art::ReadArt({data, size}, name, options, &canvas, &error)) {
    const std::string prefix = name + ": offset ";
    if (error.compare(0, prefix.size(), prefix) != 0) std::abort();
    const unsigned long long offset = std::strtoull(error.c_str() + prefix.size(), nullptr, 10);
    if (offset > size) std::abort();
    return 0;
  }
  if ((options.format && canvas.format != *options.format) || canvas.width <= 0 ||
      canvas.height <= 0 || canvas.width > art::kMaxWidth)
    std::abort();
  const size_t cells = static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height);
  if (canvas.cells.size() != cells || cells > art::kMaxCells) std::abort();
  if (canvas.letter_spacing != 8 && canvas.letter_spacing != 9) std::abort();
  if (canvas.palette)
    for (const art::Rgb& c : *canvas.palette)
      if (c.r > 63 || c.g > 63 || c.b > 63) std::abort();
  // Each warning is one line.
  for (const std::string& warning : canvas.warnings)
    if (warning.empty() || warning.find('\n') != std::string::npos) std::abort();
  return 0;
}
