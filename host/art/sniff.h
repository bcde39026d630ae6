// What a file's bytes can be, whatever its name and SAUCE record say: the
// files that are no text art at all (archives, programs, images), the
// Artworx structure, and whether the bytes read as text, as ANSI, or as the
// cells of a binary format. Detection (format.h) weighs these against the
// name and the record.
#ifndef ANSILOADER_HOST_ART_SNIFF_H
#define ANSILOADER_HOST_ART_SNIFF_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "host/sauce/record.h"

namespace art {

// "a ZIP archive", "a PNG image", "a GIF image", "a JPEG image", "a gzip
// stream", "an ELF program", "a DOS program (MZ)" when the first bytes are
// one of these; nullopt otherwise. A program whose SAUCE record names a
// text-art data type (Character, BinaryText, XBin) is taken at its word.
std::optional<std::string> NotArt(std::span<const uint8_t> data, const sauce::Record* record);

// What the bytes read as, from their first 64 KiB.
enum class Content {
  kText,    // few control bytes, no escape sequence
  kAnsi,    // few control bytes and at least one ANSI escape sequence
  kBinary,  // control bytes in one of every ten or more: cells, a font, a palette
};
Content ClassifyContent(std::span<const uint8_t> data);

// The Artworx layout: version byte 1, a palette of 6-bit values, a font and
// at least one cell.
bool HasAdfStructure(std::span<const uint8_t> data);

}  // namespace art

#endif
