// Writes that go on after short writes and signals and report errno.
#ifndef ANSILOADER_HOST_FILES_WRITE_FULLY_H
#define ANSILOADER_HOST_FILES_WRITE_FULLY_H

#include <sys/uio.h>

#include <cstddef>

namespace files {

// True when all bytes were written; else false with errno set.
bool WriteFully(int fd, const void* data, size_t size);
// The same for a list of buffers (changed as it goes).
bool WriteVectorFully(int fd, iovec* parts, int count);

}  // namespace files

#endif
