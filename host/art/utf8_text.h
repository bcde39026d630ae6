// Text and ANSI art saved as UTF-8, as modern editors save it: its
// characters mapped to code page 437 where it has them (block elements,
// box drawing, shades), one byte of the result for each byte of the file so
// that offsets stay the file's.
#ifndef ANSILOADER_HOST_ART_UTF8_TEXT_H
#define ANSILOADER_HOST_ART_UTF8_TEXT_H

#include <cstdint>
#include <span>
#include <vector>

namespace art {

// What each byte of decoded text is to a reader: a byte as it was (ASCII:
// text, controls, escape sequences), a character to print and never a
// control (its code page 437 byte), or nothing (the rest of a multi-byte
// character, a byte order mark).
inline constexpr uint8_t kByte = 0;
inline constexpr uint8_t kGlyph = 1;
inline constexpr uint8_t kSkip = 2;

struct DecodedText {
  std::vector<uint8_t> data;   // code page 437
  std::vector<uint8_t> kinds;  // kByte, kGlyph or kSkip for each byte of data
  size_t missing = 0;          // characters code page 437 lacks, shown as '?'
  size_t malformed = 0;        // bytes that are no UTF-8, shown as '?'
};

// Whether the bytes are valid UTF-8 with at least one multi-byte character.
bool IsMultiByteUtf8(std::span<const uint8_t> bytes);

DecodedText DecodeUtf8(std::span<const uint8_t> bytes);

}  // namespace art

#endif
