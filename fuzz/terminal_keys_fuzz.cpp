// The terminal key decoder on any bytes. The terminal's bytes arrive split
// at any point: read in pieces they give the same keys as read at once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/display/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses where the rest is cut.
  uint32_t cuts = data[0] * 2654435761u + 1;
  const auto* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t count = size - 1;

  display::TerminalKeyDecoder whole;
  whole.Feed(bytes, count);
  const std::vector<display::KeyPress> at_once = whole.Take(true);

  display::TerminalKeyDecoder pieces;
  std::vector<display::KeyPress> in_pieces;
  for (size_t at = 0; at < count;) {
    cuts = cuts * 1103515245u + 12345u;
    const size_t piece = std::min<size_t>(1 + (cuts >> 16) % 8, count - at);
    pieces.Feed(bytes + at, piece);
    at += piece;
    const std::vector<display::KeyPress> keys = pieces.Take(false);
    in_pieces.insert(in_pieces.end(), keys.begin(), keys.end());
  }
  const std::vector<display::KeyPress> rest = pieces.Take(true);
  in_pieces.insert(in_pieces.end(), rest.begin(), rest.end());

  if (in_pieces != at_once) std::abort();
  // Everything has been taken once the terminal is idle.
  if (!whole.Take(true).empty() || !pieces.Take(true).empty()) std::abort();
  return 0;
}
