// Reading files that come from users: only regular files (a FIFO or a device
// could block or never end), with a size limit, or only their tail.
#ifndef ANSILOADER_HOST_FILES_REGULAR_FILE_H
#define ANSILOADER_HOST_FILES_REGULAR_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace files {

// The whole file; false with a message naming the path when it cannot be
// opened, is not a regular file, or is larger than limit bytes.
bool ReadRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>* bytes,
                     std::string* error);

// The last tail bytes of the file (all of it when it is shorter) and its
// size.
bool ReadRegularFileTail(const std::string& path, size_t tail, std::vector<uint8_t>* bytes,
                         uint64_t* file_size, std::string* error);

}  // namespace files

#endif
