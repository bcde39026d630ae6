#include "dos/exe/elf_layout.h"

#include <algorithm>

namespace exe {

namespace {

const uint32_t kLoadSegment = 1;  // PT_LOAD

uint32_t Read(const std::vector<uint8_t>& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
  return value;
}

}  // namespace

bool ReadElfLayout(const std::vector<uint8_t>& elf, ElfLayout* layout, std::string* error) {
  const bool is_elf32_le = elf.size() >= 52 && elf[0] == 0x7F && elf[1] == 'E' && elf[2] == 'L' &&
                           elf[3] == 'F' && elf[4] == 1 && elf[5] == 1;
  if (!is_elf32_le) {
    *error = "not a 32-bit little-endian ELF file";
    return false;
  }
  layout->entry = Read(elf, 24, 4);
  const uint32_t table = Read(elf, 28, 4);
  const uint32_t entry_size = Read(elf, 42, 2);
  const uint32_t count = Read(elf, 44, 2);
  if (entry_size < 32 || table + static_cast<uint64_t>(entry_size) * count > elf.size()) {
    *error = "its program header table is cut short";
    return false;
  }
  layout->memory_end = 0;
  bool any = false;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = table + static_cast<size_t>(i) * entry_size;
    if (Read(elf, at, 4) != kLoadSegment) continue;
    const uint64_t end = static_cast<uint64_t>(Read(elf, at + 8, 4)) + Read(elf, at + 20, 4);
    if (end > 0xFFFFFFFFu) {
      *error = "a segment ends beyond 4 GiB";
      return false;
    }
    layout->memory_end = std::max(layout->memory_end, static_cast<uint32_t>(end));
    any = true;
  }
  if (!any) {
    *error = "it has no loadable segment";
    return false;
  }
  return true;
}

}  // namespace exe
