// DOS standard output (handle 1) of the emulated PC: a host file
// descriptor, a character device or a file as the DOS IOCTL 4400h would
// report it.
#ifndef ANSILOADER_MACHINE_EMULATED_DOS_OUTPUT_H
#define ANSILOADER_MACHINE_EMULATED_DOS_OUTPUT_H

#include <cstdint>
#include <functional>

namespace emu {

// Standard output's kind as the DOS IOCTL 4400h would report it.
enum class OutputKind { kDevice, kFile };

class DosOutput {
 public:
  // Output goes to `fd`; its kind is found by fstat (a character device
  // counts as a DOS device, anything else as a file).
  void SetDescriptor(int fd);
  OutputKind Kind() const { return kind_; }
  // Writes all `count` bytes (going on after short writes); on a device
  // each byte written is also passed to `echo` (the console shows it).
  // Returns 0 or the error number.
  uint16_t Write(const uint8_t* bytes, uint16_t count, const std::function<void(uint8_t)>& echo);

 private:
  int fd_ = 1;
  OutputKind kind_ = OutputKind::kFile;
};

}  // namespace emu

#endif
