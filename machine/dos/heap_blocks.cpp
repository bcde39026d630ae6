#include "machine/dos/heap_blocks.h"

size_t HeapBlocks::Round(size_t size) {
  if (size == 0) size = 1;
  return (size + Granule - 1) / Granule * Granule;
}

void HeapBlocks::Reset(uint8_t* start, uint8_t* end) {
  Top = start;
  End = end > start ? end : start;
  Free = nullptr;
}

void* HeapBlocks::Get(size_t size) {
  const size_t needed = Round(size);
  for (FreeBlock** link = &Free; *link != nullptr; link = &(*link)->Next) {
    FreeBlock* block = *link;
    if (block->Size < needed) continue;
    if (block->Size == needed) {
      *link = block->Next;
    } else {
      auto* rest = reinterpret_cast<FreeBlock*>(reinterpret_cast<uint8_t*>(block) + needed);
      rest->Next = block->Next;
      rest->Size = block->Size - needed;
      *link = rest;
    }
    return block;
  }
  if (static_cast<size_t>(End - Top) < needed) return nullptr;
  uint8_t* block = Top;
  Top += needed;
  return block;
}

void HeapBlocks::Release(void* block, size_t size) {
  auto* freed = static_cast<FreeBlock*>(block);
  freed->Size = Round(size);

  // Find the neighbours in address order.
  FreeBlock* before = nullptr;
  FreeBlock* after = Free;
  while (after != nullptr && after < freed) {
    before = after;
    after = after->Next;
  }

  auto end_of = [](FreeBlock* b) { return reinterpret_cast<uint8_t*>(b) + b->Size; };
  if (after != nullptr && end_of(freed) == reinterpret_cast<uint8_t*>(after)) {
    freed->Size += after->Size;
    after = after->Next;
  }
  freed->Next = after;
  if (before != nullptr && end_of(before) == reinterpret_cast<uint8_t*>(freed)) {
    before->Size += freed->Size;
    before->Next = freed->Next;
    freed = before;
  }
  if (before != freed) {
    if (before != nullptr) before->Next = freed;
    else Free = freed;
  }

  // A free block that reaches the top goes back to the unused space.
  if (freed->Next == nullptr && end_of(freed) == Top) {
    Top = reinterpret_cast<uint8_t*>(freed);
    if (freed == Free) {
      Free = nullptr;
    } else {
      FreeBlock* last = Free;
      while (last->Next != freed) last = last->Next;
      last->Next = nullptr;
    }
  }
}
