// DOS EXE files of the DOS build: a 32-byte MZ header without relocations
// in front of a tiny-model image (CS = SS = the load segment), the image
// padded to a whole 512-byte page so that DOS, which may load whole pages,
// loads nothing that follows the file's declared end.
#ifndef ANSILOADER_DOS_EXE_MZ_EXE_H
#define ANSILOADER_DOS_EXE_MZ_EXE_H

#include <cstdint>
#include <string>
#include <vector>

namespace exe {

inline constexpr size_t kHeaderSize = 32;
inline constexpr size_t kPageSize = 512;
inline constexpr uint32_t kSegmentLimit = 0x10000;

struct ExeRequest {
  // Data loaded in front of the program (a program that presents art: its
  // packed cells), padded to whole paragraphs; the program's segment (CS =
  // SS) starts after it.
  std::vector<uint8_t> front;
  std::vector<uint8_t> image;  // loaded at offset 0 of the program's segment
  uint16_t entry = 0;          // IP
  uint16_t stack_top = 0;      // SP
  uint32_t memory_end = 0;     // bytes from the program's segment the program needs
  // Bytes the program needs beyond its 64 KiB segment (the art's cells,
  // unpacked); DOS refuses to load it where they are not free.
  uint32_t memory_after = 0;
  bool minimum_memory = false;  // ask DOS for no memory beyond what it needs
};

// Bytes from the program segment prefix to the end of the memory a program
// made by BuildExe needs.
uint32_t MemoryNeeded(const ExeRequest& request);

// The whole file; false with a message when the request cannot be met.
bool BuildExe(const ExeRequest& request, std::vector<uint8_t>* file, std::string* error);

// A packed image: the unpacker stub with its parameter block (the last
// three words: image size, copy-to offset, packed size) filled in, then the
// packed stream of the program image. *memory_end is raised to what the
// unpacking needs and *stack_top set for the stub.
bool BuildPackedImage(const std::vector<uint8_t>& stub, const std::vector<uint8_t>& program,
                      uint32_t* memory_end, uint16_t* stack_top, std::vector<uint8_t>* image,
                      std::string* error);

}  // namespace exe

#endif
