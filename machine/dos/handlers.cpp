#include "machine/dos/handlers.h"

#include "machine/dos/dos_services.h"
#include "machine/dos/startup.h"

namespace {

const uint8_t BreakVector = 0x23;
const uint8_t CriticalErrorVector = 0x24;

}  // namespace

void InstallDosHandlers() {
  dos::SetVector(BreakVector, DosBreakHandler);
  dos::SetVector(CriticalErrorVector, DosCriticalErrorHandler);
}
