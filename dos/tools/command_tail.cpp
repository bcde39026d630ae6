#include "dos/tools/command_tail.h"

#include "machine/dos/dos_services.h"
#include "machine/dos/real_mode.h"
#include "machine/dos/startup.h"

namespace {

const uint16_t CommandTail = 0x80;  // length byte, text, CR
const uint16_t StandardError = 2;

}  // namespace

uint8_t Word(uint8_t index, char* word) {
  char tail[128];
  real_mode::FarCopyOut(g_psp_segment, CommandTail, tail, sizeof tail);
  const uint8_t length = static_cast<uint8_t>(tail[0]) < 127 ? static_cast<uint8_t>(tail[0]) : 127;
  uint8_t i = 1;
  uint8_t n = 0;
  for (uint8_t w = 0; w <= index; ++w) {
    while (i <= length && (tail[i] == ' ' || tail[i] == '\t')) ++i;
    n = 0;
    while (i <= length && tail[i] != ' ' && tail[i] != '\t' && tail[i] != '\r')
      word[n++] = tail[i++];
  }
  word[n] = 0;
  return n;
}

uint8_t FirstWord(char* word) { return Word(0, word); }

void Fail(const char* message, uint8_t code) {
  uint16_t length = 0;
  while (message[length] != 0) ++length;
  uint16_t written;
  dos::Write(StandardError, message, length, &written);
  dos::Exit(code);
}
