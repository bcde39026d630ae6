// One reader per art format. Each takes the file's data (its SAUCE trailer
// already taken off) and fills a canvas, or fails with "offset N: what is
// wrong". Readers set what their format says; ReadArt (art_file.h) adds what
// the SAUCE record says.
#ifndef ANSILOADER_HOST_ART_READERS_H
#define ANSILOADER_HOST_ART_READERS_H

#include <cstdint>
#include <span>
#include <string>

#include "host/art/canvas.h"
#include "host/sauce/record.h"

namespace art {

struct Source {
  std::span<const uint8_t> data;         // the file up to its SAUCE trailer
  const sauce::Record* sauce = nullptr;  // the file's record, when it has one
  int width = 0;                         // --width; 0: the record's or the format's
  // Text decoded from UTF-8 (utf8_text.h): one kind per byte of data, which
  // then holds code page 437; empty for bytes that are code page 437.
  std::span<const uint8_t> kinds;
};

bool ReadAnsi(const Source& source, Canvas* canvas, std::string* error);
bool ReadBin(const Source& source, Canvas* canvas, std::string* error);
bool ReadXBin(const Source& source, Canvas* canvas, std::string* error);
bool ReadAdf(const Source& source, Canvas* canvas, std::string* error);
bool ReadIdf(const Source& source, Canvas* canvas, std::string* error);
bool ReadPcb(const Source& source, Canvas* canvas, std::string* error);
bool ReadTnd(const Source& source, Canvas* canvas, std::string* error);
bool ReadText(const Source& source, Canvas* canvas, std::string* error);

// Shared by the readers.

// "offset N: what" (the form of every reader's error).
std::string AtOffset(size_t offset, const std::string& what);

// The width --width gives, else the one the SAUCE record gives for character
// files (TInfo1) and BinaryText (file type × 2), else fallback. A record's
// width past kMaxWidth is a warning on the canvas, and fallback is used.
int SauceWidth(const Source& source, int fallback, Canvas* canvas);

// Little-endian 16-bit word at data[at].
inline uint16_t Word(std::span<const uint8_t> data, size_t at) {
  return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

}  // namespace art

#endif
