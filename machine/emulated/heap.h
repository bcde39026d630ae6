// The DOS memory the loader's page buffers come from, with a limit on the
// bytes handed out, so that tests and --heap-limit can make it run short.
#ifndef ANSILOADER_MACHINE_EMULATED_HEAP_H
#define ANSILOADER_MACHINE_EMULATED_HEAP_H

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace emu {

class Heap {
 public:
  Heap() = default;
  ~Heap();
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  void SetLimit(size_t bytes) { limit_ = bytes; }
  // A block of `size` bytes, or null when it would pass the limit.
  void* Get(uint16_t size);
  // False, and nothing released, when `block` of `size` bytes is not one
  // this heap handed out.
  bool Release(void* block, uint16_t size);

  size_t InUse() const { return in_use_; }
  size_t Blocks() const { return blocks_.size(); }

 private:
  size_t limit_ = 0x10000;
  size_t in_use_ = 0;
  std::unordered_map<void*, uint16_t> blocks_;
};

}  // namespace emu

#endif
