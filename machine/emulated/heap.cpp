#include "machine/emulated/heap.h"

#include <cstdlib>

namespace emu {

Heap::~Heap() {
  for (auto& block : blocks_) std::free(block.first);
}

void* Heap::Get(uint16_t size) {
  void* block = in_use_ + size > limit_ ? nullptr : std::malloc(size ? size : 1);
  if (block == nullptr) return nullptr;
  in_use_ += size;
  blocks_[block] = size;
  return block;
}

bool Heap::Release(void* block, uint16_t size) {
  const auto it = blocks_.find(block);
  if (it == blocks_.end() || it->second != size) return false;
  in_use_ -= size;
  blocks_.erase(it);
  std::free(block);
  return true;
}

}  // namespace emu
