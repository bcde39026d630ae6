// The command line of a DOS tool: the words of the PSP's command tail.
#ifndef ANSILOADER_DOS_TOOLS_COMMAND_TAIL_H
#define ANSILOADER_DOS_TOOLS_COMMAND_TAIL_H

#include <stdint.h>

// Copies the first word of the command tail, NUL-terminated, into word
// (128 bytes); returns its length (0 when the tail is empty).
uint8_t FirstWord(char* word);
// The same for the word at a 0-based index.
uint8_t Word(uint8_t index, char* word);

// Writes a NUL-terminated message to standard error and ends with a code.
[[noreturn]] void Fail(const char* message, uint8_t code);

#endif
