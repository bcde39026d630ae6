// SAUCE metadata records (version "00"): the 128-byte record that text-art
// files carry at their end, after an end-of-file byte 0x1A and an optional
// comment block ("COMNT" and 64-byte lines).
#ifndef ANSILOADER_HOST_SAUCE_RECORD_H
#define ANSILOADER_HOST_SAUCE_RECORD_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sauce {

inline constexpr size_t kRecordSize = 128;
inline constexpr size_t kCommentLineSize = 64;
inline constexpr uint8_t kEndOfFile = 0x1A;

inline constexpr size_t kTitleSize = 35;
inline constexpr size_t kAuthorSize = 20;
inline constexpr size_t kGroupSize = 20;
inline constexpr size_t kDateSize = 8;
inline constexpr size_t kFillerSize = 22;

struct Record {
  std::string version = "00";
  std::string title;  // code page 437; padded with spaces in the file
  std::string author;
  std::string group;
  std::string date;  // CCYYMMDD
  uint32_t file_size = 0;
  uint8_t data_type = 0;
  uint8_t file_type = 0;
  std::array<uint16_t, 4> type_info{};
  uint8_t comment_lines = 0;
  uint8_t flags = 0;
  std::array<uint8_t, kFillerSize> filler{};  // TInfoS
  std::vector<std::string> comments;          // read from the comment block

  bool operator==(const Record&) const = default;
};

// The 128 bytes of a record; false with a message when a field is too long
// (text fields are padded with spaces, the date must be 8 characters).
bool Encode(const Record& record, std::array<uint8_t, kRecordSize>* bytes, std::string* error);

// Decodes 128 bytes; false when they do not start with "SAUCE". Text fields
// lose their trailing spaces and NULs.
bool Decode(const uint8_t* bytes, Record* record);

// A file's trailer: where it begins in the bytes (the 0x1A byte when there
// is one, else the comment block or the record) and its record with the
// comment lines. The comment block counts only when it is really there.
struct Trailer {
  Record record;
  size_t start = 0;
  bool comments_missing = false;  // lines claimed, no "COMNT" block before the record
};
// False when the bytes do not end in a record.
bool FindTrailer(std::span<const uint8_t> bytes, Trailer* trailer);

// The most bytes a trailer takes: 0x1A, a comment block of 255 lines and
// the record.
inline constexpr size_t kMaxTrailerSize = 1 + 5 + 255 * kCommentLineSize + kRecordSize;

// Where the trailer of a file's bytes begins (the 0x1A byte when there is
// one, else the comment block or the record), and its record with comment
// lines; false when the bytes do not end in a record.
bool FindTrailer(const std::vector<uint8_t>& file, Record* record, size_t* trailer_start);

// The bytes of a file with its trailer, if any, replaced by 0x1A, the
// comment block of record.comments (when there are any) and the record.
bool WithTrailer(std::vector<uint8_t> file, const Record& record, std::vector<uint8_t>* out,
                 std::string* error);

// Stamps a file in place: its trailer replaced or appended.
bool StampFile(const std::string& path, const Record& record, std::string* error);

}  // namespace sauce

#endif
