#include "host/export/art_program.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "dos/exe/lzss.h"
#include "dos/exe/program_exe.h"

#ifdef ANSILOADER_HAVE_ART_PROGRAM
#include "host/export/art_program_image.h"
#endif

namespace dos_export {

namespace {

const char kSignature[ArtSignatureBytes + 1] = "ALARTBLK";

}  // namespace

bool HaveArtProgram() {
#ifdef ANSILOADER_HAVE_ART_PROGRAM
  return true;
#else
  return false;
#endif
}

bool BuildArtProgram(const ArtBlock& art, std::span<const uint8_t> cells, sauce::Record record,
                     std::vector<uint8_t>* file, std::string* error) {
#ifdef ANSILOADER_HAVE_ART_PROGRAM
  exe::ProgramExeRequest request;
  request.elf.assign(ArtProgramElf, ArtProgramElf + ArtProgramElfSize);
  request.image.assign(ArtProgramImage, ArtProgramImage + ArtProgramImageSize);
  request.stub.assign(ArtProgramUnpacker, ArtProgramUnpacker + ArtProgramUnpackerSize);

  // The block is the image's last part; its signature appears once.
  const auto signature_end = kSignature + ArtSignatureBytes;
  const auto at =
      std::search(request.image.begin(), request.image.end(), kSignature, signature_end);
  if (at == request.image.end() ||
      std::search(at + 1, request.image.end(), kSignature, signature_end) != request.image.end() ||
      request.image.end() - at != static_cast<std::ptrdiff_t>(sizeof(ArtBlock))) {
    *error = "the embedded DOS program has no art block at its end";
    return false;
  }
  if (cells.size() != static_cast<size_t>(art.Columns) * art.Rows * 2) {
    *error = "the art's cells do not match its size";
    return false;
  }
  // The cells, packed, are loaded in front of the program, which unpacks
  // them beyond its own segment.
  request.front = exe::Pack(std::vector<uint8_t>(cells.begin(), cells.end()));
  request.memory_after = static_cast<uint32_t>(cells.size());
  const size_t block_at = static_cast<size_t>(at - request.image.begin());
  ArtBlock filled = art;
  std::memcpy(filled.Signature, kSignature, ArtSignatureBytes);
  filled.PackedBytes = static_cast<uint32_t>(request.front.size());
  std::memcpy(request.image.data() + block_at, &filled, sizeof filled);
  // The font is read no further than the glyphs the flags ask for.
  request.image.resize(block_at + offsetof(ArtBlock, Font) + FontTableUsed(art));

  std::vector<uint8_t> program;
  uint32_t memory = 0;
  if (!exe::BuildProgramExe(request, &program, error, &memory)) return false;
  if (memory > kMaxProgramMemory) {
    *error = "the art's " + std::to_string(cells.size() / 2) +
             " cells make a DOS program that needs " + std::to_string((memory + 1023) / 1024) +
             " KiB of conventional memory; it may take at most " +
             std::to_string(kMaxProgramMemory / 1024) + " KiB";
    return false;
  }
  // The trailer goes on as it is: the packed bytes before it are never
  // taken for an older trailer.
  record.file_size = static_cast<uint32_t>(program.size());
  record.comment_lines = 0;
  record.comments.clear();
  std::array<uint8_t, sauce::kRecordSize> trailer;
  if (!sauce::Encode(record, &trailer, error)) return false;
  program.push_back(sauce::kEndOfFile);
  program.insert(program.end(), trailer.begin(), trailer.end());
  *file = std::move(program);
  return true;
#else
  (void)art;
  (void)cells;
  (void)record;
  (void)file;
  *error = "this build carries no DOS program (it was built without a compiler for DOS)";
  return false;
#endif
}

}  // namespace dos_export
