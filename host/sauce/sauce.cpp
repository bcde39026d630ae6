#include "host/sauce/sauce.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "host/files/regular_file.h"
#include "host/files/write_fully.h"
#include "host/sauce/fields.h"
#include "host/text/quote.h"
#include "host/text/report.h"

namespace sauce {

namespace {

// The record's text fields are code page 437.
std::string Utf8(const std::string& cp437) { return text::FromCp437(cp437); }

std::string Json(const std::string& utf8) { return text::JsonString(utf8); }

std::string Hex(const uint8_t* bytes, size_t count) {
  std::string out;
  char digits[4];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
    out += digits;
  }
  return out;
}

bool AllZero(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

std::string Numbered(uint8_t value, const std::string& name) {
  return std::to_string(value) + " (" + (name.empty() ? "not defined" : name) + ")";
}

const char* AspectText(AnsiFlags::Aspect aspect) {
  switch (aspect) {
    case AnsiFlags::kLegacy: return "legacy (stretched to 4:3 as on a 1990s monitor)";
    case AnsiFlags::kSquare: return "square pixels";
    case AnsiFlags::kInvalid: return "invalid (11b)";
    default: return "no preference";
  }
}

void Line(std::ostringstream& out, const std::string& label, const std::string& value) {
  out << label << std::string(label.size() < 16 ? 16 - label.size() : 1, ' ') << value << "\n";
}

}  // namespace

std::string Describe(const Record& r) {
  std::ostringstream out;
  Line(out, "Version:", Utf8(r.version));
  Line(out, "Title:", Utf8(r.title));
  Line(out, "Author:", Utf8(r.author));
  Line(out, "Group:", Utf8(r.group));
  const std::string date = IsoDate(r.date);
  Line(out, "Date:", date.empty() ? Utf8(r.date) + " (not a date)" : date);
  Line(out, "File size:", std::to_string(r.file_size) + " bytes (as the record says)");
  Line(out, "Data type:", Numbered(r.data_type, DataTypeName(r.data_type)));
  if (r.data_type == kBinaryText)
    Line(out, "File type:", std::to_string(r.file_type) + " (half the width)");
  else
    Line(out, "File type:", Numbered(r.file_type, FileTypeName(r.data_type, r.file_type)));
  const std::vector<TypeInfo> infos = TypeInfoMeanings(r);
  for (const TypeInfo& info : infos)
    Line(out, std::string(info.label) + ":",
         std::to_string(info.value) + (*info.unit ? std::string(" ") + info.unit : std::string()));
  if (infos.empty() && r.type_info != std::array<uint16_t, 4>{})
    Line(out, "Type info:",
         std::to_string(r.type_info[0]) + ", " + std::to_string(r.type_info[1]) + ", " +
             std::to_string(r.type_info[2]) + ", " + std::to_string(r.type_info[3]) +
             " (not defined for this type)");
  if (HasAnsiFlags(r)) {
    const AnsiFlags flags = DecodeFlags(r.flags);
    Line(out, "iCE colours:",
         flags.non_blink ? "yes (non-blink mode: 16 background colours)"
                         : "no (attribute bit 7 blinks)");
    Line(out, "Letter spacing:",
         flags.letter_spacing == 8   ? "8 dots"
         : flags.letter_spacing == 9 ? "9 dots"
         : flags.letter_spacing < 0  ? "invalid (11b)"
                                     : "no preference");
    Line(out, "Aspect ratio:", AspectText(flags.aspect));
    if (flags.other_bits != 0)
      Line(out, "Other flags:", Hex(&flags.other_bits, 1) + " (not defined)");
    const std::string font = FontName(r);
    Line(out, "Font:", font.empty() ? "(none named)" : Utf8(font));
  } else {
    if (r.flags != 0) Line(out, "Flags:", std::to_string(r.flags) + " (not defined for this type)");
    if (!AllZero(r.filler.data(), r.filler.size()))
      Line(out, "TInfoS:", Hex(r.filler.data(), r.filler.size()) + " (not defined for this type)");
  }
  Line(out,
       "Comments:", std::to_string(r.comment_lines) + (r.comment_lines == 1 ? " line" : " lines"));
  for (const std::string& line : r.comments) out << "  " << Utf8(line) << "\n";
  return out.str();
}

std::string DescribeJson(const std::string& path, const Record& r,
                         const std::vector<std::string>& warnings) {
  std::ostringstream out;
  const std::string date = IsoDate(r.date);
  out << "{\n"
      << "  \"file\": " << Json(path) << ",\n";
  // A name that is not UTF-8 has U+FFFD for its stray bytes in "file"; its
  // bytes as they are follow in hex.
  if (!text::IsUtf8(path))
    out << "  \"file_bytes\": \"" << Hex(reinterpret_cast<const uint8_t*>(path.data()), path.size())
        << "\",\n";
  out << "  \"version\": " << Json(Utf8(r.version)) << ",\n"
      << "  \"title\": " << Json(Utf8(r.title)) << ",\n"
      << "  \"author\": " << Json(Utf8(r.author)) << ",\n"
      << "  \"group\": " << Json(Utf8(r.group)) << ",\n"
      << "  \"date\": " << (date.empty() ? "null" : Json(date)) << ",\n"
      << "  \"date_raw\": " << Json(Utf8(r.date)) << ",\n"
      << "  \"file_size\": " << r.file_size << ",\n"
      << "  \"data_type\": " << int{r.data_type} << ",\n"
      << "  \"data_type_name\": " << Json(DataTypeName(r.data_type)) << ",\n"
      << "  \"file_type\": " << int{r.file_type} << ",\n"
      << "  \"file_type_name\": " << Json(FileTypeName(r.data_type, r.file_type)) << ",\n"
      << "  \"type_info\": [" << r.type_info[0] << ", " << r.type_info[1] << ", " << r.type_info[2]
      << ", " << r.type_info[3] << "],\n";
  for (const TypeInfo& info : TypeInfoMeanings(r))
    out << "  \"" << info.key << "\": " << info.value << ",\n";
  out << "  \"flags\": " << int{r.flags} << ",\n";
  if (HasAnsiFlags(r)) {
    const AnsiFlags flags = DecodeFlags(r.flags);
    const char* aspect = flags.aspect == AnsiFlags::kLegacy   ? "\"legacy\""
                         : flags.aspect == AnsiFlags::kSquare ? "\"square\""
                                                              : "null";
    out << "  \"ice_colors\": " << (flags.non_blink ? "true" : "false") << ",\n"
        << "  \"letter_spacing\": "
        << (flags.letter_spacing > 0 ? std::to_string(flags.letter_spacing) : std::string("null"))
        << ",\n"
        << "  \"aspect\": " << aspect << ",\n"
        << "  \"font\": " << (FontName(r).empty() ? std::string("null") : Json(Utf8(FontName(r))))
        << ",\n";
  }
  out << "  \"comment_lines\": " << int{r.comment_lines} << ",\n  \"comments\": [";
  for (size_t i = 0; i < r.comments.size(); ++i)
    out << (i ? ", " : "") << Json(Utf8(r.comments[i]));
  out << "],\n  \"warnings\": [";
  for (size_t i = 0; i < warnings.size(); ++i) out << (i ? ", " : "") << Json(warnings[i]);
  out << "]\n}\n";
  return out.str();
}

std::vector<std::string> WarningsOf(const Trailer& trailer) {
  std::vector<std::string> warnings;
  if (trailer.comments_missing)
    warnings.push_back("the record claims " + std::to_string(trailer.record.comment_lines) +
                       (trailer.record.comment_lines == 1 ? " comment line" : " comment lines") +
                       ", but no comment block precedes it");
  if (trailer.record.version != "00")
    warnings.push_back("the record's version is \"" + Utf8(trailer.record.version) +
                       "\", not \"00\"");
  return warnings;
}

int PrintRecordOf(const std::string& path, Form form) {
  std::vector<uint8_t> tail;
  uint64_t size = 0;
  std::string error;
  if (!files::ReadRegularFileTail(path, kMaxTrailerSize, &tail, &size, &error)) {
    text::ReportError(error);
    return 2;
  }
  Trailer trailer;
  if (!FindTrailer(std::span<const uint8_t>(tail), &trailer)) {
    text::ReportError(path + " has no SAUCE record");
    return 2;
  }
  const std::vector<std::string> warnings = WarningsOf(trailer);
  std::string printed;
  if (form == Form::kJson) {
    printed = DescribeJson(path, trailer.record, warnings);
  } else {
    for (const std::string& warning : warnings) text::ReportError(path + ": " + warning);
    printed = Describe(trailer.record);
  }
  // Written in full or reported (a closed pipe, a full disk).
  if (!files::WriteFully(STDOUT_FILENO, printed.data(), printed.size())) {
    text::ReportError(std::string("write error: ") + std::strerror(errno));
    return 2;
  }
  return 0;
}

}  // namespace sauce
