// The loader's answers to DOS: INT 23h (break) and INT 24h (critical error).
#ifndef ANSILOADER_MACHINE_DOS_HANDLERS_H
#define ANSILOADER_MACHINE_DOS_HANDLERS_H

// Points both vectors at the handlers of startup.S. DOS puts them back from
// the PSP when the program ends.
void InstallDosHandlers();

#endif
