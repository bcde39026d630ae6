// Sets the heap of the DOS build up from the program's memory block.
#ifndef ANSILOADER_MACHINE_DOS_HEAP_H
#define ANSILOADER_MACHINE_DOS_HEAP_H

void HeapSetUp();

#endif
