#include "dos/exe/lzss.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace exe {

namespace {

struct Match {
  int length = 0;
  int distance = 0;
};

// Positions are chained by a hash of the three bytes they start with, so
// that only earlier positions that may match are compared; up to 2^16
// chains, fewer for a short input.
constexpr int kMostHashBits = 16;

int HashBitsFor(size_t size) {
  int bits = 8;
  while (bits < kMostHashBits && size_t{1} << bits < size) ++bits;
  return bits;
}

uint32_t HashOf(const uint8_t* bytes, int bits) {
  const uint32_t key = bytes[0] | bytes[1] << 8 | static_cast<uint32_t>(bytes[2]) << 16;
  return key * 2654435761u >> (32 - bits);
}

// The longest match for each position, nearest distance first on ties;
// lengths below kMinimumMatch are left at 0.
std::vector<Match> LongestMatches(const std::vector<uint8_t>& data) {
  const int32_t n = static_cast<int32_t>(data.size());
  const uint8_t* bytes = data.data();
  // earlier[p]: the last position before p whose three bytes hash as p's do
  // (-1: none), so that each chain runs nearest first; rarity[p]: how many
  // positions that chain holds in all.
  std::vector<int32_t> earlier(data.size(), -1);
  std::vector<int32_t> rarity(data.size(), 0);
  {
    const int bits = HashBitsFor(data.size());
    std::vector<int32_t> last(size_t{1} << bits, -1);
    std::vector<int32_t> count(size_t{1} << bits, 0);
    for (int32_t p = 0; n - p >= kMinimumMatch; ++p) {
      const uint32_t hash = HashOf(bytes + p, bits);
      earlier[p] = last[hash];
      last[hash] = p;
      ++count[hash];
    }
    for (int32_t p = 0; n - p >= kMinimumMatch; ++p) rarity[p] = count[HashOf(bytes + p, bits)];
  }

  std::vector<Match> matches(data.size());
  for (int32_t i = 0; n - i >= kMinimumMatch; ++i) {
    const uint8_t* here = bytes + i;
    const int limit = std::min(kMaximumMatch, n - i);
    const int32_t first = std::max(0, i - kWindow);
    int best = kMinimumMatch - 1;
    // Only a j that agrees with i at bytes 0 to best gives a longer match,
    // so j + offset is on the chain of i + offset for any offset up to
    // best - 2: the search walks that chain (candidate j: entry - offset),
    // nearest first, and after each longer match moves to the shortest of
    // those chains. It goes on below the match at j: from j + offset, on
    // that chain when j agrees there (offset up to best - 3), else from
    // i + offset, passing over the entries down to j + offset.
    int offset = 0;
    int32_t below = i;
    for (int32_t at = earlier[i]; at >= 0; at = earlier[at]) {
      const int32_t j = at - offset;
      if (j >= below) continue;
      if (j < first) break;
      const uint8_t* there = bytes + j;
      if (there[best] != here[best]) continue;
      int k = 0;
      while (k < limit && there[k] == here[k]) ++k;
      if (k > best) {
        best = k;
        matches[i] = {k, i - j};
        if (k == limit) break;
        offset = 0;
        for (int m = 1; m <= best - (kMinimumMatch - 1); ++m)
          if (rarity[i + m] < rarity[i + offset]) offset = m;
        below = j;
        at = offset <= best - kMinimumMatch ? j + offset : i + offset;
      }
    }
  }
  return matches;
}

}  // namespace

std::vector<uint8_t> Pack(const std::vector<uint8_t>& data) {
  const size_t n = data.size();
  const std::vector<Match> matches = LongestMatches(data);

  // cost[i]: fewest bits to code data[i..]; step[i]: the item taken at i
  // (0 for a literal, else a match length).
  std::vector<size_t> cost(n + 1, 0);
  std::vector<int> step(n, 0);
  for (size_t i = n; i-- > 0;) {
    cost[i] = cost[i + 1] + 9;
    for (int length = kMinimumMatch; length <= matches[i].length; ++length) {
      const size_t c = cost[i + length] + 17;
      if (c < cost[i]) {
        cost[i] = c;
        step[i] = length;
      }
    }
  }

  std::vector<uint8_t> out;
  size_t flags_at = 0;
  int items = 8;
  for (size_t i = 0; i < n;) {
    if (items == 8) {
      flags_at = out.size();
      out.push_back(0);
      items = 0;
    }
    if (step[i] == 0) {
      out[flags_at] = static_cast<uint8_t>(out[flags_at] | 1 << items);
      out.push_back(data[i]);
      ++i;
    } else {
      const int word = (matches[i].distance - 1) | (step[i] - kMinimumMatch) << 12;
      out.push_back(static_cast<uint8_t>(word));
      out.push_back(static_cast<uint8_t>(word >> 8));
      i += static_cast<size_t>(step[i]);
    }
    ++items;
  }
  return out;
}

}  // namespace exe
