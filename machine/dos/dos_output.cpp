// DOS standard output for machine.h: device or file, and writes whose
// failures come back as error numbers.
#include "machine/dos/dos_services.h"
#include "machine/dos/startup.h"
#include "machine/machine.h"

namespace {

const uint16_t DeviceBit = 0x80;            // IOCTL 4400h: a character device
const uint16_t CriticalErrorSeen = 0x100;   // set by the INT 24h handler
const uint16_t CriticalErrorBase = 150;     // + the device error code
const uint16_t ShortWriteError = 101;       // fewer bytes taken than given

}  // namespace

bool DosOutputIsDevice() {
  uint16_t information;
  return dos::DeviceInformation(dos::StandardOutput, &information) &&
         (information & DeviceBit) != 0;
}

uint16_t DosOutputWrite(const void* data, uint16_t count) {
  DosCriticalError = 0;
  uint16_t result;
  if (!dos::Write(dos::StandardOutput, data, count, &result)) {
    const uint16_t critical = DosCriticalError;
    if (critical & CriticalErrorSeen)
      return static_cast<uint16_t>(CriticalErrorBase + (critical & 0xFF));
    return result;
  }
  return result < count ? ShortWriteError : 0;
}
