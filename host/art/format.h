// Which reader a file gets: by its content, its SAUCE record, its name, or
// what the user says (--format).
#ifndef ANSILOADER_HOST_ART_FORMAT_H
#define ANSILOADER_HOST_ART_FORMAT_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/art/canvas.h"
#include "host/sauce/record.h"

namespace art {

// The --format names: ans bin xb adf idf pcb tnd txt.
const char* FormatName(Format format);
std::optional<Format> FormatFromName(const std::string& name);
std::vector<std::string> FormatNames();

// Content first (XBin's "XBIN" 1Ah, IceDraw's 04h "1.4" or "1.3",
// TundraDraw's 18h "TUNDRA24"), then the SAUCE data and file type, then the
// file name's extension; ANSI otherwise.
Format DetectFormat(std::span<const uint8_t> data, const sauce::Record* record,
                    const std::string& file_name);

}  // namespace art

#endif
