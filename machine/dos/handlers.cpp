#include "machine/dos/handlers.h"

#include "machine/dos/dos_services.h"
#include "machine/dos/startup.h"

namespace {

const uint8_t kBreakVector = 0x23;
const uint8_t kCriticalErrorVector = 0x24;

}  // namespace

void InstallDosHandlers() {
  dos::SetVector(kBreakVector, DosBreakHandler);
  dos::SetVector(kCriticalErrorVector, DosCriticalErrorHandler);
}
