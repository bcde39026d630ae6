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
    FreeBlock* Next;
    size_t Size;
  };
  static const size_t Granule = sizeof(FreeBlock);

  // The heap spans [start, end); start must be aligned to a granule.
  void Reset(uint8_t* start, uint8_t* end);
  // A block of at least size bytes, or a null pointer when none is free.
  void* Get(size_t size);
  // Gives back a block taken with the same size.
  void Release(void* block, size_t size);

  // Bytes between the highest block in use and the end.
  size_t Unused() const { return static_cast<size_t>(End - Top); }
  const FreeBlock* FreeList() const { return Free; }

 private:
  static size_t Round(size_t size);

  uint8_t* Top = nullptr;  // the lowest byte never handed out
  uint8_t* End = nullptr;
  FreeBlock* Free = nullptr;
};

#endif
