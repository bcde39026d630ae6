// The packer of LOADER.EXE: its stream, decoded by the rules the unpacker
// follows (see dos/exe/unpack_stub.S), gives back the input.
#include "dos/exe/lzss.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/dos/lzss_unpack.h"
#include "tests/support/files.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Lzss, RoundTripsTextRunsNoiseAndWindowEdges) {
  std::mt19937 random(7);
  std::vector<uint8_t> noise(6000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  // A block repeated just inside and just outside the 4096-byte window.
  std::vector<uint8_t> far = noise;
  far.resize(4096 + 18);
  for (size_t i = 4096; i < far.size(); ++i) far[i] = far[i - 4096];
  std::vector<uint8_t> too_far = noise;
  too_far.resize(4097 + 18);
  for (size_t i = 4097; i < too_far.size(); ++i) too_far[i] = too_far[i - 4097];

  const std::vector<std::vector<uint8_t>> inputs = {
      {},
      {0x42},
      Bytes("abcabcabcabcabcabcabcabcabcabcabcabcabc"),
      std::vector<uint8_t>(1000, 0x20),
      noise,
      far,
      too_far,
      testing_support::ReadBytes(LOADER_BIN),
  };
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::vector<uint8_t> stream = exe::Pack(inputs[i]);
    std::vector<uint8_t> back;
    ASSERT_TRUE(lzss_reference::Unpack(stream, inputs[i].size(), &back)) << "input " << i;
    EXPECT_EQ(back, inputs[i]) << "input " << i;
  }
}

TEST(Lzss, UsesMatchesWhereTheyPay) {
  // 1000 equal bytes: one literal, then matches of 18 (17 bits each).
  const std::vector<uint8_t> run = exe::Pack(std::vector<uint8_t>(1000, 0x20));
  EXPECT_LT(run.size(), 140u);
  // Noise cannot shrink: a literal costs 9 bits.
  std::mt19937 random(11);
  std::vector<uint8_t> noise(800);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  EXPECT_EQ(exe::Pack(noise).size(), 900u);
  // The loader's image packs to well under its size.
  const std::vector<uint8_t> image = testing_support::ReadBytes(LOADER_BIN);
  ASSERT_FALSE(image.empty());
  EXPECT_LT(exe::Pack(image).size(), image.size() * 3 / 4);
}

}  // namespace
