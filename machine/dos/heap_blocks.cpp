#include "machine/dos/heap_blocks.h"

size_t HeapBlocks::Round(size_t size) {
  if (size == 0) size = 1;
  return (size + kGranule - 1) / kGranule * kGranule;
}

void HeapBlocks::Reset(uint8_t* start, uint8_t* end) {
  top_ = start;
  end_ = end > start ? end : start;
  free_ = nullptr;
}

void* HeapBlocks::Get(size_t size) {
  const size_t needed = Round(size);
  for (FreeBlock** link = &free_; *link != nullptr; link = &(*link)->next) {
    FreeBlock* block = *link;
    if (block->size < needed) continue;
    if (block->size == needed) {
      *link = block->next;
    } else {
      auto* rest = reinterpret_cast<FreeBlock*>(reinterpret_cast<uint8_t*>(block) + needed);
      rest->next = block->next;
      rest->size = block->size - needed;
      *link = rest;
    }
    return block;
  }
  if (static_cast<size_t>(end_ - top_) < needed) return nullptr;
  uint8_t* block = top_;
  top_ += needed;
  return block;
}

void HeapBlocks::Release(void* block, size_t size) {
  auto* freed = static_cast<FreeBlock*>(block);
  freed->size = Round(size);

  // Find the neighbours in address order.
  FreeBlock* before = nullptr;
  FreeBlock* after = free_;
  while (after != nullptr && after < freed) {
    before = after;
    after = after->next;
  }

  auto end_of = [](FreeBlock* b) { return reinterpret_cast<uint8_t*>(b) + b->size; };
  if (after != nullptr && end_of(freed) == reinterpret_cast<uint8_t*>(after)) {
    freed->size += after->size;
    after = after->next;
  }
  freed->next = after;
  if (before != nullptr && end_of(before) == reinterpret_cast<uint8_t*>(freed)) {
    before->size += freed->size;
    before->next = freed->next;
    freed = before;
  }
  if (before != freed) {
    if (before != nullptr)
      before->next = freed;
    else
      free_ = freed;
  }

  // A free block that reaches the top goes back to the unused space.
  if (freed->next == nullptr && end_of(freed) == top_) {
    top_ = reinterpret_cast<uint8_t*>(freed);
    if (freed == free_) {
      free_ = nullptr;
    } else {
      FreeBlock* last = free_;
      while (last->next != freed) last = last->next;
      last->next = nullptr;
    }
  }
}
