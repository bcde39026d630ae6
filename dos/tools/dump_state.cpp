// DUMPSTAT [/2] FILE: writes the screen state in the ALSTATE1 format, or
// with /2 in the ALSTATE2 format (dos/tools/screen_state.h). Exit code 1
// when the file cannot be written, 2 without a file name.
#include "dos/tools/command_tail.h"
#include "dos/tools/screen_state.h"
#include "machine/dos/dos_services.h"
#include "machine/dos/startup.h"

namespace {

uint8_t State[ScreenState2Bytes];

}  // namespace

void DosMain() {
  char name[128];
  if (FirstWord(name) == 0) Fail("usage: DUMPSTAT [/2] FILE\r\n", 2);
  const bool extended = name[0] == '/' && name[1] == '2' && name[2] == 0;
  if (extended && Word(1, name) == 0) Fail("usage: DUMPSTAT [/2] FILE\r\n", 2);
  const uint16_t size = extended ? ScreenState2Bytes : ScreenStateBytes;
  CollectScreenState(State, extended);
  uint16_t handle, written;
  if (!dos::Create(name, &handle) || !dos::Write(handle, State, size, &written) ||
      written != size || !dos::Close(handle))
    Fail("DUMPSTAT: cannot write the file\r\n", 1);
  dos::Exit(0);
}
