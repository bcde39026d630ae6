// Reads a whole file into memory.
#ifndef ANSILOADER_HOST_FILES_READ_FILE_H
#define ANSILOADER_HOST_FILES_READ_FILE_H

#include <cstdint>
#include <string>
#include <vector>

namespace files {

// The file's bytes; false with "cannot read PATH: reason" when it cannot
// be opened or read.
bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);

}  // namespace files

#endif
