// KEYSTATE FILE: stays resident and writes the screen state in the ALSTATE2
// format (dos/tools/screen_state.h) to FILE at the moment a program first
// asks the BIOS for a key (INT 16h AH=00h or 10h), then passes that call on
// to the handler that was there before. It captures once. The file is
// written with DOS calls from inside the interrupt, under KEYSTATE's own
// PSP; a request made while DOS itself is busy (the InDOS flag set) is
// passed on without a capture. Exit code 2 without a file name.
#include "dos/tools/command_tail.h"
#include "dos/tools/screen_state.h"
#include "machine/dos/dos_services.h"
#include "machine/dos/real_mode.h"
#include "machine/dos/startup.h"

extern "C" {
void KeyHook();
void TakeKeyState();
extern uint16_t OldKeyVector[2];
volatile uint8_t KeyStateTaken;
}

namespace {

char StateFile[128];
uint8_t State[ScreenState2Bytes];
uint16_t InDosSegment;
uint16_t InDosOffset;

const uint16_t PspParagraphs = 0x10;

// INT 21h AH=35h: an interrupt vector; AH=34h: the InDOS flag's address.
void FarPointerOf(uint16_t ax, uint16_t* segment, uint16_t* offset) {
  uint16_t bx, es;
  asm volatile(
      "pushw %%es\n\t"
      "int $0x21\n\t"
      "movw %%es, %w1\n\t"
      "popw %%es"
      : "=b"(bx), "=&r"(es)
      : "a"(ax)
      : "memory");
  *segment = es;
  *offset = bx;
}

uint16_t CurrentPsp() {
  uint16_t bx;
  asm volatile("int $0x21" : "=b"(bx) : "a"(uint16_t{0x5100}) : "memory");
  return bx;
}

void SetPsp(uint16_t segment) {
  asm volatile("int $0x21" : : "a"(uint16_t{0x5000}), "b"(segment) : "memory");
}

}  // namespace

void TakeKeyState() {
  if (real_mode::FarLoadByte(InDosSegment, InDosOffset) != 0) return;
  KeyStateTaken = 1;
  CollectScreenState(State, true);
  const uint16_t caller = CurrentPsp();
  SetPsp(g_psp_segment);
  uint16_t handle, written;
  if (dos::Create(StateFile, &handle)) {
    dos::Write(handle, State, ScreenState2Bytes, &written);
    dos::Close(handle);
  }
  SetPsp(caller);
}

void DosMain() {
  if (FirstWord(StateFile) == 0) Fail("usage: KEYSTATE FILE\r\n", 2);
  FarPointerOf(0x3400, &InDosSegment, &InDosOffset);
  FarPointerOf(0x3516, &OldKeyVector[1], &OldKeyVector[0]);
  dos::SetVector(0x16, KeyHook);
  // Resident: the PSP and the whole program, stack included.
  const uint16_t paragraphs =
      static_cast<uint16_t>(PspParagraphs + (reinterpret_cast<uintptr_t>(__heap_start) + 15) / 16);
  asm volatile("int $0x21" : : "a"(uint16_t{0x3100}), "d"(paragraphs) : "memory");
  __builtin_unreachable();
}
