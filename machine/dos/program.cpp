// The start of the loader on the real PC, the place of a fault and the
// program end.
#include "machine/dos/dos_services.h"
#include "machine/dos/handlers.h"
#include "machine/dos/heap.h"
#include "machine/dos/real_mode.h"
#include "machine/dos/startup.h"
#include "machine/machine.h"

namespace {

const uint16_t kPspParagraphs = 0x10;  // the load image follows the PSP

}  // namespace

void DosMain() {
  HeapSetUp();
  InstallDosHandlers();
#ifdef ANSILOADER_ART_SHOW
  ArtProgramMain();
#else
  LoaderMain();
#endif
  ProgramEnd(0);
}

void FaultPlace(const void* return_address, uint16_t* segment, uint16_t* offset) {
  const uint16_t image_segment = static_cast<uint16_t>(g_psp_segment + kPspParagraphs);
  *segment = static_cast<uint16_t>(real_mode::CodeSegment() - image_segment);
  *offset = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(return_address));
}

void ProgramEnd(uint8_t exit_code) { dos::Exit(exit_code); }
