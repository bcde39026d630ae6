#include "host/record/png_sequence_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/record/write_fully.h"

namespace record {

std::string PngFrameName(uint64_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(number));
  return name;
}

PngSequenceWriter::PngSequenceWriter(std::string directory, std::string name)
    : directory_(std::move(directory)), name_(std::move(name)) {}

bool PngSequenceWriter::Write(const render::Image& frame, bool changed, std::string* error) {
  const std::string path = directory_ + "/" + PngFrameName(++frames_);
  if (!changed && !last_path_.empty()) return CopyLast(path, error);
  std::string png_error;
  if (!render::WritePng(frame, path, &png_error)) {
    *error = "cannot write frame " + std::to_string(frames_) + " into " + name_ + ": " +
             png_error;
    return false;
  }
  last_path_ = path;
  return true;
}

// An unchanged frame is a byte copy of the PNG before it, made in the kernel
// where it can.
bool PngSequenceWriter::CopyLast(const std::string& path, std::string* error) {
  const auto fail = [&](int number) {
    *error = "cannot write frame " + std::to_string(frames_) + " into " + name_ + ": " +
             std::strerror(number);
    return false;
  };
  const int in = open(last_path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail(errno);
  const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    const int number = errno;
    close(in);
    return fail(number);
  }
  int number = 0;
  for (;;) {
    const ssize_t n = copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
    if (n > 0) continue;
    if (n == 0) break;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
      number = errno;
      break;
    }
    // No in-kernel copy here: copy through a buffer from where it stopped.
    char buffer[65536];
    for (;;) {
      const ssize_t got = read(in, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (got < 0) number = errno;
        break;
      }
      if (!WriteFully(out, buffer, static_cast<size_t>(got))) {
        number = errno;
        break;
      }
    }
    break;
  }
  close(in);
  if (close(out) != 0 && number == 0) number = errno;
  if (number != 0) return fail(number);
  last_path_ = path;
  return true;
}

bool PngSequenceWriter::Finish(std::string* error) {
  if (frames_ == 0) {
    *error = "cannot write " + name_ + ": the show ended before its first frame";
    return false;
  }
  return true;
}

}  // namespace record
