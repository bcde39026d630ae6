#include "host/sauce/sauce.h"

#include <cstdio>
#include <iostream>
#include <sstream>

#include "host/display/cp437.h"
#include "host/files/read_file.h"

namespace sauce {

namespace {

std::string Utf8(const std::string& cp437) {
  std::string out;
  for (const char c : cp437) display::AppendUtf8(&out, display::Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

const char* DataTypeName(uint8_t type) {
  static const char* const kNames[] = {"None", "Character", "Bitmap", "Vector",
                                       "Audio", "BinaryText", "XBin", "Archive",
                                       "Executable"};
  return type < sizeof kNames / sizeof kNames[0] ? kNames[type] : "unknown";
}

std::string Hex(const uint8_t* bytes, size_t count) {
  std::string out;
  char digits[4];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
    out += digits;
  }
  return out;
}

}  // namespace

std::string Describe(const Record& record) {
  std::ostringstream out;
  out << "Version:    " << Utf8(record.version) << "\n"
      << "Title:      " << Utf8(record.title) << "\n"
      << "Author:     " << Utf8(record.author) << "\n"
      << "Group:      " << Utf8(record.group) << "\n"
      << "Date:       " << Utf8(record.date) << "\n"
      << "File size:  " << record.file_size << "\n"
      << "Data type:  " << int{record.data_type} << " (" << DataTypeName(record.data_type) << ")\n"
      << "File type:  " << int{record.file_type} << "\n"
      << "Type info:  " << record.type_info[0] << ", " << record.type_info[1] << ", "
      << record.type_info[2] << ", " << record.type_info[3] << "\n"
      << "Comments:   " << int{record.comment_lines} << "\n"
      << "Flags:      " << int{record.flags} << "\n"
      << "Filler:     " << Hex(record.filler.data(), record.filler.size()) << "\n";
  for (const std::string& line : record.comments) out << "Comment:    " << Utf8(line) << "\n";
  return out.str();
}

int PrintRecordOf(const std::string& path) {
  std::vector<uint8_t> file;
  std::string error;
  if (!files::ReadFile(path, &file, &error)) {
    std::cerr << "ansiloader: " << error << "\n";
    return 2;
  }
  Record record;
  size_t start = 0;
  if (!FindTrailer(file, &record, &start)) {
    std::cerr << "ansiloader: " << path << " has no SAUCE record\n";
    return 2;
  }
  std::cout << Describe(record);
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "ansiloader: cannot write the record to standard output\n";
    return 2;
  }
  return 0;
}

}  // namespace sauce
