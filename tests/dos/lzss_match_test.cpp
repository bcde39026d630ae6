// The packer's stream, byte for byte, against one built here the plain way:
// every distance tried at every position for the longest match (the nearest
// on ties), then the same shortest parse. Inputs: the loader's image, the
// cells --make-exe packs for real art, and bytes made to stress the search
// (runs, short periods, few symbols, repeats at the window's edge).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dos/exe/lzss.h"
#include "host/show_art/art_show.h"
#include "tests/dos/lzss_unpack.h"
#include "tests/support/files.h"

namespace {

std::vector<uint8_t> PlainPack(const std::vector<uint8_t>& data) {
  const size_t n = data.size();
  // The longest match at each position (3 to 18 bytes, from at most 4096
  // back), the nearest on ties: every earlier position in reach that starts
  // with the same three bytes is tried.
  std::vector<size_t> length(n, 0);
  std::vector<size_t> distance(n, 0);
  std::map<uint32_t, std::vector<size_t>> starts;  // positions so far by their three bytes
  for (size_t i = 0; i + 3 <= n; ++i) {
    std::vector<size_t>& same = starts[data[i] << 16 | data[i + 1] << 8 | data[i + 2]];
    const size_t limit = std::min<size_t>(18, n - i);
    for (auto j = same.rbegin(); j != same.rend() && i - *j <= 4096; ++j) {
      size_t k = 0;
      while (k < limit && data[*j + k] == data[i + k]) ++k;
      if (k > length[i]) {
        length[i] = k;
        distance[i] = i - *j;
      }
      if (k == limit) break;
    }
    same.push_back(i);
  }
  // Fewest bits from each position to the end (9 a literal, 17 a match of 3
  // to 18 bytes); on equal bits the literal, then the shorter match.
  std::vector<size_t> bits(n + 1, 0);
  std::vector<size_t> take(n, 0);
  for (size_t i = n; i-- > 0;) {
    bits[i] = bits[i + 1] + 9;
    for (size_t l = 3; l <= length[i]; ++l) {
      if (bits[i + l] + 17 < bits[i]) {
        bits[i] = bits[i + l] + 17;
        take[i] = l;
      }
    }
  }
  std::vector<uint8_t> out;
  size_t flags = 0;
  int items = 0;
  for (size_t i = 0; i < n; i += take[i] == 0 ? 1 : take[i], ++items) {
    if (items % 8 == 0) {
      flags = out.size();
      out.push_back(0);
    }
    if (take[i] == 0) {
      out[flags] = static_cast<uint8_t>(out[flags] | 1 << items % 8);
      out.push_back(data[i]);
    } else {
      const size_t word = (distance[i] - 1) | (take[i] - 3) << 12;
      out.push_back(static_cast<uint8_t>(word));
      out.push_back(static_cast<uint8_t>(word >> 8));
    }
  }
  return out;
}

// Bytes drawn from the first `symbols` of `alphabet`.
std::vector<uint8_t> Drawn(size_t size, const std::string& alphabet, size_t symbols,
                           uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(alphabet[random() % symbols]);
  return bytes;
}

std::vector<uint8_t> Repeated(const std::string& period, size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(period[i % period.size()]);
  return bytes;
}

// Noise whose first `block` bytes come again `distance` bytes on.
std::vector<uint8_t> EchoAt(size_t distance, size_t block) {
  std::vector<uint8_t> bytes(distance + block);
  std::mt19937 random(static_cast<uint32_t>(distance));
  for (size_t i = 0; i < distance; ++i) bytes[i] = static_cast<uint8_t>(random());
  for (size_t i = distance; i < bytes.size(); ++i) bytes[i] = bytes[i - distance];
  return bytes;
}

// Text-mode cells: a few characters in a few colours, in runs.
std::vector<uint8_t> CellRuns(size_t cells, uint32_t seed) {
  std::mt19937 random(seed);
  const uint8_t characters[] = {0x20, 0xDB, 0xB0, 0xB1, 0xDF};
  const uint8_t colours[] = {0x07, 0x0F, 0x1F, 0x20};
  std::vector<uint8_t> bytes;
  while (bytes.size() < cells * 2) {
    const uint8_t c = characters[random() % 5];
    const uint8_t a = colours[random() % 4];
    for (size_t run = random() % 24 + 1; run > 0; --run) {
      bytes.push_back(c);
      bytes.push_back(a);
    }
  }
  bytes.resize(cells * 2);
  return bytes;
}

void ExpectPlainPackAndRoundTrip(const std::vector<uint8_t>& input, const std::string& name) {
  const std::vector<uint8_t> stream = exe::Pack(input);
  const std::vector<uint8_t> plain = PlainPack(input);
  const auto differ = std::mismatch(stream.begin(), stream.end(), plain.begin(), plain.end());
  EXPECT_TRUE(stream == plain) << name << ": " << stream.size() << " bytes, the plain search's "
                               << plain.size() << "; they differ from byte "
                               << differ.first - stream.begin();
  std::vector<uint8_t> back;
  EXPECT_TRUE(lzss_reference::Unpack(stream, input.size(), &back)) << name;
  EXPECT_TRUE(back == input) << name << " does not come back";
}

TEST(LzssMatches, AreThoseOfThePlainSearchOnBuiltInputs) {
  const std::string letters = "abcdefgh";
  const struct {
    std::string name;
    std::vector<uint8_t> bytes;
  } inputs[] = {
      {"empty", {}},
      {"one byte", {0x42}},
      {"two equal", {7, 7}},
      {"three equal", {7, 7, 7}},
      {"run of 18", std::vector<uint8_t>(18, 0)},
      {"run of 19", std::vector<uint8_t>(19, 0)},
      {"run of 22", std::vector<uint8_t>(22, 0)},
      {"zeros", std::vector<uint8_t>(9000, 0)},
      {"period 2", Repeated("ab", 9001)},
      {"period 3", Repeated("abc", 9002)},
      {"period 3 then 2",
       [] {
         std::vector<uint8_t> b = Repeated("xyz", 3000);
         const std::vector<uint8_t> tail = Repeated("xy", 3000);
         b.insert(b.end(), tail.begin(), tail.end());
         return b;
       }()},
      {"window - 1", Drawn(4095, letters, 3, 1)},
      {"window", Drawn(4096, letters, 3, 2)},
      {"window + 1", Drawn(4097, letters, 3, 3)},
      {"echo at 4095", EchoAt(4095, 20)},
      {"echo at 4096", EchoAt(4096, 20)},
      {"echo at 4097", EchoAt(4097, 20)},
      {"two symbols", Drawn(5000, letters, 2, 4)},
      {"four symbols", Drawn(12000, letters, 4, 5)},
      {"all bytes", Drawn(
                        6000,
                        [] {
                          std::string all(256, '\0');
                          for (int b = 0; b < 256; ++b)
                            all[static_cast<size_t>(b)] = static_cast<char>(b);
                          return all;
                        }(),
                        256, 6)},
      {"cell runs", CellRuns(8000, 7)},
  };
  for (const auto& input : inputs) ExpectPlainPackAndRoundTrip(input.bytes, input.name);
}

TEST(LzssMatches, AreThoseOfThePlainSearchOnTheLoaderAndRealArt) {
  ExpectPlainPackAndRoundTrip(testing_support::ReadBytes(LOADER_BIN), "loader.bin");
  // Art of tests/data/text0wnz (its LICENSE names it), as --make-exe packs it.
  for (const char* piece : {"LDA-ANSIACADEMY.ANS", "xz-neuromancer.xb"}) {
    show_art::ArtRequest request;
    request.file = std::string(ART_DIR) + "/" + piece;
    show_art::PreparedArt art;
    std::string error;
    ASSERT_TRUE(show_art::PrepareArt(request, &art, &error)) << error;
    ExpectPlainPackAndRoundTrip(art.cells, piece);
  }
}

}  // namespace
