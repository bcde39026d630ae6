// CHKHANDL: raises INT 24h and INT 23h the way DOS does, with the loader's
// handlers installed, since DOSBox itself never raises them for a program.
// INT 24h must answer "fail" (AL = 3), keep every other register and record
// the device error code; INT 23h must end the program at once with exit
// code 255. Writes "INT 24h: fail, device error 09" CR LF before raising
// INT 23h; exit code 1 with a message when something is wrong.
#include "dos/tools/command_tail.h"
#include "machine/dos/dos_services.h"
#include "machine/dos/handlers.h"
#include "machine/dos/real_mode.h"
#include "machine/dos/startup.h"

namespace {

// AH for a failed write to a character device with fail, retry and ignore
// allowed; the error code 09h is "printer out of paper".
const uint16_t DeviceWriteError = 0xB900;
const uint16_t ErrorInDi = 0x5509;

uint16_t BpAfter, DsAfter, EsAfter;

void WriteLine(const char* text) {
  uint16_t length = 0;
  while (text[length] != 0) ++length;
  uint16_t written;
  dos::Write(dos::kStandardOutput, text, length, &written);
}

}  // namespace

void DosMain() {
  InstallDosHandlers();

  uint16_t ax = DeviceWriteError, bx = 0x1111, cx = 0x2222, dx = 0x3333, si = 0x4444,
           di = ErrorInDi;
  asm volatile(
      "pushl %%ebp\n\t"
      "movw $0x6666, %%bp\n\t"
      "int $0x24\n\t"
      "movw %%bp, %[bp]\n\t"
      "popl %%ebp\n\t"
      "movw %%ds, %[ds]\n\t"
      "movw %%es, %[es]"
      : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "+S"(si),
        "+D"(di), [bp] "=m"(BpAfter), [ds] "=m"(DsAfter), [es] "=m"(EsAfter)
      :
      : "memory");
  const uint16_t own = real_mode::CodeSegment();
  if ((ax & 0xFF) != 3) Fail("INT 24h did not answer fail\r\n", 1);
  if ((ax >> 8) != (DeviceWriteError >> 8) || bx != 0x1111 || cx != 0x2222 || dx != 0x3333 ||
      si != 0x4444 || di != ErrorInDi || BpAfter != 0x6666 || DsAfter != own || EsAfter != own)
    Fail("INT 24h changed a register\r\n", 1);
  if (g_critical_error != (0x100 | (ErrorInDi & 0xFF)))
    Fail("INT 24h did not record the device error\r\n", 1);
  WriteLine("INT 24h: fail, device error 09\r\n");

  asm volatile("int $0x23" : : : "memory");
  Fail("INT 23h returned\r\n", 1);
}
