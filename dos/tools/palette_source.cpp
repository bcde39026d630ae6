// PALSRC FILE: drives the attribute controller's palette address source (bit
// 5 of the index written to 3C0h) and writes what the card reads back, one
// byte a step (PaletteSourceStep), then leaves the registers as mode 3 had
// them. Exit code 1 when the file cannot be written, 2 without a file name.
#include "dos/tools/palette_source.h"

#include "dos/tools/command_tail.h"
#include "machine/dos/dos_services.h"
#include "machine/dos/startup.h"
#include "machine/machine.h"

namespace {

uint8_t Results[PaletteSourceSteps];

void Bios(uint16_t ax, uint16_t bx, const void* table) {
  // ES:DX: ES is DS in the tiny model.
  asm volatile("int $0x10" : "+a"(ax) : "b"(bx), "d"(table) : "cc", "memory");
}

}  // namespace

void PaletteSourceSetRegister(uint8_t index, uint8_t value) {
  Bios(0x1000, static_cast<uint16_t>(value << 8 | index), nullptr);
}

void PaletteSourceSetAllRegisters(const uint8_t* table) { Bios(0x1002, 0, table); }

void DosMain() {
  char name[128];
  if (FirstWord(name) == 0) Fail("usage: PALSRC FILE\r\n", 2);

  RunPaletteSourceSteps(Results);

  uint16_t handle, written;
  if (!dos::Create(name, &handle) || !dos::Write(handle, Results, PaletteSourceSteps, &written) ||
      written != PaletteSourceSteps || !dos::Close(handle))
    Fail("PALSRC: cannot write the file\r\n", 1);
  dos::Exit(0);
}
