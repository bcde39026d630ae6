#include "host/record/gif_encoder.h"

#include <algorithm>

namespace record {
namespace {

constexpr int kLargestCode = 4095;  // 12 bits
constexpr uint32_t kEmpty = 0xFFFFFFFF;

int BitsFor(size_t colours) {
  int bits = 1;
  while ((size_t{1} << bits) < colours) ++bits;
  return bits;
}

size_t SlotOf(uint32_t key) { return (key * 2654435761u) >> 19 & 8191; }

}  // namespace

void GifEncoder::Word(int value) {
  out_->push_back(static_cast<uint8_t>(value));
  out_->push_back(static_cast<uint8_t>(value >> 8));
}

void GifEncoder::Start(int width, int height, int plays) {
  static const uint8_t kVersion[] = {'G', 'I', 'F', '8', '9', 'a'};
  out_->insert(out_->end(), kVersion, kVersion + 6);
  Word(width);
  Word(height);
  // A global table of 2^8 entries, 8 bits of colour resolution; no
  // background colour or pixel shape.
  out_->insert(out_->end(), {0xF7, 0, 0});
  out_->insert(out_->end(), 256 * 3, 0);
  if (plays == 1) return;
  const int repeats = plays > 0 ? std::min(plays - 1, 65535) : 0;
  static const uint8_t kLoopName[] = "NETSCAPE2.0";
  out_->insert(out_->end(), {0x21, 0xFF, 11});
  out_->insert(out_->end(), kLoopName, kLoopName + 11);
  out_->insert(out_->end(),
               {3, 1, static_cast<uint8_t>(repeats), static_cast<uint8_t>(repeats >> 8), 0});
}

void GifEncoder::Control(int delay_cs, int transparent) {
  const uint8_t packed = 1 << 2 | (transparent != kOpaque ? 1 : 0);
  out_->insert(out_->end(),
               {0x21, 0xF9, 4, packed, static_cast<uint8_t>(delay_cs),
                static_cast<uint8_t>(delay_cs >> 8), static_cast<uint8_t>(transparent), 0});
}

void GifEncoder::Image(int left, int top, int width, int height, const std::vector<uint32_t>* local,
                       const uint8_t* indices) {
  out_->push_back(0x2C);
  Word(left);
  Word(top);
  Word(width);
  Word(height);
  int bits = 8;  // the global table's
  if (local != nullptr) {
    bits = BitsFor(local->size());
    out_->push_back(static_cast<uint8_t>(0x80 | (bits - 1)));
    for (const uint32_t colour : *local)
      out_->insert(out_->end(), {static_cast<uint8_t>(colour >> 16),
                                 static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour)});
  } else {
    out_->push_back(0);
  }
  Compress(indices, static_cast<size_t>(width) * height, std::max(bits, 2));
}

void GifEncoder::End() { out_->push_back(0x3B); }

void GifEncoder::Compress(const uint8_t* indices, size_t count, int bits) {
  out_->push_back(static_cast<uint8_t>(bits));
  clear_code_ = 1 << bits;
  const int end_code = clear_code_ + 1;
  running_code_ = end_code + 1;
  running_bits_ = bits + 1;
  max_code_ = 1 << running_bits_;
  shift_word_ = 0;
  shift_bits_ = 0;
  block_[0] = 0;
  std::fill(keys_.begin(), keys_.end(), kEmpty);
  PutCode(clear_code_);
  if (count == 0) return;
  const uint8_t mask = static_cast<uint8_t>((1 << bits) - 1);
  int current = indices[0] & mask;
  for (size_t i = 1; i < count; ++i) {
    const uint8_t pixel = indices[i] & mask;
    const uint32_t key = static_cast<uint32_t>(current) << 8 | pixel;
    const int known = Find(key);
    if (known >= 0) {
      current = known;
      continue;
    }
    PutCode(current);
    current = pixel;
    if (running_code_ >= kLargestCode) {
      // The table is full: start it again.
      PutCode(clear_code_);
      running_code_ = end_code + 1;
      running_bits_ = bits + 1;
      max_code_ = 1 << running_bits_;
      std::fill(keys_.begin(), keys_.end(), kEmpty);
    } else {
      Insert(key, running_code_++);
    }
  }
  PutCode(current);
  PutCode(end_code);
  FlushCodes();
}

void GifEncoder::PutCode(int code) {
  shift_word_ |= static_cast<uint32_t>(code) << shift_bits_;
  shift_bits_ += running_bits_;
  while (shift_bits_ >= 8) {
    PutByte(static_cast<uint8_t>(shift_word_));
    shift_word_ >>= 8;
    shift_bits_ -= 8;
  }
  // A code that no longer fits widens the codes after it.
  if (running_code_ >= max_code_ && code <= kLargestCode) max_code_ = 1 << ++running_bits_;
}

void GifEncoder::FlushCodes() {
  while (shift_bits_ > 0) {
    PutByte(static_cast<uint8_t>(shift_word_));
    shift_word_ >>= 8;
    shift_bits_ -= 8;
  }
  shift_bits_ = 0;
  if (block_[0] != 0) out_->insert(out_->end(), block_.begin(), block_.begin() + block_[0] + 1);
  out_->push_back(0);  // the end of the image's sub-blocks
  block_[0] = 0;
}

void GifEncoder::PutByte(uint8_t byte) {
  if (block_[0] == 255) {
    out_->insert(out_->end(), block_.begin(), block_.end());
    block_[0] = 0;
  }
  block_[++block_[0]] = byte;
}

int GifEncoder::Find(uint32_t key) const {
  for (size_t slot = SlotOf(key);; slot = (slot + 1) & (kSlots - 1)) {
    if (keys_[slot] == key) return codes_[slot];
    if (keys_[slot] == kEmpty) return -1;
  }
}

void GifEncoder::Insert(uint32_t key, int code) {
  size_t slot = SlotOf(key);
  while (keys_[slot] != kEmpty) slot = (slot + 1) & (kSlots - 1);
  keys_[slot] = key;
  codes_[slot] = static_cast<int16_t>(code);
}

}  // namespace record
