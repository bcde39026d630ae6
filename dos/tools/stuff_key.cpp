// STUFFKEY [CODE]: puts one keystroke into the BIOS keyboard buffer (INT 16h
// AH=05h), as if it had been typed. CODE is the scan code and character as
// four hexadecimal digits (default 3920, the space bar). Exit code 1 when
// the buffer is full, 2 for a bad code.
#include "dos/tools/command_tail.h"
#include "machine/dos/dos_services.h"
#include "machine/dos/startup.h"

namespace {

const uint16_t SpaceBar = 0x3920;

bool ParseHex(const char* text, uint16_t* value) {
  uint16_t result = 0;
  uint8_t digits = 0;
  for (; *text != 0; ++text, ++digits) {
    char c = *text;
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    uint8_t digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<uint8_t>(c - '0');
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<uint8_t>(c - 'A' + 10);
    else
      return false;
    result = static_cast<uint16_t>(result << 4 | digit);
  }
  if (digits == 0 || digits > 4) return false;
  *value = result;
  return true;
}

}  // namespace

void DosMain() {
  char word[128];
  uint16_t key = SpaceBar;
  if (FirstWord(word) > 0 && !ParseHex(word, &key))
    Fail("STUFFKEY: the key code must be 1 to 4 hexadecimal digits\r\n", 2);
  uint16_t ax = 0x0500;
  asm volatile("int $0x16" : "+a"(ax) : "c"(key) : "cc", "memory");
  if ((ax & 0xFF) != 0) Fail("STUFFKEY: the keyboard buffer is full\r\n", 1);
  dos::Exit(0);
}
