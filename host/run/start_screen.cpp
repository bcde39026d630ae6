/*
 * Types a fixed prompt and command line through the PC's teletype output.
 */
#include "host/run/start_screen.h"

namespace host {

void ShowDosPrompt(emu::EmulatedPc& pc) {
  for (const char* c = "C:\\>LOADER\r\n"; *c != '\0'; ++c)
    pc.TeletypeOutput(static_cast<uint8_t>(*c));
}

}  // namespace host
