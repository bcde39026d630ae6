#include "host/record/png_sequence_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/files/write_fully.h"
#include "host/render/png_writer.h"

namespace record {

std::string PngFrameName(uint64_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(number));
  return name;
}

PngSequenceWriter::PngSequenceWriter(std::string directory, std::string name)
    : directory_(std::move(directory)), name_(std::move(name)) {}

bool PngSequenceWriter::Write(const render::Image& frame, bool changed,
                              const render::DirtyLines& /*changed_lines*/, bool /*moved*/,
                              std::string* error) {
  const std::string file_name = PngFrameName(++frames_);
  const auto fail = [&](const std::string& cause) {
    *error = "cannot write " + file_name + " into " + name_ + ": " + cause;
    return false;
  };
  std::string cause;
  if ((changed || png_.empty()) &&
      !render::EncodePng(frame, render::PngColours::kTableWhenPossible, &png_, &cause))
    return fail(cause);
  const std::string path = directory_ + "/" + file_name;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(std::strerror(errno));
  const bool written = files::WriteFully(fd, png_.data(), png_.size());
  const int write_errno = errno;
  if (close(fd) != 0 && written) return fail(std::strerror(errno));
  if (!written) return fail(std::strerror(write_errno));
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
