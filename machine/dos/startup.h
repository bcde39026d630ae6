// What the start-up routine (startup.S) and the linker script provide.
#ifndef ANSILOADER_MACHINE_DOS_STARTUP_H
#define ANSILOADER_MACHINE_DOS_STARTUP_H

#include <stdint.h>

extern "C" {

// The segment of the program segment prefix, saved at entry.
extern uint16_t g_psp_segment;
// Set by the critical-error handler: 0x100 | the device error code.
extern volatile uint16_t g_critical_error;

// INT 23h: ends the program with exit code 255 and nothing written.
void DosBreakHandler();
// INT 24h: records the device error and fails the DOS call.
void DosCriticalErrorHandler();

// The first byte past the stack: the heap starts here.
extern char __heap_start[];

// Entered by the start-up routine with DS = ES = SS = CS and BSS cleared;
// each program of the DOS build defines it.
[[noreturn]] void DosMain();
}

// The show of the DOS program made for art (dos/art_program), which
// program.cpp's DosMain enters in that build instead of LoaderMain.
void ArtProgramMain();

#endif
