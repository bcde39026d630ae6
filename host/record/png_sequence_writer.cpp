#include "host/record/png_sequence_writer.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/record/write_fully.h"

namespace record {
namespace {

// The image as a PNG file in memory; false with libpng's message.
bool EncodePng(const render::Image& image, std::vector<uint8_t>* out, std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  bool ok = png_image_write_get_memory_size(png, size, 0, image.rgb.data(), image.width * 3,
                                            nullptr) != 0;
  if (ok) {
    out->resize(size);
    ok = png_image_write_to_memory(&png, out->data(), &size, 0, image.rgb.data(),
                                   image.width * 3, nullptr) != 0;
    out->resize(size);
  }
  if (!ok) *error = png.message;
  png_image_free(&png);
  return ok;
}

}  // namespace

std::string PngFrameName(uint64_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(number));
  return name;
}

PngSequenceWriter::PngSequenceWriter(std::string directory, std::string name)
    : directory_(std::move(directory)), name_(std::move(name)) {}

bool PngSequenceWriter::Write(const render::Image& frame, bool changed, std::string* error) {
  const std::string file_name = PngFrameName(++frames_);
  const auto fail = [&](const std::string& cause) {
    *error = "cannot write " + file_name + " into " + name_ + ": " + cause;
    return false;
  };
  std::string cause;
  if ((changed || png_.empty()) && !EncodePng(frame, &png_, &cause)) return fail(cause);
  const std::string path = directory_ + "/" + file_name;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(std::strerror(errno));
  const bool written = WriteFully(fd, png_.data(), png_.size());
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
