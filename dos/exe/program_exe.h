// A DOS program linked for the tiny model turned into the bytes of its EXE
// file: the layout from its ELF file, the flat image, and, when packed, the
// unpacker in front. Shared by the build's make_exe and the host program's
// export of art as a DOS program.
#ifndef ANSILOADER_DOS_EXE_PROGRAM_EXE_H
#define ANSILOADER_DOS_EXE_PROGRAM_EXE_H

#include <cstdint>
#include <string>
#include <vector>

namespace exe {

struct ProgramExeRequest {
  std::vector<uint8_t> elf;     // the linked program: entry and memory it uses
  std::vector<uint8_t> image;   // its flat image (objcopy -O binary), or the
                                // start of it when the rest is never read
  std::vector<uint8_t> stub;    // the unpacker; empty: stored unpacked
  bool minimum_memory = false;  // ask DOS for no memory beyond the program's
  // Loaded in front of the program, and the memory it needs beyond its
  // segment (ExeRequest).
  std::vector<uint8_t> front;
  uint32_t memory_after = 0;
};

// The EXE file; false with a message when the parts do not fit together.
// *memory (when given): bytes from its PSP to the end of the memory it needs.
bool BuildProgramExe(const ProgramExeRequest& request, std::vector<uint8_t>* file,
                     std::string* error, uint32_t* memory = nullptr);

}  // namespace exe

#endif
