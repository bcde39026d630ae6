// The heap of machine.h: from the end of the stack to the end of the memory
// block DOS gave the program, at most to the end of the program's segment.
#include "machine/dos/heap.h"

#include "machine/dos/heap_blocks.h"
#include "machine/dos/real_mode.h"
#include "machine/dos/startup.h"
#include "machine/machine.h"

namespace {

const uint16_t PspMemoryEnd = 2;  // PSP word: the segment past the block
const uint32_t SegmentBytes = 0x10000;

HeapBlocks ProgramHeap;

}  // namespace

void HeapSetUp() {
  const uint16_t blockEnd = real_mode::FarLoadWord(DosPspSegment, PspMemoryEnd);
  const uint16_t ownSegment = real_mode::CodeSegment();
  uint32_t end = blockEnd > ownSegment
                     ? static_cast<uint32_t>(blockEnd - ownSegment) * 16
                     : 0;
  if (end > SegmentBytes) end = SegmentBytes;
  const auto start = reinterpret_cast<uintptr_t>(__heap_start);
  if (end < start) end = static_cast<uint32_t>(start);
  ProgramHeap.Reset(reinterpret_cast<uint8_t*>(start),
                    reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(end)));
}

void* HeapGet(uint16_t size) { return ProgramHeap.Get(size); }

void HeapRelease(void* block, uint16_t size) { ProgramHeap.Release(block, size); }
