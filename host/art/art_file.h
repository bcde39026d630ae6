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

// Reads a regular file of at most kMaxFileSize bytes. format: the user's
// choice (--format), else detected.
bool ReadArtFile(const std::string& path, std::optional<Format> format, Canvas* canvas,
                 std::string* error);

// The same for bytes in memory; name is the file's name (its extension
// counts for detection, and it begins the error message).
bool ReadArt(std::span<const uint8_t> bytes, const std::string& name, std::optional<Format> format,
             Canvas* canvas, std::string* error);

}  // namespace art

#endif
