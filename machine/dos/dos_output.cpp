// DOS standard output for machine.h: device or file, and writes whose
// failures come back as error numbers.
#include "machine/dos/dos_services.h"
#include "machine/dos/startup.h"
#include "machine/machine.h"

namespace {

const uint16_t kDeviceBit = 0x80;           // IOCTL 4400h: a character device
const uint16_t kCriticalErrorSeen = 0x100;  // set by the INT 24h handler
const uint16_t kCriticalErrorBase = 150;    // + the device error code
const uint16_t kShortWriteError = 101;      // fewer bytes taken than given

}  // namespace

bool DosOutputIsDevice() {
  uint16_t information;
  return dos::DeviceInformation(dos::kStandardOutput, &information) &&
         (information & kDeviceBit) != 0;
}

uint16_t DosOutputWrite(const void* data, uint16_t count) {
  g_critical_error = 0;
  uint16_t result;
  if (!dos::Write(dos::kStandardOutput, data, count, &result)) {
    const uint16_t critical = g_critical_error;
    if (critical & kCriticalErrorSeen)
      return static_cast<uint16_t>(kCriticalErrorBase + (critical & 0xFF));
    return result;
  }
  return result < count ? kShortWriteError : 0;
}
