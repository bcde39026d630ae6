// The bytes of a GIF89a file: the header and logical screen with a global
// table of 256 colours (filled in later, at kGlobalTableOffset), the loop
// block, graphics controls and images of indexed pixels. Pixels are
// compressed by LZW with codes from the table's bits + 1 up to 12 bits, a
// clear code whenever the code table is full, and sub-blocks of 255 bytes:
// the same bytes giflib writes for the same calls, so that files made
// before stay byte for byte what they were. Needs no library, so the web
// page's module makes the same files.
#ifndef ANSILOADER_HOST_RECORD_GIF_ENCODER_H
#define ANSILOADER_HOST_RECORD_GIF_ENCODER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace record {

class GifEncoder {
 public:
  // Where the global table's colours go: after "GIF89a" and the screen.
  static constexpr uint64_t kGlobalTableOffset = 13;
  // The delay's place in a graphics control, from its first byte.
  static constexpr uint64_t kDelayInControl = 4;
  // No transparent index.
  static constexpr int kOpaque = -1;

  // Bytes go to `out`, appended: the caller writes them on.
  explicit GifEncoder(std::vector<uint8_t>* out) : out_(out) {}

  // The header, the screen of width x height with a global table of 256
  // black colours, and the loop block: `plays` times in all (the block
  // counts the repeats after the first), 0 forever, 1 no block.
  void Start(int width, int height, int plays);
  // A graphics control for the image after it: left in place for the
  // next (disposal "do not dispose"), shown `delay_cs` hundredths of a
  // second, `transparent` the index of no colour or kOpaque.
  void Control(int delay_cs, int transparent);
  // An image at (left, top) of `indices` (width x height bytes); with
  // `local` its own table of local->size() colours (0xRRGGBB, a power of
  // two, at least 2), else the global one.
  void Image(int left, int top, int width, int height, const std::vector<uint32_t>* local,
             const uint8_t* indices);
  // The trailer.
  void End();

 private:
  void Word(int value);
  // LZW of `count` indices of `bits` bits (at least 2).
  void Compress(const uint8_t* indices, size_t count, int bits);
  void PutCode(int code);
  void FlushCodes();
  void PutByte(uint8_t byte);
  int Find(uint32_t key) const;
  void Insert(uint32_t key, int code);

  std::vector<uint8_t>* out_;
  // The LZW state of the image being written.
  int clear_code_ = 0;
  int running_code_ = 0;
  int running_bits_ = 0;
  int max_code_ = 0;
  uint32_t shift_word_ = 0;
  int shift_bits_ = 0;
  std::array<uint8_t, 256> block_{};  // block_[0]: the bytes in it
  // Strings seen: (prefix code << 8 | index) to code, open addressing.
  static constexpr size_t kSlots = 8192;
  std::vector<uint32_t> keys_ = std::vector<uint32_t>(kSlots);
  std::vector<int16_t> codes_ = std::vector<int16_t>(kSlots);
};

}  // namespace record

#endif
