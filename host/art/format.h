// Which reader a file gets: by its content, its SAUCE record, its name, or
// what the user says (--format).
#ifndef ANSILOADER_HOST_ART_FORMAT_H
#define ANSILOADER_HOST_ART_FORMAT_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/art/canvas.h"
#include "host/sauce/record.h"

namespace art {

// The --format names: ans bin xb adf idf pcb tnd txt.
const char* FormatName(Format format);
std::optional<Format> FormatFromName(const std::string& name);
std::vector<std::string> FormatNames();
// Every format a reader reads, in the order of the --format names.
std::vector<Format> Formats();
// The file name extensions (lower case, no dot) that say `format`: its
// --format name and the other names such files go by (.asc, .nfo, ...).
std::vector<std::string> Extensions(Format format);

// The bytes a file of a format begins with, for the formats that have them
// (XBin's "XBIN" 1Ah, IceDraw's 04h "1.4" or "1.3", TundraDraw's 18h
// "TUNDRA24"); Detect goes by them first.
struct Signature {
  Format format;
  std::string_view bytes;
};
std::span<const Signature> Signatures();

// "ANSI", "BinaryText", ... for messages.
const char* FormatTitle(Format format);

struct Detection {
  Format format = Format::kAnsi;
  // When the name or the SAUCE record says otherwise: one line saying what
  // was chosen and why; "" when all agree.
  std::string note;
};

// By what the bytes can be (docs/art-formats.md has the order): a format's
// signature (XBin's "XBIN" 1Ah, IceDraw's 04h "1.4" or "1.3", TundraDraw's
// 18h "TUNDRA24") wins; then the SAUCE data and file type and the file
// name's extension, the first of them whose format the bytes can be (the
// Artworx structure checked first); then ANSI when the bytes hold escape
// sequences; else the record's, the name's, or ANSI.
Detection Detect(std::span<const uint8_t> data, const sauce::Record* record,
                 const std::string& file_name);
Format DetectFormat(std::span<const uint8_t> data, const sauce::Record* record,
                    const std::string& file_name);

// The file name's extension in lower case, without the dot ("" for none).
std::string Extension(const std::string& file_name);

}  // namespace art

#endif
