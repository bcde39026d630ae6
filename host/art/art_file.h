// Reading an art file: its SAUCE trailer taken off, the format detected (or
// given), the format's reader, and what the SAUCE record says applied.
//
//   art::Canvas canvas;
//   std::string error;
//   if (!art::ReadArtFile(path, std::nullopt, &canvas, &error)) fail(error);
//
// The error names the file, the byte offset and what is wrong.
#ifndef ANSILOADER_HOST_ART_ART_FILE_H
#define ANSILOADER_HOST_ART_ART_FILE_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "host/art/canvas.h"
#include "host/art/format.h"

namespace art {

// Files above this are refused.
inline constexpr size_t kMaxFileSize = size_t{16} << 20;

// How the characters of text and ANSI files are stored: code page 437 bytes,
// or UTF-8 mapped to code page 437.
enum class Encoding { kCp437, kUtf8 };

// What the user says about the file; anything unset is found from the file.
struct ReadOptions {
  std::optional<Format> format;  // --format
  // --width: the columns of BinaryText and the wrap column of ANSI, PCBoard,
  // plain text and TundraDraw (1 to kMaxWidth), over the SAUCE record's.
  std::optional<int> width;
  // --encoding of text and ANSI; unset: UTF-8 when the file has no SAUCE
  // record, is not an .nfo and is valid UTF-8 with multi-byte characters.
  std::optional<Encoding> encoding;
};

// Reads a regular file of at most kMaxFileSize bytes.
bool ReadArtFile(const std::string& path, const ReadOptions& options, Canvas* canvas,
                 std::string* error);
inline bool ReadArtFile(const std::string& path, std::optional<Format> format, Canvas* canvas,
                        std::string* error) {
  ReadOptions options;
  options.format = format;
  return ReadArtFile(path, options, canvas, error);
}

// The same for bytes in memory; name is the file's name (its extension
// counts for detection, and it begins the error message).
bool ReadArt(std::span<const uint8_t> bytes, const std::string& name, const ReadOptions& options,
             Canvas* canvas, std::string* error);
inline bool ReadArt(std::span<const uint8_t> bytes, const std::string& name,
                    std::optional<Format> format, Canvas* canvas, std::string* error) {
  ReadOptions options;
  options.format = format;
  return ReadArt(bytes, name, options, canvas, error);
}

}  // namespace art

#endif
