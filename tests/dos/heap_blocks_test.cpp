// The heap of the DOS build on the host: first fit, merging on release, the
// top given back, and null when a block does not fit.
#include "machine/dos/heap_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

const size_t G = HeapBlocks::kGranule;

struct Arena {
  alignas(16) uint8_t bytes[4096 + 64];
  HeapBlocks heap;
  explicit Arena(size_t size) { heap.Reset(bytes, bytes + size); }
  uint8_t* At(size_t offset) { return bytes + offset; }
};

TEST(HeapBlocks, TheLoadersTwoPageBuffersFitOnlyInEightThousandBytes) {
  struct Case {
    size_t heap_size;
    bool first, second;
  };
  const size_t page = 4000;
  const size_t rounded = (page + G - 1) / G * G;
  for (const Case c :
       {Case{0, false, false}, Case{rounded - 1, false, false}, Case{rounded, true, false},
        Case{2 * rounded - 1, true, false}, Case{2 * rounded, true, true}}) {
    std::vector<uint8_t> memory(2 * rounded + 64);
    HeapBlocks heap;
    auto* start = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(memory.data()) + 15) &
                                             ~uintptr_t{15});
    heap.Reset(start, start + c.heap_size);
    void* work = heap.Get(page);
    void* pristine = heap.Get(page);
    EXPECT_EQ(work != nullptr, c.first) << "heap of " << c.heap_size;
    EXPECT_EQ(pristine != nullptr, c.second) << "heap of " << c.heap_size;
    if (work != nullptr && pristine != nullptr) {
      EXPECT_EQ(work, start);
      EXPECT_EQ(pristine, start + rounded);
      // Released in the loader's order, the heap is whole again.
      heap.Release(work, page);
      heap.Release(pristine, page);
      EXPECT_EQ(heap.Unused(), c.heap_size);
      EXPECT_EQ(heap.FreeList(), nullptr);
    }
  }
}

TEST(HeapBlocks, ReusesFreedBlocksFirstFitAndMergesNeighbours) {
  Arena arena(64 * G);
  HeapBlocks& heap = arena.heap;
  void* a = heap.Get(4 * G);
  void* b = heap.Get(4 * G);
  void* c = heap.Get(4 * G);
  ASSERT_EQ(a, arena.At(0));
  ASSERT_EQ(b, arena.At(4 * G));
  ASSERT_EQ(c, arena.At(8 * G));

  heap.Release(a, 4 * G);
  // A smaller block comes from the front of the freed one.
  EXPECT_EQ(heap.Get(G), arena.At(0));
  EXPECT_EQ(heap.Get(3 * G), arena.At(G));  // exactly the rest
  EXPECT_EQ(heap.FreeList(), nullptr);
  heap.Release(arena.At(G), 3 * G);
  heap.Release(arena.At(0), G);  // merges with the freed block after it
  ASSERT_NE(heap.FreeList(), nullptr);
  EXPECT_EQ(heap.FreeList()->size, 4 * G);

  heap.Release(b, 4 * G);  // merges with the freed block before it
  ASSERT_NE(heap.FreeList(), nullptr);
  EXPECT_EQ(heap.FreeList()->size, 8 * G);
  EXPECT_EQ(heap.FreeList()->next, nullptr);
  EXPECT_EQ(heap.Get(8 * G), arena.At(0));
  heap.Release(arena.At(0), 8 * G);

  heap.Release(c, 4 * G);  // reaches the top: everything is unused again
  EXPECT_EQ(heap.FreeList(), nullptr);
  EXPECT_EQ(heap.Unused(), 64 * G);
}

TEST(HeapBlocks, RoundsSizesToGranulesAndRefusesWhatDoesNotFit) {
  Arena arena(10 * G);
  HeapBlocks& heap = arena.heap;
  EXPECT_EQ(heap.Get(1), arena.At(0));
  EXPECT_EQ(heap.Get(G + 1), arena.At(G));
  EXPECT_EQ(heap.Get(0), arena.At(3 * G));  // even an empty block has a place
  EXPECT_EQ(heap.Unused(), 6 * G);
  EXPECT_EQ(heap.Get(6 * G + 1), nullptr);
  EXPECT_EQ(heap.Unused(), 6 * G) << "a refused request takes nothing";
  EXPECT_NE(heap.Get(6 * G), nullptr);
  EXPECT_EQ(heap.Get(1), nullptr);
}

TEST(HeapBlocks, AnEndBeforeTheStartIsAnEmptyHeap) {
  alignas(16) uint8_t bytes[64];
  HeapBlocks heap;
  heap.Reset(bytes + 32, bytes);
  EXPECT_EQ(heap.Unused(), 0u);
  EXPECT_EQ(heap.Get(1), nullptr);
}

}  // namespace
