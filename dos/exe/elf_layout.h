// What the EXE builder needs from the linked 32-bit ELF file of a DOS
// program: its entry offset and the end of the memory it uses.
#ifndef ANSILOADER_DOS_EXE_ELF_LAYOUT_H
#define ANSILOADER_DOS_EXE_ELF_LAYOUT_H

#include <cstdint>
#include <string>
#include <vector>

namespace exe {

struct ElfLayout {
  uint32_t entry = 0;
  uint32_t memory_end = 0;  // highest end of a loadable segment in memory
};

// False with a message when the bytes are not a 32-bit little-endian ELF
// executable with loadable segments.
bool ReadElfLayout(const std::vector<uint8_t>& elf, ElfLayout* layout, std::string* error);

}  // namespace exe

#endif
