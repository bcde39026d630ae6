#include "dos/exe/lzss.h"

#include <algorithm>
#include <cstddef>

namespace exe {

namespace {

struct Match {
  int length = 0;
  int distance = 0;
};

// The longest match for each position, nearest distance first on ties.
std::vector<Match> LongestMatches(const std::vector<uint8_t>& data) {
  const size_t n = data.size();
  std::vector<Match> matches(n);
  for (size_t i = 0; i < n; ++i) {
    const size_t limit = std::min<size_t>(kMaximumMatch, n - i);
    const size_t first = i > static_cast<size_t>(kWindow) ? i - kWindow : 0;
    for (size_t j = i; j-- > first;) {
      size_t k = 0;
      while (k < limit && data[j + k] == data[i + k]) ++k;
      if (static_cast<int>(k) > matches[i].length) {
        matches[i] = {static_cast<int>(k), static_cast<int>(i - j)};
        if (k == limit) break;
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
