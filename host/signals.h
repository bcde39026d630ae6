// How the host program meets signals and missing standard descriptors, set
// up before it does anything else.
#ifndef ANSILOADER_HOST_SIGNALS_H
#define ANSILOADER_HOST_SIGNALS_H

#include "machine/emulated/emulated_pc.h"

namespace host {

// Descriptors 0, 1 and 2 that are closed at start are opened on /dev/null,
// so that no file the program opens takes their numbers (standard output
// then is a character device, as DOS's NUL would be).
void OpenClosedStandardDescriptors();

// Break requests (SIGINT, SIGTERM, SIGHUP): until the show runs, one ends
// the program at once with 255, removing the temporaries of its outputs;
// while it runs it goes to the machine. Signals that end the program (SIGQUIT,
// SIGABRT, SIGSEGV, SIGUSR1, SIGALRM and the like) remove the temporaries
// first and then end it as the signal would. Either way a helper program
// still running (the encoder) is killed and reaped before the temporaries
// go, so it cannot write one anew. A write past the file size limit or into
// a closed pipe fails with an error instead of killing.
void InstallSignalHandling();

// The machine that takes break requests while the show runs, the holds of
// its final screen included; nullptr once the outputs are to be put in
// place, after which a break request changes nothing.
void SetBreakTarget(emu::EmulatedPc* pc);

}  // namespace host

#endif
