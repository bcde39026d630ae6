// DUMPSTAT [/2 | /3] FILE: writes the screen state in the ALSTATE1 format,
// or with /2 or /3 in the ALSTATE2 or ALSTATE3 format
// (dos/tools/screen_state.h). Exit code 1 when the file cannot be written,
// 2 without a file name.
#include "dos/tools/command_tail.h"
#include "dos/tools/screen_state.h"
#include "machine/dos/dos_services.h"
#include "machine/dos/startup.h"

namespace {

uint8_t State[ScreenState3RegisterBytes];

}  // namespace

void DosMain() {
  char name[128];
  if (FirstWord(name) == 0) Fail("usage: DUMPSTAT [/2 | /3] FILE\r\n", 2);
  uint8_t format = 1;
  if (name[0] == '/' && (name[1] == '2' || name[1] == '3') && name[2] == 0) {
    format = static_cast<uint8_t>(name[1] - '0');
    if (Word(1, name) == 0) Fail("usage: DUMPSTAT [/2 | /3] FILE\r\n", 2);
  }
  uint16_t handle;
  if (!dos::Create(name, &handle) || !WriteScreenState(handle, State, format) ||
      !dos::Close(handle))
    Fail("DUMPSTAT: cannot write the file\r\n", 1);
  dos::Exit(0);
}
