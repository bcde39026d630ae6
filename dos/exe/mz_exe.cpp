#include "dos/exe/mz_exe.h"

#include <algorithm>

#include "dos/exe/lzss.h"

namespace exe {

namespace {

const uint16_t kHeaderParagraphs = kHeaderSize / 16;
const uint16_t kRelocationTableOffset = 0x1C;
const uint32_t kStubStack = 512;  // for the unpacker and interrupts meanwhile
const uint32_t kPspSize = 256;

void PutWord(std::vector<uint8_t>* bytes, size_t at, uint32_t value) {
  (*bytes)[at] = static_cast<uint8_t>(value);
  (*bytes)[at + 1] = static_cast<uint8_t>(value >> 8);
}

uint32_t AlignParagraph(uint32_t value) { return (value + 15) & ~uint32_t{15}; }

}  // namespace

uint32_t MemoryNeeded(const ExeRequest& request) {
  const uint32_t front = AlignParagraph(static_cast<uint32_t>(request.front.size()));
  const uint32_t program = request.memory_after > 0 ? kSegmentLimit : request.memory_end;
  return kPspSize + front + program + AlignParagraph(request.memory_after);
}

bool BuildExe(const ExeRequest& request, std::vector<uint8_t>* file, std::string* error) {
  const uint32_t front = AlignParagraph(static_cast<uint32_t>(request.front.size()));
  const size_t unpadded = kHeaderSize + front + request.image.size();
  const size_t total = (unpadded + kPageSize - 1) / kPageSize * kPageSize;
  const uint32_t load_size = static_cast<uint32_t>(total - kHeaderSize);
  if (request.memory_end > kSegmentLimit || request.image.size() > kSegmentLimit) {
    *error = "the program does not fit in one 64 KiB segment";
    return false;
  }
  if (request.stack_top > request.memory_end && request.stack_top != 0) {
    *error = "the stack lies beyond the program's memory";
    return false;
  }
  if (front / 16 > 0xFFFF - kSegmentLimit / 16) {
    *error = "the data in front of the program is too large";
    return false;
  }
  const uint32_t needed = MemoryNeeded(request) - kPspSize;
  const uint32_t beyond = needed > load_size ? needed - load_size : 0;
  const uint32_t minimum = (beyond + 15) / 16;
  if (minimum > 0xFFFF) {
    *error = "the program needs more memory than DOS can give";
    return false;
  }
  const uint32_t program_segment = front / 16;

  file->assign(total, 0);
  (*file)[0] = 'M';
  (*file)[1] = 'Z';
  PutWord(file, 2, 0);  // the last page is full
  PutWord(file, 4, static_cast<uint32_t>(total / kPageSize));
  PutWord(file, 6, 0);  // no relocations
  PutWord(file, 8, kHeaderParagraphs);
  PutWord(file, 10, minimum);
  PutWord(file, 12, request.minimum_memory ? minimum : 0xFFFF);
  PutWord(file, 14, program_segment);  // SS
  PutWord(file, 16, request.stack_top);
  PutWord(file, 18, 0);  // no checksum
  PutWord(file, 20, request.entry);
  PutWord(file, 22, program_segment);  // CS
  PutWord(file, 24, kRelocationTableOffset);
  PutWord(file, 26, 0);  // main program, no overlay
  std::copy(request.front.begin(), request.front.end(), file->begin() + kHeaderSize);
  std::copy(request.image.begin(), request.image.end(), file->begin() + kHeaderSize + front);
  return true;
}

bool BuildPackedImage(const std::vector<uint8_t>& stub, const std::vector<uint8_t>& program,
                      uint32_t* memory_end, uint16_t* stack_top, std::vector<uint8_t>* image,
                      std::string* error) {
  if (stub.size() < 6) {
    *error = "the unpacker has no parameter block";
    return false;
  }
  const std::vector<uint8_t> stream = Pack(program);
  *image = stub;
  image->insert(image->end(), stream.begin(), stream.end());
  // A spare byte: the unpacker may read one flag byte past the last item.
  image->push_back(0);

  const auto packed_size = static_cast<uint32_t>(image->size());
  const auto program_size = static_cast<uint32_t>(program.size());
  // Moved past both the unpacked program and the packed image itself, the
  // packed copy is never overwritten while it is read.
  const uint32_t copy_to = AlignParagraph(std::max(program_size, packed_size));
  const uint32_t top = AlignParagraph(copy_to + packed_size) + kStubStack;
  if (top >= kSegmentLimit) {
    *error = "the packed program does not fit in one 64 KiB segment";
    return false;
  }
  const size_t block = stub.size() - 6;
  PutWord(image, block, program_size);
  PutWord(image, block + 2, copy_to);
  PutWord(image, block + 4, packed_size);
  *stack_top = static_cast<uint16_t>(top);
  *memory_end = std::max(*memory_end, top);
  return true;
}

}  // namespace exe
