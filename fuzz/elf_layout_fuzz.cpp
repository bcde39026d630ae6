// The EXE builder's reader of ELF files on any bytes: no read outside them,
// and an answer that fits them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dos/exe/elf_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> elf(data, data + size);
  exe::ElfLayout layout;
  std::string error;
  const bool ok = exe::ReadElfLayout(elf, &layout, &error);
  // A refusal says why; an answer comes only from a whole ELF header.
  if (!ok && error.empty()) std::abort();
  if (ok && size < 52) std::abort();
  return 0;
}
