// KEYSTATE [/K] [/N=k | /W=k] FILE [[/N=k | /W=k] FILE]...: stays resident
// and writes the screen state in the ALSTATE3 format (dos/tools/
// screen_state.h) to each FILE at its moment, then passes the call on to
// the handler that was there before. A moment is a request to the BIOS
// for a key, counted from KEYSTATE's start: /N=k the k-th of functions
// 00h, 01h, 10h and 11h (those that wait and those that look), /W=k the
// k-th that waits (00h, 10h); a FILE without one is taken at the first that
// waits. Requests made while DOS itself is busy (the InDOS flag set) are
// not counted. With /K the space bar goes into the BIOS keyboard buffer
// (INT 16h AH=05h) once the last capture is taken, before the call it was
// taken at goes on, so a wait there ends. The files are written with DOS
// calls from inside the interrupt, under KEYSTATE's own PSP. At most four
// captures; exit code 2 for a bad command line.
#include "dos/tools/command_tail.h"
#include "dos/tools/screen_state.h"
#include "machine/dos/dos_services.h"
#include "machine/dos/startup.h"

extern "C" {
void KeyHook();
void TakeKeyState();
extern uint16_t OldKeyVector[2];
extern uint16_t InDosFlag[2];
volatile uint16_t KeyRequests;
volatile uint16_t KeyWaits;
volatile uint8_t KeyCapturesLeft;
}

namespace {

const uint8_t MaxCaptures = 4;
const uint16_t PspParagraphs = 0x10;
const uint16_t SpaceBar = 0x3920;
const char Usage[] = "usage: KEYSTATE [/K] [/N=k | /W=k] FILE [[/N=k | /W=k] FILE]...\r\n";

struct Capture {
  bool waits;      // counts the requests that wait, else all of them
  uint16_t count;  // the request it is taken at, from 1
  bool taken;
  char file[128];
};

Capture Captures[MaxCaptures];
uint8_t CaptureCount;
bool TypeKey;
uint8_t State[ScreenState3RegisterBytes];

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

void WriteState(const char* file) {
  const uint16_t caller = CurrentPsp();
  SetPsp(g_psp_segment);
  uint16_t handle;
  if (dos::Create(file, &handle)) {
    WriteScreenState(handle, State, 3);
    dos::Close(handle);
  }
  SetPsp(caller);
}

// The count of "/N=k" or "/W=k" (1 to 65535); false for anything else.
bool ParseMoment(const char* word, Capture* capture) {
  if (word[0] != '/' || word[2] != '=') return false;
  const char kind = static_cast<char>(word[1] & ~0x20);
  if (kind != 'N' && kind != 'W') return false;
  uint32_t count = 0;
  const char* digit = word + 3;
  for (; *digit >= '0' && *digit <= '9' && count <= 0xFFFF; ++digit)
    count = count * 10 + static_cast<uint32_t>(*digit - '0');
  if (*digit != 0 || digit == word + 3 || count == 0 || count > 0xFFFF) return false;
  capture->waits = kind == 'W';
  capture->count = static_cast<uint16_t>(count);
  return true;
}

}  // namespace

void TakeKeyState() {
  for (uint8_t i = 0; i < CaptureCount; ++i) {
    Capture& capture = Captures[i];
    if (capture.taken || (capture.waits ? KeyWaits : KeyRequests) != capture.count) continue;
    capture.taken = true;
    KeyCapturesLeft = static_cast<uint8_t>(KeyCapturesLeft - 1);
    WriteState(capture.file);
  }
  if (KeyCapturesLeft == 0 && TypeKey) {
    uint16_t ax = 0x0500;
    asm volatile("int $0x16" : "+a"(ax) : "c"(SpaceBar) : "cc", "memory");
  }
}

void DosMain() {
  char word[128];
  bool moment = false;  // a moment waits for its FILE
  for (uint8_t i = 0; Word(i, word) > 0; ++i) {
    if (word[0] == '/' && (word[1] & ~0x20) == 'K' && word[2] == 0) {
      TypeKey = true;
      continue;
    }
    if (CaptureCount == MaxCaptures) Fail(Usage, 2);
    Capture& capture = Captures[CaptureCount];
    if (word[0] == '/') {
      if (moment || !ParseMoment(word, &capture)) Fail(Usage, 2);
      moment = true;
      continue;
    }
    if (!moment) {
      capture.waits = true;
      capture.count = 1;
    }
    Word(i, capture.file);
    ++CaptureCount;
    moment = false;
  }
  if (CaptureCount == 0 || moment) Fail(Usage, 2);
  KeyCapturesLeft = CaptureCount;
  FarPointerOf(0x3400, &InDosFlag[1], &InDosFlag[0]);
  FarPointerOf(0x3516, &OldKeyVector[1], &OldKeyVector[0]);
  dos::SetVector(0x16, KeyHook);
  // Resident: the PSP and the whole program, stack included.
  const uint16_t paragraphs =
      static_cast<uint16_t>(PspParagraphs + (reinterpret_cast<uintptr_t>(__heap_start) + 15) / 16);
  asm volatile("int $0x21" : : "a"(uint16_t{0x3100}), "d"(paragraphs) : "memory");
  __builtin_unreachable();
}
