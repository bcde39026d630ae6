// Writing an exported DOS program: staged under a hidden temporary name in
// the target's directory and renamed into place once complete, so the
// target never holds half a program.
#ifndef ANSILOADER_HOST_EXPORT_PROGRAM_FILE_H
#define ANSILOADER_HOST_EXPORT_PROGRAM_FILE_H

#include <cstdint>
#include <string>
#include <vector>

namespace dos_export {

// True with a message when `path` names a directory, which no program can
// be written over.
bool IsDirectoryTarget(const std::string& path, std::string* error);

// False with a message naming the file; the target is then unchanged.
bool WriteProgramFile(const std::string& path, const std::vector<uint8_t>& bytes,
                      std::string* error);

}  // namespace dos_export

#endif
