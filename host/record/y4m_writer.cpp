#include "host/record/y4m_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/files/write_fully.h"

namespace record {
namespace {

constexpr char kFrameTag[] = "FRAME\n";
// Disk space is taken this much at a time ahead of the writes: cheaper for
// the file system than block by block as the file grows.
constexpr off_t kAllocationStep = 64 << 20;

}  // namespace

Y4mWriter::Y4mWriter(int fd, std::string name, int width, int height, PixelAspect pixel,
                     FrameRate rate)
    : fd_(fd), name_(std::move(name)), yuv_(width, height) {
  // Progressive, the pixels' shape (A), 4:2:0 with chroma centred in each
  // 2x2 block.
  header_ = "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F" +
            std::to_string(rate.numerator) + ":" + std::to_string(rate.denominator) + " Ip A" +
            std::to_string(pixel.width) + ":" + std::to_string(pixel.height) +
            " C420jpeg XYSCSS=420JPEG XCOLORRANGE=LIMITED\n";
}

bool Y4mWriter::Fail(std::string* error) {
  *error = "cannot write " + name_ + ": " + std::strerror(errno);
  return false;
}

bool Y4mWriter::Write(const render::Image& frame, bool changed,
                      const render::DirtyLines& changed_lines, bool /*moved*/, std::string* error) {
  if (changed || !have_frame_) yuv_.Convert(frame, changed_lines);
  iovec parts[3];
  int count = 0;
  if (!have_frame_) parts[count++] = {header_.data(), header_.size()};
  parts[count++] = {const_cast<char*>(kFrameTag), sizeof kFrameTag - 1};
  parts[count++] = {const_cast<uint8_t*>(yuv_.Planes().data()), yuv_.Planes().size()};
  size_t bytes = 0;
  for (int i = 0; i < count; ++i) bytes += parts[i].iov_len;
  have_frame_ = true;
  AllocateAhead(bytes);
  if (!files::WriteVectorFully(fd_, parts, count)) return Fail(error);
  written_ += static_cast<off_t>(bytes);
  return true;
}

void Y4mWriter::AllocateAhead(size_t bytes) {
  if (allocated_ < 0 || written_ + static_cast<off_t>(bytes) <= allocated_) return;
  // Beyond the end of the file, which keeps its size; a file system that
  // cannot do this (or has no room) just goes on without it.
  if (fallocate(fd_, FALLOC_FL_KEEP_SIZE, allocated_, kAllocationStep) == 0) {
    allocated_ += kAllocationStep;
  } else {
    allocated_ = -1;
  }
}

bool Y4mWriter::Finish(std::string* error) {
  if (!have_frame_) {
    *error = "cannot write " + name_ + ": the show ended before its first frame";
    return false;
  }
  // Gives back the space taken ahead.
  if (allocated_ > written_ && ftruncate(fd_, written_) != 0) return Fail(error);
  return true;
}

}  // namespace record
