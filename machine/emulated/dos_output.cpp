#include "machine/emulated/dos_output.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace emu {
namespace {

// Waits until `fd` takes bytes; false when a break request came first. The
// break signals are held back from looking at the flag until the wait
// starts, so one arriving in between still ends the wait.
bool WaitUntilWritable(int fd, const volatile std::sig_atomic_t* break_flag) {
#ifdef __EMSCRIPTEN__
  // The page's module: no signals, and no descriptor there ever blocks.
  (void)fd;
  return break_flag == nullptr || *break_flag == 0;
#else
  sigset_t breaks, before;
  sigemptyset(&breaks);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&breaks, signal_number);
  sigprocmask(SIG_BLOCK, &breaks, &before);
  bool writable = false;
  while (break_flag == nullptr || *break_flag == 0) {
    pollfd ready{fd, POLLOUT, 0};
    // Ready, or an error the write itself then meets and reports.
    if (ppoll(&ready, 1, nullptr, &before) >= 0 || errno != EINTR) {
      writable = true;
      break;
    }
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  // A break that came with the descriptor ready is handled as the mask is
  // given back: nothing is written after it.
  return writable && (break_flag == nullptr || *break_flag == 0);
#endif
}

}  // namespace

uint16_t DosWriteError(int number, OutputKind kind) {
  switch (number) {
    case EBADF:
    case EACCES:
    case EPERM: return DosOutput::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      if (kind == OutputKind::kFile) return DosOutput::kDiskWriteError;
      break;
    default: break;
  }
  return DosOutput::kDeviceWriteFault;
}

void DosOutput::SetDescriptor(int fd) {
  fd_ = fd;
  struct stat st {};
  kind_ = (fstat(fd, &st) == 0 && S_ISCHR(st.st_mode)) ? OutputKind::kDevice : OutputKind::kFile;
}

uint16_t DosOutput::Write(const uint8_t* bytes, uint16_t count,
                          const volatile std::sig_atomic_t* break_flag,
                          const std::function<void(uint8_t)>& echo) {
  uint16_t done = 0;
  while (done < count) {
    // Waits in ppoll, which a break ends, rather than in a write that
    // blocks (a pipe nobody reads, a terminal stopped by ^S).
    if (!WaitUntilWritable(fd_, break_flag)) return 0;
    const ssize_t n = ::write(fd_, bytes + done, count - done);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      // A write that takes nothing is a full disk to DOS.
      const int number = n < 0 ? errno : ENOSPC;
      if (lost_error_ == 0) lost_error_ = number;
      lost_bytes_ += count - done;
      return DosWriteError(number, kind_);
    }
    if (kind_ == OutputKind::kDevice)
      for (ssize_t i = 0; i < n; ++i) echo(bytes[done + i]);
    done = static_cast<uint16_t>(done + n);
  }
  return 0;
}

}  // namespace emu
