#include "host/record/container_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace record {
namespace {

bool ReadAt(int fd, uint64_t offset, void* out, size_t size) {
  return pread(fd, out, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

uint64_t BigEndian(const uint8_t* bytes, int count) {
  uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

bool IsCompleteMp4(int fd, uint64_t size, std::string* why) {
  bool moov = false, mdat = false;
  uint64_t at = 0;
  for (int box = 0; at < size; ++box) {
    uint8_t head[16];
    if (size - at < 8 || !ReadAt(fd, at, head, 8)) {
      *why = "it ends inside a box header";
      return false;
    }
    uint64_t length = BigEndian(head, 4);
    const std::string type(reinterpret_cast<const char*>(head + 4), 4);
    if (length == 1) {
      if (size - at < 16 || !ReadAt(fd, at + 8, head + 8, 8)) {
        *why = "it ends inside a box header";
        return false;
      }
      length = BigEndian(head + 8, 8);
    } else if (length == 0) {
      length = size - at;  // to the end of the file
    }
    if (length < 8 || length > size - at) {
      *why = "its '" + type + "' box runs past the end of the file";
      return false;
    }
    if (box == 0 && type != "ftyp") {
      *why = "it does not start with an 'ftyp' box";
      return false;
    }
    moov = moov || type == "moov";
    mdat = mdat || type == "mdat";
    at += length;
  }
  if (!moov || !mdat) {
    *why = std::string("it has no '") + (moov ? "mdat" : "moov") + "' box";
    return false;
  }
  return true;
}

// An EBML variable-length number at `at`: its value and its length in bytes
// (0 when malformed). `keep_marker` for element IDs, which keep the marker.
int ReadVarint(int fd, uint64_t at, uint64_t size, bool keep_marker, uint64_t* value,
               bool* unknown) {
  uint8_t bytes[8];
  if (at >= size || !ReadAt(fd, at, bytes, 1) || bytes[0] == 0) return 0;
  int length = 1;
  while ((bytes[0] & (0x80 >> (length - 1))) == 0) ++length;
  if (length > 8 || size - at < static_cast<uint64_t>(length) ||
      !ReadAt(fd, at, bytes, static_cast<size_t>(length)))
    return 0;
  const uint8_t first = keep_marker ? bytes[0] : static_cast<uint8_t>(bytes[0] & (0xFF >> length));
  uint64_t v = first;
  bool all_ones = first == static_cast<uint8_t>(0xFF >> length);
  for (int i = 1; i < length; ++i) {
    v = v << 8 | bytes[i];
    all_ones = all_ones && bytes[i] == 0xFF;
  }
  *value = v;
  if (unknown != nullptr) *unknown = all_ones;
  return length;
}

bool IsCompleteMatroska(int fd, uint64_t size, std::string* why) {
  uint64_t at = 0;
  for (int element = 0; element < 2; ++element) {
    uint64_t id = 0, length = 0;
    bool unknown = false;
    const int id_bytes = ReadVarint(fd, at, size, true, &id, nullptr);
    const int size_bytes =
        id_bytes == 0 ? 0 : ReadVarint(fd, at + id_bytes, size, false, &length, &unknown);
    if (size_bytes == 0) {
      *why = "it ends inside an element header";
      return false;
    }
    const uint64_t expected = element == 0 ? 0x1A45DFA3 : 0x18538067;
    if (id != expected) {
      *why = element == 0 ? "it does not start with an EBML header"
                          : "it has no Segment after its header";
      return false;
    }
    at += static_cast<uint64_t>(id_bytes + size_bytes);
    if (unknown) {
      *why = "its length was never written";
      return false;
    }
    if (length > size - at || (element == 1 && at + length != size)) {
      *why = element == 0 ? "its header runs past the end of the file"
                          : "its Segment does not end where the file ends";
      return false;
    }
    at += length;
  }
  return true;
}

}  // namespace

bool IsCompleteVideo(RecordFormat format, int fd, std::string* why) {
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    *why = std::strerror(errno);
    return false;
  }
  const auto size = static_cast<uint64_t>(info.st_size);
  if (size == 0) {
    *why = "it is empty";
    return false;
  }
  switch (format) {
    case RecordFormat::kMp4: return IsCompleteMp4(fd, size, why);
    case RecordFormat::kMkv:
    case RecordFormat::kWebm: return IsCompleteMatroska(fd, size, why);
    default: return true;
  }
}

}  // namespace record
