#include "host/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace files {

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string Cannot(const std::string& path, int error_number) {
  return "cannot read " + path + ": " + std::strerror(error_number);
}

// Opens without blocking (a FIFO with no writer would), then refuses what is
// not a regular file.
int OpenRegular(const std::string& path, uint64_t* size, std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = Cannot(path, errno);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    *error = Cannot(path, errno);
    close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = "cannot read " + path + ": it is " + KindOf(st.st_mode) + ", not a regular file";
    close(fd);
    return -1;
  }
  *size = static_cast<uint64_t>(st.st_size);
  return fd;
}

// Reads up to count bytes from offset; fewer only at the end of the file.
bool ReadAt(int fd, uint64_t offset, size_t count, std::vector<uint8_t>* bytes,
            const std::string& path, std::string* error) {
  bytes->resize(count);
  size_t done = 0;
  while (done < count) {
    const ssize_t n =
        pread(fd, bytes->data() + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = Cannot(path, errno);
      return false;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes->resize(done);
  return true;
}

}  // namespace

bool ReadRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>* bytes,
                     std::string* error) {
  uint64_t size = 0;
  const int fd = OpenRegular(path, &size, error);
  if (fd < 0) return false;
  auto too_large = [&] {
    *error = "cannot read " + path + ": it is larger than " + std::to_string(limit) + " bytes";
    return false;
  };
  if (size > limit) {
    close(fd);
    return too_large();
  }
  // One byte more than the limit shows a file that grew since fstat.
  const bool ok = ReadAt(fd, 0, static_cast<size_t>(size) + 1, bytes, path, error);
  close(fd);
  if (!ok) return false;
  if (bytes->size() > limit) {
    bytes->clear();
    return too_large();
  }
  return true;
}

bool ReadRegularFileTail(const std::string& path, size_t tail, std::vector<uint8_t>* bytes,
                         uint64_t* file_size, std::string* error) {
  uint64_t size = 0;
  const int fd = OpenRegular(path, &size, error);
  if (fd < 0) return false;
  const uint64_t from = size > tail ? size - tail : 0;
  const bool ok = ReadAt(fd, from, static_cast<size_t>(size - from), bytes, path, error);
  close(fd);
  *file_size = size;
  return ok;
}

}  // namespace files
