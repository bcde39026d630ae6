#include "host/art/format.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "host/art/sniff.h"
#include "host/sauce/fields.h"

namespace art {

namespace {

struct Named {
  Format format;
  const char* name;
};
constexpr Named kNames[] = {{Format::kAnsi, "ans"}, {Format::kBin, "bin"}, {Format::kXBin, "xb"},
                            {Format::kAdf, "adf"},  {Format::kIdf, "idf"}, {Format::kPcb, "pcb"},
                            {Format::kTnd, "tnd"},  {Format::kText, "txt"}};
// Names beyond the --format names. .asc, .nfo and .diz are text that often
// carries ANSI colours; the ANSI reader shows plain text the same. .ice is
// ANSI drawn for iCE colours.
constexpr Named kOtherExtensions[] = {{Format::kAnsi, "asc"},
                                      {Format::kAnsi, "nfo"},
                                      {Format::kAnsi, "diz"},
                                      {Format::kAnsi, "ice"},
                                      {Format::kXBin, "xbin"}};

bool StartsWith(std::span<const uint8_t> data, const char* magic, size_t size) {
  return data.size() >= size && std::memcmp(data.data(), magic, size) == 0;
}

// A format's signature, with the bytes it begins with.
constexpr Signature kSignatures[] = {{Format::kXBin, {"XBIN\x1A", 5}},
                                     {Format::kIdf, {"\0041.4", 4}},
                                     {Format::kIdf, {"\0041.3", 4}},
                                     {Format::kTnd, {"\x18TUNDRA24", 9}}};

std::optional<Format> FromContent(std::span<const uint8_t> data) {
  for (const Signature& signature : kSignatures)
    if (StartsWith(data, signature.bytes.data(), signature.bytes.size())) return signature.format;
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
  const std::string extension = Extension(file_name);
  for (const Named& n : kOtherExtensions)
    if (extension == n.name) return n.format;
  return FormatFromName(extension);
}

bool IsText(Format format) { return format == Format::kAnsi || format == Format::kText; }

std::string SauceType(const sauce::Record& record) {
  const std::string data_type = sauce::DataTypeName(record.data_type);
  const std::string file_type = sauce::FileTypeName(record.data_type, record.file_type);
  if (file_type.empty() || file_type == data_type) return data_type;
  return data_type + "/" + file_type;
}

// Why the bytes cannot be `format` (Fits below says they cannot).
std::string Refutation(Format format) {
  switch (format) {
    case Format::kXBin:
    case Format::kIdf:
    case Format::kTnd:
      return std::string("the bytes lack the ") + FormatTitle(format) + " signature";
    case Format::kAdf: return "the bytes lack the Artworx structure";
    case Format::kBin: return "the bytes hold ANSI escape sequences";
    default: return "the bytes are not text";
  }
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

std::span<const Signature> Signatures() { return kSignatures; }

std::vector<Format> Formats() {
  std::vector<Format> formats;
  for (const Named& n : kNames) formats.push_back(n.format);
  return formats;
}

std::vector<std::string> Extensions(Format format) {
  std::vector<std::string> extensions = {FormatName(format)};
  for (const Named& n : kOtherExtensions)
    if (n.format == format) extensions.push_back(n.name);
  return extensions;
}

const char* FormatTitle(Format format) {
  switch (format) {
    case Format::kAnsi: return "ANSI";
    case Format::kBin: return "BinaryText";
    case Format::kXBin: return "XBin";
    case Format::kAdf: return "Artworx";
    case Format::kIdf: return "IceDraw";
    case Format::kPcb: return "PCBoard";
    case Format::kTnd: return "TundraDraw";
    case Format::kText: return "plain text";
  }
  return "?";
}

std::string Extension(const std::string& file_name) {
  const size_t slash = file_name.find_last_of('/');
  const std::string base = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
  const size_t dot = base.find_last_of('.');
  if (dot == std::string::npos) return "";
  std::string extension = base.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

Detection Detect(std::span<const uint8_t> data, const sauce::Record* record,
                 const std::string& file_name) {
  // The formats the record and the name say (kAnsi, unused, when they say none).
  const std::optional<Format> sauce_says = record ? FromSauce(*record) : std::nullopt;
  const std::optional<Format> name_says = FromExtension(file_name);
  const bool has_sauce = sauce_says.has_value(), has_name = name_says.has_value();
  const Format by_sauce = sauce_says.value_or(Format::kAnsi);
  const Format by_name = name_says.value_or(Format::kAnsi);
  const Content content = ClassifyContent(data);
  // Whether the bytes can be the format.
  auto fits = [&](Format format) {
    switch (format) {
      case Format::kXBin:
      case Format::kIdf:
      case Format::kTnd: return false;  // their signature is missing (FromContent)
      case Format::kAdf: return HasAdfStructure(data);
      case Format::kBin: return content != Content::kAnsi;
      case Format::kText:
      case Format::kAnsi:
      case Format::kPcb: return content != Content::kBinary;
    }
    return false;
  };

  Detection d;
  std::string basis;  // why the choice, when it is not what a source says
  if (const auto signed_format = FromContent(data)) {
    d.format = *signed_format;
    basis = std::string("the bytes start with the ") + FormatTitle(d.format) + " signature";
  } else if (has_name && by_name == Format::kAdf && fits(Format::kAdf)) {
    d.format = Format::kAdf;
    basis = "the bytes have the Artworx structure";
  } else if (has_sauce && fits(by_sauce)) {
    d.format = by_sauce;
    basis = "its SAUCE record says " + SauceType(*record);
  } else if (has_name && fits(by_name)) {
    d.format = by_name;
    basis = std::string("its name says ") + FormatTitle(by_name);
  } else if (content == Content::kAnsi) {
    d.format = Format::kAnsi;
    basis = "the bytes hold ANSI escape sequences";
  } else {
    d.format = has_sauce ? by_sauce : by_name;
    return d;  // nothing better to go by: the reader says what is wrong
  }

  // A source disagrees when it names another format; ANSI and plain text
  // are one kind of file (text, read by SAUCE record where it has one).
  auto agrees = [&](Format stated) {
    return stated == d.format || (IsText(stated) && IsText(d.format));
  };
  std::string disagreeing;
  if (has_sauce && !agrees(by_sauce)) {
    disagreeing = "its SAUCE record says " + SauceType(*record);
    if (!fits(by_sauce)) disagreeing += ", but " + Refutation(by_sauce);
  }
  if (has_name && !agrees(by_name)) {
    disagreeing +=
        (disagreeing.empty() ? "" : "; ") + std::string("its name says ") + FormatTitle(by_name);
    if (!fits(by_name)) disagreeing += ", but " + Refutation(by_name);
  }
  if (!disagreeing.empty())
    d.note = disagreeing + "; read as " + FormatTitle(d.format) + ": " + basis;
  return d;
}

Format DetectFormat(std::span<const uint8_t> data, const sauce::Record* record,
                    const std::string& file_name) {
  return Detect(data, record, file_name).format;
}

}  // namespace art
