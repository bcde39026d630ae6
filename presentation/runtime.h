// The run-time around the show: start-up, the 128-byte buffer of standard
// output, closing it, and the program end on a fault.
#ifndef ANSILOADER_PRESENTATION_RUNTIME_H
#define ANSILOADER_PRESENTATION_RUNTIME_H

#include <stdint.h>

const uint8_t OutputBufferSize = 128;

extern uint8_t OutputBuffer[OutputBufferSize];
extern uint8_t OutputCount;
extern bool OutputIsDevice;

// Standard output found to be a character device or a file; buffer empty.
void StartUp();
// Puts bytes into the output buffer; on a device the buffer is written at
// once and a failed write ends the program through EndWithError.
void WriteOutput(const uint8_t* bytes, uint8_t count);
// Closes standard input and output: a file gets what is still buffered; a
// failure there is not reported.
void CloseStandardFiles();
// Writes "Runtime error NNN at SSSS:OOOO." CR LF and ends with the number.
[[noreturn]] void EndWithError(uint8_t number);

#endif
