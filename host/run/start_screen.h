// What the emulated PC's screen shows when the program starts.
#ifndef ANSILOADER_HOST_RUN_START_SCREEN_H
#define ANSILOADER_HOST_RUN_START_SCREEN_H

#include "machine/emulated/emulated_pc.h"

namespace host {

// What the emulated PC shows when the program starts (--start-screen).
enum class StartScreen { kDosPrompt, kBlank };

// The DOS prompt from which the user has just run the program: the command
// line echoed through the BIOS as COMMAND.COM does (grey on black, on the
// screen the mode set left), the cursor at the start of the next line.
void ShowDosPrompt(emu::EmulatedPc& pc);

}  // namespace host

#endif
