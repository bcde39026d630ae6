#include "host/record/gif_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/files/write_fully.h"

namespace record {
namespace {

constexpr uint64_t kMaxDelay = 65535;  // the delay field's limit (1/100 s)
constexpr size_t kFlushBytes = 1 << 18;

}  // namespace

std::unique_ptr<GifWriter> GifWriter::Open(int fd, std::string name, int width, int height,
                                           int min_delay_cs, int plays, std::string* error) {
  std::unique_ptr<GifWriter> writer(new GifWriter(width, height, min_delay_cs));
  writer->fd_ = fd;
  writer->name_ = std::move(name);
  // The global table's colours are filled in at the end; it starts black.
  writer->encoder_.Start(width, height, plays);
  if (!writer->Written()) {
    writer->Failed(error, "");
    return nullptr;
  }
  return writer;
}

GifWriter::~GifWriter() { Abandon(); }

bool GifWriter::Written() { return write_errno_ == 0 && (out_.size() < kFlushBytes || Flush()); }

bool GifWriter::Flush() {
  if (write_errno_ != 0) return false;
  if (out_.empty()) return true;
  if (!files::WriteFully(fd_, out_.data(), out_.size())) {
    write_errno_ = errno;
    return false;
  }
  flushed_ += out_.size();
  out_.clear();
  return true;
}

bool GifWriter::Failed(std::string* error, const std::string& what) {
  std::string cause;
  if (write_errno_ != 0) {
    cause = std::strerror(write_errno_);
  } else if (!what.empty()) {
    cause = what;
  } else {
    cause = "the GIF encoder failed";
  }
  *error = "cannot write " + name_ + ": " + cause;
  return false;
}

bool GifWriter::ShowsNext(bool changed, bool moved) const {
  return pacing_.ShowsNext(changed, moved, canvas_.HasImage());
}

bool GifWriter::Write(const render::Image& frame, bool changed,
                      const render::DirtyLines& changed_lines, bool moved, std::string* error) {
  canvas_.Take(pacing_.Frames() == 0, changed, changed_lines);
  uint64_t start_cs = 0;
  if (!pacing_.Take(changed, moved, canvas_.HasImage(), &start_cs)) return true;
  return Show(frame.rgb.data(), start_cs, error);
}

bool GifWriter::Show(const uint8_t* frame, uint64_t start_cs, std::string* error) {
  if (canvas_.HasImage()) {
    if (canvas_.SameAsLastImage(frame)) return true;
    if (!EndImage(start_cs)) return Failed(error, "");
  }
  if (!WriteImage(frame)) return Failed(error, "");
  canvas_.EndImage();
  pacing_.Started(start_cs);
  return true;
}

bool GifWriter::EndImage(uint64_t end_cs) {
  const uint64_t delay = end_cs - written_cs_;
  written_cs_ = end_cs;
  if (delay_at_ < 0) return PutDelay(delay);  // back to the picture already shown
  return PatchDelay(std::min(delay, kMaxDelay)) &&
         (delay <= kMaxDelay || PutDelay(delay - kMaxDelay));
}

bool GifWriter::WriteImage(const uint8_t* frame) {
  const GifRect rect = canvas_.ChangedRect(frame);
  canvas_.BeginImage();
  if (rect.width == 0) {
    delay_at_ = -1;  // nothing new to show: written with its delay
    return true;
  }
  const GifPalette::Image image = palette_.Map(frame, rect, canvas_);
  // Its delay is filled in when the next image starts.
  delay_at_ = static_cast<int64_t>(flushed_ + out_.size() + GifEncoder::kDelayInControl);
  encoder_.Control(0, image.transparent);
  encoder_.Image(rect.left, rect.top, rect.width, rect.height, image.local, image.indices->data());
  return Written();
}

// The delay of the last image, little-endian, wherever its bytes are now.
bool GifWriter::PatchDelay(uint64_t delay_cs) {
  if (write_errno_ != 0) return false;
  const uint8_t bytes[2] = {static_cast<uint8_t>(delay_cs), static_cast<uint8_t>(delay_cs >> 8)};
  const auto at = static_cast<uint64_t>(delay_at_);
  size_t done = 0;
  while (at + done < flushed_ && done < sizeof bytes) {
    const size_t on_file = static_cast<size_t>(std::min<uint64_t>(sizeof bytes, flushed_ - at));
    const ssize_t put = pwrite(fd_, bytes + done, on_file - done, static_cast<off_t>(at + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      write_errno_ = put < 0 ? errno : EIO;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  for (; done < sizeof bytes; ++done) out_[static_cast<size_t>(at + done - flushed_)] = bytes[done];
  return true;
}

// Time with nothing new to show: a single transparent pixel carries it.
bool GifWriter::PutDelay(uint64_t delay_cs) {
  while (delay_cs > 0) {
    const uint64_t part = std::min(delay_cs, kMaxDelay);
    const uint8_t pixel = GifPalette::kTransparent;
    encoder_.Control(static_cast<int>(part), GifPalette::kTransparent);
    encoder_.Image(0, 0, 1, 1, nullptr, &pixel);
    if (!Written()) return false;
    delay_cs -= part;
  }
  return true;
}

bool GifWriter::Finish(std::string* error) {
  if (pacing_.Frames() == 0) {
    *error = "cannot write " + name_ + ": the show ended before its first frame";
    return false;
  }
  if (!EndImage(pacing_.EndCs())) return Failed(error, "");
  encoder_.End();
  if (!Flush()) return Failed(error, "");
  uint8_t table[256 * 3];
  palette_.GlobalTable(table);
  if (pwrite(fd_, table, sizeof table, static_cast<off_t>(GifEncoder::kGlobalTableOffset)) !=
      static_cast<ssize_t>(sizeof table)) {
    *error = "cannot write " + name_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void GifWriter::Abandon() { out_.clear(); }

}  // namespace record
