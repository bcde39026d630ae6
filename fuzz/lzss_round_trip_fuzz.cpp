// The packer of LOADER.EXE on any bytes: its stream decodes, by the rules
// of the unpacker, to the same bytes and is never longer than all literals.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dos/exe/lzss.h"
#include "tests/dos/lzss_unpack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> input(data, data + size);
  const std::vector<uint8_t> stream = exe::Pack(input);
  std::vector<uint8_t> back;
  if (!lzss_reference::Unpack(stream, input.size(), &back) || back != input) std::abort();
  // One flag byte per eight items, each a literal at worst.
  if (stream.size() > size + (size + 7) / 8) std::abort();
  return 0;
}
