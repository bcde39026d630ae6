#include "host/art/format.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace art {

namespace {

struct Named {
  Format format;
  const char* name;
};
constexpr Named kNames[] = {{Format::kAnsi, "ans"}, {Format::kBin, "bin"}, {Format::kXBin, "xb"},
                            {Format::kAdf, "adf"},  {Format::kIdf, "idf"}, {Format::kPcb, "pcb"},
                            {Format::kTnd, "tnd"},  {Format::kText, "txt"}};

bool StartsWith(std::span<const uint8_t> data, const char* magic, size_t size) {
  return data.size() >= size && std::memcmp(data.data(), magic, size) == 0;
}

std::optional<Format> FromContent(std::span<const uint8_t> data) {
  if (StartsWith(data, "XBIN\x1A", 5)) return Format::kXBin;
  if (StartsWith(data,
                 "\x04"
                 "1.4",
                 4) ||
      StartsWith(data,
                 "\x04"
                 "1.3",
                 4))
    return Format::kIdf;
  if (StartsWith(data, "\x18TUNDRA24", 9)) return Format::kTnd;
  return std::nullopt;
}

std::optional<Format> FromSauce(const sauce::Record& record) {
  switch (record.data_type) {
    case 1:  // Character
      switch (record.file_type) {
        case 0: return Format::kText;  // ASCII
        case 1:                        // ANSi
        case 2: return Format::kAnsi;  // ANSiMation
        case 4: return Format::kPcb;   // PCBoard
        case 6:                        // HTML
        case 7: return Format::kText;  // source code
        case 8: return Format::kTnd;   // TundraDraw
        default: return std::nullopt;  // RIPscrip, Avatar
      }
    case 5: return Format::kBin;   // BinaryText
    case 6: return Format::kXBin;  // XBin
    default: return std::nullopt;
  }
}

std::optional<Format> FromExtension(const std::string& file_name) {
  const size_t slash = file_name.find_last_of('/');
  const std::string base = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
  const size_t dot = base.find_last_of('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string extension = base.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // .asc, .nfo and .diz are text that often carries ANSI colours; the ANSI
  // reader shows plain text the same.
  for (const char* ansi : {"ans", "asc", "nfo", "diz"})
    if (extension == ansi) return Format::kAnsi;
  if (extension == "xb" || extension == "xbin") return Format::kXBin;
  return FormatFromName(extension);
}

}  // namespace

const char* FormatName(Format format) {
  for (const Named& n : kNames)
    if (n.format == format) return n.name;
  return "?";
}

std::optional<Format> FormatFromName(const std::string& name) {
  for (const Named& n : kNames)
    if (name == n.name) return n.format;
  return std::nullopt;
}

std::vector<std::string> FormatNames() {
  std::vector<std::string> names;
  for (const Named& n : kNames) names.push_back(n.name);
  return names;
}

Format DetectFormat(std::span<const uint8_t> data, const sauce::Record* record,
                    const std::string& file_name) {
  if (const auto format = FromContent(data)) return *format;
  if (record != nullptr)
    if (const auto format = FromSauce(*record)) return *format;
  if (const auto format = FromExtension(file_name)) return *format;
  return Format::kAnsi;
}

}  // namespace art
