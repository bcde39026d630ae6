// The heap of the DOS build: first fit over one range of memory, with the
// free blocks kept in an address-ordered list inside the freed memory and
// neighbours merged on release. Sizes are rounded up to whole granules (the
// size of a free-list entry). Plain C++, so it also builds for tests.
#ifndef ANSILOADER_MACHINE_DOS_HEAP_BLOCKS_H
#define ANSILOADER_MACHINE_DOS_HEAP_BLOCKS_H

#include <stddef.h>
#include <stdint.h>

class HeapBlocks {
 public:
  struct FreeBlock {
    FreeBlock* next;
    size_t size;
  };
  static const size_t kGranule = sizeof(FreeBlock);

  // The heap spans [start, end); start must be aligned to a granule.
  void Reset(uint8_t* start, uint8_t* end);
  // A block of at least size bytes, or a null pointer when none is free.
  void* Get(size_t size);
  // Gives back a block taken with the same size.
  void Release(void* block, size_t size);

  // Bytes between the highest block in use and the end.
  size_t Unused() const { return static_cast<size_t>(end_ - top_); }
  const FreeBlock* FreeList() const { return free_; }

 private:
  static size_t Round(size_t size);

  uint8_t* top_ = nullptr;  // the lowest byte never handed out
  uint8_t* end_ = nullptr;
  FreeBlock* free_ = nullptr;
};

#endif
