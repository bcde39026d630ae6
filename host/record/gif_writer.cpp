#include "host/record/gif_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/files/write_fully.h"
#include "host/record/median_cut.h"

namespace record {
namespace {

constexpr int kTransparent = 255;      // the global table's transparent index
constexpr uint64_t kMaxDelay = 65535;  // the delay field's limit (1/100 s)
constexpr size_t kFlushBytes = 1 << 18;

bool SamePixel(const uint8_t* a, const uint8_t* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDu;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53u;
  return x ^ x >> 33;
}

// A 64-bit hash of a row's bytes, for telling whether a row came back
// unchanged: four lanes of 8-byte words, each word xored in and multiplied
// through, then mixed together.
uint64_t RowHash(const uint8_t* row, size_t size) {
  constexpr uint64_t kOdd = 0x9E3779B97F4A7C15u;
  uint64_t lanes[4] = {size, 1, 2, 3};
  auto take = [&lanes](int lane, uint64_t word) {
    lanes[lane] = (lanes[lane] ^ word) * kOdd;
    lanes[lane] ^= lanes[lane] >> 29;
  };
  size_t at = 0;
  for (; at + 32 <= size; at += 32) {
    uint64_t words[4];
    std::memcpy(words, row + at, sizeof words);
    for (int lane = 0; lane < 4; ++lane) take(lane, words[lane]);
  }
  for (int lane = 0; at < size; at += 8, lane = (lane + 1) % 4) {
    uint64_t word = 0;
    std::memcpy(&word, row + at, std::min<size_t>(8, size - at));
    take(lane, word);
  }
  return Mix(Mix(Mix(Mix(lanes[0]) ^ lanes[1]) ^ lanes[2]) ^ lanes[3]);
}

int TableSizeFor(int entries) {
  int size = 2;
  while (size < entries) size *= 2;
  return size;
}

}  // namespace

uint64_t FrameStartCentiseconds(uint64_t frame) {
  return (frame * 200 * kFrameRateDenominator + kFrameRateNumerator) / (2 * kFrameRateNumerator);
}

std::unique_ptr<GifWriter> GifWriter::Open(int fd, std::string name, int width, int height,
                                           int min_delay_cs, int plays, std::string* error) {
  std::unique_ptr<GifWriter> writer(new GifWriter);
  writer->fd_ = fd;
  writer->name_ = std::move(name);
  writer->width_ = width;
  writer->height_ = height;
  writer->min_delay_cs_ = static_cast<uint64_t>(std::max(min_delay_cs, 1));
  writer->canvas_.resize(static_cast<size_t>(width) * height * 3);
  writer->changed_.Reset(height, true);
  writer->approximate_.Reset(height, false);
  writer->approximate_hash_.resize(static_cast<size_t>(height));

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
  const uint64_t number = frames_;
  if (min_delay_cs_ == 1) return number == 0 || changed;
  if (!SlotStartsBefore(next_slot_, number + 1)) return false;
  const uint64_t start_cs = next_slot_ * min_delay_cs_;
  return !((moved_since_image_ || moved) && have_canvas_ &&
           start_cs < image_start_cs_ + MovingDelay());
}

bool GifWriter::Write(const render::Image& frame, bool changed,
                      const render::DirtyLines& changed_lines, bool moved, std::string* error) {
  const bool show = ShowsNext(changed, moved);
  const uint64_t number = frames_++;
  if (number == 0 || changed_lines.Height() != height_) {
    if (changed || number == 0) changed_.Reset(height_, true);
  } else if (changed) {
    for (int y = changed_lines.First(); y >= 0 && y <= changed_lines.Last(); ++y)
      if (changed_lines.IsDirty(y)) changed_.Mark(y);
  }
  moved_since_image_ = moved_since_image_ || moved;
  if (min_delay_cs_ > 1) {
    // Frame n is on screen from n / rate to (n + 1) / rate: the samples
    // starting then show it. While the picture scrolls, every image is new
    // everywhere: they start no closer than kMovingDelayCs, and the samples
    // between are left out.
    if (!SlotStartsBefore(next_slot_, number + 1)) return true;
    const uint64_t start_cs = next_slot_ * min_delay_cs_;
    while (SlotStartsBefore(next_slot_, number + 1)) ++next_slot_;
    return !show || Show(frame.rgb.data(), start_cs, error);
  }
  if (!show) return true;
  return Show(frame.rgb.data(), FrameStartCentiseconds(number), error);
}

bool GifWriter::SlotStartsBefore(uint64_t slot, uint64_t frame) const {
  // slot * min_delay / 100 s < frame / rate
  return slot * min_delay_cs_ * kFrameRateNumerator < frame * 100 * kFrameRateDenominator;
}

bool GifWriter::Show(const uint8_t* frame, uint64_t start_cs, std::string* error) {
  if (have_canvas_) {
    if (SameAsLastImage(frame)) return true;
    if (!EndImage(start_cs)) return Failed(error, "");
  }
  if (!WriteImage(frame)) return Failed(error, "");
  changed_.Reset(height_, false);
  image_start_cs_ = start_cs;
  moved_since_image_ = false;
  return true;
}

// Only changed rows can differ; where the canvas holds the last image's
// frame it stands for it, elsewhere the row's hash does.
bool GifWriter::SameAsLastImage(const uint8_t* frame) const {
  const size_t line = static_cast<size_t>(width_) * 3;
  for (int y = changed_.First(); y >= 0 && y <= changed_.Last(); ++y) {
    if (!changed_.IsDirty(y)) continue;
    const uint8_t* row = frame + line * y;
    const bool same = approximate_.IsDirty(y)
                          ? RowHash(row, line) == approximate_hash_[static_cast<size_t>(y)]
                          : std::memcmp(row, canvas_.data() + line * y, line) == 0;
    if (!same) return false;
  }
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
  const Rect rect = have_canvas_ ? ChangedRect(frame) : Rect{0, 0, width_, height_};
  approximate_.Reset(height_, false);
  bool ok = true;
  if (rect.width == 0) {
    delay_at_ = -1;  // nothing new to show: written with its delay
  } else if (MapToGlobal(frame, rect)) {
    ok = PutImage(rect, false, have_canvas_ ? kTransparent : GifEncoder::kOpaque);
  } else {
    MapToLocal(frame, rect);
    ok = PutImage(rect, true, static_cast<int>(local_colours_.size()));
  }
  have_canvas_ = true;
  return ok;
}

// Rows that did not change since the last image and show its frame
// exactly already match; the others are compared with the canvas.
GifWriter::Rect GifWriter::ChangedRect(const uint8_t* frame) const {
  const size_t line = static_cast<size_t>(width_) * 3;
  auto candidate = [&](int y) { return changed_.IsDirty(y) || approximate_.IsDirty(y); };
  int first = height_, last = -1;
  for (const render::DirtyLines* rows : {&changed_, &approximate_}) {
    if (!rows->Any()) continue;
    first = std::min(first, rows->First());
    last = std::max(last, rows->Last());
  }
  int top = -1, bottom = -1;
  for (int y = first; y <= last; ++y) {
    if (candidate(y) && std::memcmp(frame + line * y, canvas_.data() + line * y, line) != 0) {
      if (top < 0) top = y;
      bottom = y;
    }
  }
  if (top < 0) return {};
  int left = width_, right = -1;
  for (int y = top; y <= bottom; ++y) {
    if (!candidate(y)) continue;
    const uint8_t* now = frame + line * y;
    const uint8_t* shown = canvas_.data() + line * y;
    for (int x = 0; x < left; ++x) {
      if (!SamePixel(now + 3 * x, shown + 3 * x)) {
        left = x;
        break;
      }
    }
    for (int x = width_ - 1; x > right; --x) {
      if (!SamePixel(now + 3 * x, shown + 3 * x)) {
        right = x;
        break;
      }
    }
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

bool GifWriter::MapToGlobal(const uint8_t* frame, const Rect& rect) {
  const int mark = global_.Size();
  const size_t line = static_cast<size_t>(width_) * 3;
  indices_.resize(static_cast<size_t>(rect.width) * rect.height);
  uint8_t* index = indices_.data();
  uint32_t last_colour = 0xFFFFFFFF;
  int last_index = 0;
  for (int y = rect.top; y < rect.top + rect.height; ++y) {
    const uint8_t* now = frame + line * y + 3 * rect.left;
    const uint8_t* shown = canvas_.data() + line * y + 3 * rect.left;
    for (int x = 0; x < rect.width; ++x, now += 3, shown += 3) {
      if (Unchanged(now, shown)) {
        *index++ = kTransparent;
        continue;
      }
      const uint32_t colour = render::PackRgb(now);
      if (colour != last_colour) {
        last_index = global_.IndexOf(colour);
        if (last_index < 0) {
          global_.Truncate(mark);
          return false;
        }
        last_colour = colour;
      }
      *index++ = static_cast<uint8_t>(last_index);
    }
  }
  for (int y = rect.top; y < rect.top + rect.height; ++y)
    std::memcpy(canvas_.data() + line * y + 3 * rect.left, frame + line * y + 3 * rect.left,
                3 * static_cast<size_t>(rect.width));
  return true;
}

void GifWriter::MapToLocal(const uint8_t* frame, const Rect& rect) {
  const size_t line = static_cast<size_t>(width_) * 3;
  indices_.resize(static_cast<size_t>(rect.width) * rect.height);
  local_.Clear();
  uint8_t* index = indices_.data();
  uint32_t last_colour = 0xFFFFFFFF;
  int last_index = 0;
  for (int y = rect.top; y < rect.top + rect.height; ++y) {
    const uint8_t* now = frame + line * y + 3 * rect.left;
    const uint8_t* shown = canvas_.data() + line * y + 3 * rect.left;
    for (int x = 0; x < rect.width; ++x, now += 3, shown += 3) {
      if (Unchanged(now, shown)) {
        *index++ = kTransparent;
        continue;
      }
      const uint32_t colour = render::PackRgb(now);
      if (colour != last_colour) {
        last_index = local_.IndexOf(colour);
        if (last_index < 0) {
          Quantize(frame, rect);
          return;
        }
        last_colour = colour;
      }
      *index++ = static_cast<uint8_t>(last_index);
    }
  }
  local_colours_.resize(static_cast<size_t>(local_.Size()));
  for (int i = 0; i < local_.Size(); ++i) local_colours_[static_cast<size_t>(i)] = local_.Colour(i);
  // The transparent index is the first after the colours.
  const auto transparent = static_cast<uint8_t>(local_colours_.size());
  for (uint8_t& i : indices_)
    if (i == kTransparent) i = transparent;
  for (int y = rect.top; y < rect.top + rect.height; ++y)
    std::memcpy(canvas_.data() + line * y + 3 * rect.left, frame + line * y + 3 * rect.left,
                3 * static_cast<size_t>(rect.width));
}

// More than 255 new colours in one image: median cut over the changed
// pixels; the canvas then holds the colours actually shown.
void GifWriter::Quantize(const uint8_t* frame, const Rect& rect) {
  const size_t line = static_cast<size_t>(width_) * 3;
  std::vector<uint8_t> changed;
  for (int y = rect.top; y < rect.top + rect.height; ++y) {
    const uint8_t* now = frame + line * y + 3 * rect.left;
    const uint8_t* shown = canvas_.data() + line * y + 3 * rect.left;
    for (int x = 0; x < rect.width; ++x, now += 3, shown += 3)
      if (!Unchanged(now, shown)) changed.insert(changed.end(), now, now + 3);
  }
  std::vector<uint8_t> mapped(changed.size() / 3);
  uint8_t table[256 * 3] = {};
  const int size =
      std::clamp(MedianCut(changed.data(), mapped.size(), 3, 255, mapped.data(), table), 1, 255);
  local_colours_.resize(static_cast<size_t>(size));
  for (int i = 0; i < size; ++i)
    local_colours_[static_cast<size_t>(i)] = render::PackRgb(table + 3 * i);
  const auto transparent = static_cast<uint8_t>(size);
  uint8_t* index = indices_.data();
  size_t next = 0;
  for (int y = rect.top; y < rect.top + rect.height; ++y) {
    const uint8_t* now = frame + line * y + 3 * rect.left;
    uint8_t* shown = canvas_.data() + line * y + 3 * rect.left;
    bool approximate = false;
    for (int x = 0; x < rect.width; ++x, now += 3, shown += 3) {
      if (Unchanged(now, shown)) {
        *index++ = transparent;
        continue;
      }
      const uint8_t i = std::min<uint8_t>(mapped[next++], static_cast<uint8_t>(size - 1));
      std::memcpy(shown, table + 3 * i, 3);
      approximate = approximate || !SamePixel(now, shown);
      *index++ = i;
    }
    if (approximate) {
      approximate_.Mark(y);
      approximate_hash_[static_cast<size_t>(y)] = RowHash(frame + line * y, line);
    }
  }
}

bool GifWriter::PutImage(const Rect& rect, bool local, int transparent) {
  // Its delay is filled in when the next image starts.
  delay_at_ = static_cast<int64_t>(flushed_ + out_.size() + GifEncoder::kDelayInControl);
  encoder_.Control(0, transparent);
  std::vector<uint32_t> table;
  if (local) {
    table = local_colours_;
    table.resize(static_cast<size_t>(TableSizeFor(static_cast<int>(local_colours_.size()) + 1)));
  }
  encoder_.Image(rect.left, rect.top, rect.width, rect.height, local ? &table : nullptr,
                 indices_.data());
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
    const uint8_t pixel = kTransparent;
    encoder_.Control(static_cast<int>(part), kTransparent);
    encoder_.Image(0, 0, 1, 1, nullptr, &pixel);
    if (!Written()) return false;
    delay_cs -= part;
  }
  return true;
}

bool GifWriter::Finish(std::string* error) {
  if (frames_ == 0) {
    *error = "cannot write " + name_ + ": the show ended before its first frame";
    return false;
  }
  if (!EndImage(FrameStartCentiseconds(frames_))) return Failed(error, "");
  encoder_.End();
  if (!Flush()) return Failed(error, "");
  uint8_t table[256 * 3] = {};
  for (int i = 0; i < global_.Size(); ++i) {
    const uint32_t colour = global_.Colour(i);
    table[3 * i] = static_cast<uint8_t>(colour >> 16);
    table[3 * i + 1] = static_cast<uint8_t>(colour >> 8);
    table[3 * i + 2] = static_cast<uint8_t>(colour);
  }
  if (pwrite(fd_, table, sizeof table, static_cast<off_t>(GifEncoder::kGlobalTableOffset)) !=
      static_cast<ssize_t>(sizeof table)) {
    *error = "cannot write " + name_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void GifWriter::Abandon() { out_.clear(); }

}  // namespace record
