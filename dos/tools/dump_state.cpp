// DUMPSTAT FILE: writes the screen state in the ALSTATE1 format (4783
// bytes): "ALSTATE1", bytes 0-3999 of colour text memory, DAC entries 0-255
// (red, green, blue), CRTC register 9, cursor start and end line, cursor
// row and column of page 0 (INT 10h AH=03h), BIOS bytes 0040:0049 (video
// mode) and 0040:004A (columns). Exit code 1 when the file cannot be
// written, 2 without a file name.
#include "dos/tools/command_tail.h"
#include "machine/dos/dos_services.h"
#include "machine/dos/real_mode.h"
#include "machine/dos/startup.h"
#include "machine/machine.h"

namespace {

const uint16_t PageBytes = 4000;
const uint16_t DacBytes = 768;
const uint16_t StateBytes = 8 + PageBytes + DacBytes + 7;
const uint8_t CrtcMaximumScanLine = 9;

uint8_t State[StateBytes];

void Collect() {
  const char Magic[] = "ALSTATE1";
  for (uint8_t i = 0; i < 8; ++i) State[i] = static_cast<uint8_t>(Magic[i]);
  uint8_t* at = State + 8;
  real_mode::FarCopyOut(0xB800, 0, at, PageBytes);
  at += PageBytes;
  real_mode::OutByte(PortDacReadIndex, 0);
  for (uint16_t i = 0; i < DacBytes; ++i) *at++ = real_mode::InByte(PortDacData);
  real_mode::OutByte(PortCrtcIndex, CrtcMaximumScanLine);
  *at++ = real_mode::InByte(PortCrtcData);
  uint16_t ax = 0x0300, cx, dx;
  asm volatile("int $0x10" : "+a"(ax), "=c"(cx), "=d"(dx) : "b"(uint16_t{0}) : "cc", "memory");
  *at++ = static_cast<uint8_t>(cx >> 8);
  *at++ = static_cast<uint8_t>(cx);
  *at++ = static_cast<uint8_t>(dx >> 8);
  *at++ = static_cast<uint8_t>(dx);
  *at++ = real_mode::FarLoadByte(0x40, BiosCurrentMode);
  *at++ = real_mode::FarLoadByte(0x40, BiosScreenColumns);
}

}  // namespace

void DosMain() {
  char name[128];
  if (FirstWord(name) == 0) Fail("usage: DUMPSTAT FILE\r\n", 2);
  Collect();
  uint16_t handle, written;
  if (!dos::Create(name, &handle) || !dos::Write(handle, State, StateBytes, &written) ||
      written != StateBytes || !dos::Close(handle))
    Fail("DUMPSTAT: cannot write the file\r\n", 1);
  dos::Exit(0);
}
