#include "machine/emulated/dos_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace emu {

void DosOutput::SetDescriptor(int fd) {
  fd_ = fd;
  struct stat st {};
  kind_ = (fstat(fd, &st) == 0 && S_ISCHR(st.st_mode)) ? OutputKind::kDevice : OutputKind::kFile;
}

uint16_t DosOutput::Write(const uint8_t* bytes, uint16_t count,
                          const std::function<void(uint8_t)>& echo) {
  uint16_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return static_cast<uint16_t>(errno);
    }
    if (n == 0) return ENOSPC;
    if (kind_ == OutputKind::kDevice)
      for (ssize_t i = 0; i < n; ++i) echo(bytes[done + i]);
    done = static_cast<uint16_t>(done + n);
  }
  return 0;
}

}  // namespace emu
