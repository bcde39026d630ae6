// DOS standard output (handle 1) of the emulated PC: a host file
// descriptor, a character device or a file as the DOS IOCTL 4400h would
// report it.
//
// A host write that fails comes back as the error code the loader's DOS
// build gives for the same failure on a PC (machine/dos/dos_output.cpp):
//   5    access denied: the descriptor is not open for writing (EBADF,
//        EACCES, EPERM), as DOS answers a write on a handle opened to read;
//   101  disk write error: a file with no room left (ENOSPC, EDQUOT,
//        EFBIG, a write that takes nothing), where DOS takes fewer bytes
//        than given;
//   160  device write fault: anything else, a device with no room too (a
//        terminal gone, /dev/full, a closed pipe, EIO): DOS meets it as a
//        critical error, write fault (device error 0Ah), which the loader's
//        handler fails, giving 150 + 0Ah.
// What the host could not write is kept, for the host to say.
#ifndef ANSILOADER_MACHINE_EMULATED_DOS_OUTPUT_H
#define ANSILOADER_MACHINE_EMULATED_DOS_OUTPUT_H

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace emu {

// Standard output's kind as the DOS IOCTL 4400h would report it.
enum class OutputKind { kDevice, kFile };

class DosOutput {
 public:
  static constexpr uint16_t kAccessDenied = 5;
  static constexpr uint16_t kDiskWriteError = 101;
  static constexpr uint16_t kDeviceWriteFault = 150 + 0x0A;

  // Output goes to `fd`; its kind is found by fstat (a character device
  // counts as a DOS device, anything else as a file).
  void SetDescriptor(int fd);
  OutputKind Kind() const { return kind_; }
  // Writes all `count` bytes (going on after short writes, waiting while
  // the descriptor takes none); on a device each byte written is also
  // passed to `echo` (the console shows it). Returns 0 or the DOS error
  // code. A wait ends when `break_flag` is set: the rest is then not
  // written, 0 is returned and the caller ends the program.
  uint16_t Write(const uint8_t* bytes, uint16_t count, const volatile std::sig_atomic_t* break_flag,
                 const std::function<void(uint8_t)>& echo);

  // Bytes the host failed to write, and the host's error number for the
  // first failure (0 when none).
  size_t LostBytes() const { return lost_bytes_; }
  int LostError() const { return lost_error_; }

 private:
  int fd_ = 1;
  OutputKind kind_ = OutputKind::kFile;
  size_t lost_bytes_ = 0;
  int lost_error_ = 0;
};

// The DOS error code a failed write with host error `number` gives on an
// output of `kind`.
uint16_t DosWriteError(int number, OutputKind kind);

}  // namespace emu

#endif
