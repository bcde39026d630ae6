// The EXE files of the DOS build as DOS reads their headers: what DOS loads,
// where it starts the program and how much memory it gives it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

struct MzHeader {
  uint16_t last_page_bytes, pages, relocations, header_paragraphs, minimum, maximum, ss, sp,
      checksum, ip, cs, relocation_table;
};

uint16_t Word(const std::vector<uint8_t>& file, size_t at) {
  return static_cast<uint16_t>(file[at] | file[at + 1] << 8);
}

MzHeader Header(const std::vector<uint8_t>& file) {
  MzHeader h{};
  uint16_t* fields[] = {&h.last_page_bytes, &h.pages,   &h.relocations, &h.header_paragraphs,
                        &h.minimum,         &h.maximum, &h.ss,          &h.sp,
                        &h.checksum,        &h.ip,      &h.cs,          &h.relocation_table};
  for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = Word(file, 2 + 2 * i);
  return h;
}

// The bytes of the file DOS loads: header included, per the page count.
size_t DeclaredEnd(const MzHeader& h) {
  return h.last_page_bytes == 0 ? h.pages * 512u : (h.pages - 1u) * 512u + h.last_page_bytes;
}

TEST(LoaderExe, IsAtMostEightKibibytesWithTheSauceTrailerPastTheDeclaredImage) {
  const std::vector<uint8_t> file = testing_support::ReadBytes(LOADER_EXE);
  ASSERT_GE(file.size(), 512u);
  ASSERT_EQ(file[0], 'M');
  ASSERT_EQ(file[1], 'Z');
  const MzHeader h = Header(file);
  EXPECT_LE(file.size(), 8192u);
  EXPECT_EQ(h.relocations, 0);
  // Whole pages: DOSBox loads whole 512-byte pages, so the trailer starts on
  // a page of its own that the header does not count.
  EXPECT_EQ(h.last_page_bytes, 0);
  const size_t end = DeclaredEnd(h);
  ASSERT_EQ(file.size(), end + 1 + 128) << "0x1A and the record follow the image";
  EXPECT_EQ(file[end], 0x1A);
  EXPECT_EQ(std::string(file.begin() + static_cast<long>(end) + 1,
                        file.begin() + static_cast<long>(end) + 6),
            "SAUCE");
  RecordProperty("LoaderExeBytes", std::to_string(file.size()));
}

TEST(LoaderExe, EntersATinyModelImageAtItsStartWithTheStackInsideTheRequestedMemory) {
  const std::vector<uint8_t> file = testing_support::ReadBytes(LOADER_EXE);
  ASSERT_GE(file.size(), 32u);
  const MzHeader h = Header(file);
  EXPECT_EQ(h.cs, 0) << "CS is the load segment";
  EXPECT_EQ(h.ss, 0) << "SS is the load segment";
  EXPECT_EQ(h.ip, 0);
  const uint32_t loaded = static_cast<uint32_t>(DeclaredEnd(h)) - h.header_paragraphs * 16u;
  const uint32_t memory = loaded + h.minimum * 16u;
  EXPECT_LE(memory, 0x10000u) << "one 64 KiB segment";
  EXPECT_GT(h.sp, 0);
  EXPECT_LE(h.sp, memory);
  EXPECT_EQ(h.maximum, 0xFFFF) << "the heap gets what DOS can give";
}

TEST(LoaderMinExe, AsksForExactlyTheMinimumAndDiffersOnlyInThat) {
  const std::vector<uint8_t> loader = testing_support::ReadBytes(LOADER_EXE);
  const std::vector<uint8_t> minimum = testing_support::ReadBytes(LOADMIN_EXE);
  ASSERT_GE(minimum.size(), 32u);
  const MzHeader h = Header(minimum);
  EXPECT_EQ(h.maximum, h.minimum);
  ASSERT_EQ(minimum.size() + 129, loader.size()) << "the same image, without the trailer";
  for (size_t i = 0; i < minimum.size(); ++i)
    if (i != 12 && i != 13) {
      ASSERT_EQ(minimum[i], loader[i]) << "byte " << i;
    }
}

}  // namespace
