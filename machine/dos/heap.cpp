// The heap of machine.h: from the end of the stack to the end of the memory
// block DOS gave the program, at most to the end of the program's segment.
#include "machine/dos/heap.h"

#include "machine/dos/heap_blocks.h"
#include "machine/dos/real_mode.h"
#include "machine/dos/startup.h"
#include "machine/machine.h"

namespace {

const uint16_t kPspMemoryEnd = 2;  // PSP word: the segment past the block
const uint32_t kSegmentBytes = 0x10000;

HeapBlocks g_heap;

}  // namespace

void HeapSetUp() {
  const uint16_t block_end = real_mode::FarLoadWord(g_psp_segment, kPspMemoryEnd);
  const uint16_t own_segment = real_mode::CodeSegment();
  uint32_t end = block_end > own_segment ? static_cast<uint32_t>(block_end - own_segment) * 16 : 0;
  if (end > kSegmentBytes) end = kSegmentBytes;
  const auto start = reinterpret_cast<uintptr_t>(__heap_start);
  if (end < start) end = static_cast<uint32_t>(start);
  g_heap.Reset(reinterpret_cast<uint8_t*>(start),
               reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(end)));
}

void* HeapGet(uint16_t size) { return g_heap.Get(size); }

void HeapRelease(void* block, uint16_t size) { g_heap.Release(block, size); }
