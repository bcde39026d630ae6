#include "dos/exe/program_exe.h"

#include "dos/exe/elf_layout.h"
#include "dos/exe/mz_exe.h"

namespace exe {

bool BuildProgramExe(const ProgramExeRequest& request, std::vector<uint8_t>* file,
                     std::string* error, uint32_t* memory) {
  ElfLayout layout;
  if (!ReadElfLayout(request.elf, &layout, error)) return false;
  if (request.image.size() > layout.memory_end || layout.memory_end >= kSegmentLimit) {
    *error = "the image does not match the linked program";
    return false;
  }

  ExeRequest exe;
  exe.minimum_memory = request.minimum_memory;
  exe.front = request.front;
  exe.memory_after = request.memory_after;
  exe.memory_end = layout.memory_end;
  if (request.stub.empty()) {
    exe.image = request.image;
    exe.entry = static_cast<uint16_t>(layout.entry);
    exe.stack_top = static_cast<uint16_t>(layout.memory_end & ~1u);
  } else {
    if (layout.entry != 0) {
      *error = "a packed program must start at offset 0";
      return false;
    }
    if (!BuildPackedImage(request.stub, request.image, &exe.memory_end, &exe.stack_top, &exe.image,
                          error))
      return false;
  }
  if (memory != nullptr) *memory = MemoryNeeded(exe);
  return BuildExe(exe, file, error);
}

}  // namespace exe
