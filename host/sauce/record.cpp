#include "host/sauce/record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "host/files/read_file.h"

namespace sauce {

namespace {

const char kRecordId[] = "SAUCE";
const char kCommentId[] = "COMNT";

enum Offset : size_t {
  kIdAt = 0,
  kVersionAt = 5,
  kTitleAt = 7,
  kAuthorAt = 42,
  kGroupAt = 62,
  kDateAt = 82,
  kFileSizeAt = 90,
  kDataTypeAt = 94,
  kFileTypeAt = 95,
  kTypeInfoAt = 96,
  kCommentsAt = 104,
  kFlagsAt = 105,
  kFillerAt = 106,
};

bool PutText(const std::string& text, size_t size, const char* name, uint8_t* at,
             std::string* error) {
  if (text.size() > size) {
    *error = std::string("the ") + name + " is longer than " + std::to_string(size) + " bytes";
    return false;
  }
  std::memset(at, ' ', size);
  std::memcpy(at, text.data(), text.size());
  return true;
}

std::string GetText(const uint8_t* at, size_t size) {
  std::string text(reinterpret_cast<const char*>(at), size);
  const size_t end = text.find_last_not_of(std::string(" \0", 2));
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

uint32_t Little(const uint8_t* at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

void PutLittle(uint8_t* at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

bool Encode(const Record& record, std::array<uint8_t, kRecordSize>* bytes, std::string* error) {
  uint8_t* b = bytes->data();
  bytes->fill(0);
  std::memcpy(b + kIdAt, kRecordId, 5);
  if (record.version.size() != 2) {
    *error = "the version must be 2 characters";
    return false;
  }
  if (record.date.size() != kDateSize) {
    *error = "the date must be 8 characters (CCYYMMDD)";
    return false;
  }
  std::memcpy(b + kVersionAt, record.version.data(), 2);
  if (!PutText(record.title, kTitleSize, "title", b + kTitleAt, error) ||
      !PutText(record.author, kAuthorSize, "author", b + kAuthorAt, error) ||
      !PutText(record.group, kGroupSize, "group", b + kGroupAt, error))
    return false;
  std::memcpy(b + kDateAt, record.date.data(), kDateSize);
  PutLittle(b + kFileSizeAt, record.file_size, 4);
  b[kDataTypeAt] = record.data_type;
  b[kFileTypeAt] = record.file_type;
  for (size_t i = 0; i < 4; ++i) PutLittle(b + kTypeInfoAt + 2 * i, record.type_info[i], 2);
  b[kCommentsAt] = record.comment_lines;
  b[kFlagsAt] = record.flags;
  std::memcpy(b + kFillerAt, record.filler.data(), kFillerSize);
  return true;
}

bool Decode(const uint8_t* bytes, Record* record) {
  if (std::memcmp(bytes + kIdAt, kRecordId, 5) != 0) return false;
  *record = Record{};
  record->version.assign(reinterpret_cast<const char*>(bytes + kVersionAt), 2);
  record->title = GetText(bytes + kTitleAt, kTitleSize);
  record->author = GetText(bytes + kAuthorAt, kAuthorSize);
  record->group = GetText(bytes + kGroupAt, kGroupSize);
  record->date.assign(reinterpret_cast<const char*>(bytes + kDateAt), kDateSize);
  record->file_size = Little(bytes + kFileSizeAt, 4);
  record->data_type = bytes[kDataTypeAt];
  record->file_type = bytes[kFileTypeAt];
  for (size_t i = 0; i < 4; ++i)
    record->type_info[i] = static_cast<uint16_t>(Little(bytes + kTypeInfoAt + 2 * i, 2));
  record->comment_lines = bytes[kCommentsAt];
  record->flags = bytes[kFlagsAt];
  std::memcpy(record->filler.data(), bytes + kFillerAt, kFillerSize);
  return true;
}

bool FindTrailer(std::span<const uint8_t> file, Trailer* trailer) {
  *trailer = Trailer{};
  Record* record = &trailer->record;
  if (file.size() < kRecordSize || !Decode(file.data() + file.size() - kRecordSize, record))
    return false;
  size_t start = file.size() - kRecordSize;
  const size_t block = 5 + kCommentLineSize * record->comment_lines;
  if (record->comment_lines > 0) {
    if (start >= block && std::memcmp(file.data() + start - block, kCommentId, 5) == 0) {
      start -= block;
      for (size_t i = 0; i < record->comment_lines; ++i)
        record->comments.push_back(
            GetText(file.data() + start + 5 + i * kCommentLineSize, kCommentLineSize));
    } else {
      trailer->comments_missing = true;
    }
  }
  if (start > 0 && file[start - 1] == kEndOfFile) --start;
  trailer->start = start;
  return true;
}

bool FindTrailer(const std::vector<uint8_t>& file, Record* record, size_t* trailer_start) {
  Trailer trailer;
  if (!FindTrailer(std::span<const uint8_t>(file), &trailer)) return false;
  *record = std::move(trailer.record);
  *trailer_start = trailer.start;
  return true;
}

bool WithTrailer(std::vector<uint8_t> file, const Record& record, std::vector<uint8_t>* out,
                 std::string* error) {
  Record stamped = record;
  if (record.comments.size() > 255) {
    *error = "more than 255 comment lines";
    return false;
  }
  stamped.comment_lines = static_cast<uint8_t>(record.comments.size());
  std::array<uint8_t, kRecordSize> bytes;
  if (!Encode(stamped, &bytes, error)) return false;

  Record old;
  size_t start = 0;
  if (FindTrailer(file, &old, &start)) file.resize(start);
  file.push_back(kEndOfFile);
  if (!record.comments.empty()) {
    file.insert(file.end(), kCommentId, kCommentId + 5);
    for (const std::string& line : record.comments) {
      if (line.size() > kCommentLineSize) {
        *error = "a comment line is longer than 64 bytes";
        return false;
      }
      std::string padded = line;
      padded.resize(kCommentLineSize, ' ');
      file.insert(file.end(), padded.begin(), padded.end());
    }
  }
  file.insert(file.end(), bytes.begin(), bytes.end());
  *out = std::move(file);
  return true;
}

bool StampFile(const std::string& path, const Record& record, std::string* error) {
  std::vector<uint8_t> file;
  if (!files::ReadFile(path, &file, error)) return false;
  std::vector<uint8_t> stamped;
  if (!WithTrailer(std::move(file), record, &stamped, error)) {
    *error = path + ": " + *error;
    return false;
  }
  // Rewritten in place, so the file keeps its mode (an executable stays one).
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(stamped.data()),
            static_cast<std::streamsize>(stamped.size()));
  out.close();
  if (!out) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace sauce
