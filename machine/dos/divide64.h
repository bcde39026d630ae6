// 64-bit division by shifts and subtractions, for the DOS build: the
// compiler turns 64-bit / and % into calls of __udivdi3 and its kin, and
// the multilib libgcc that has them is 32-bit protected-mode code. Plain
// C++, so it also builds for tests.
#ifndef ANSILOADER_MACHINE_DOS_DIVIDE64_H
#define ANSILOADER_MACHINE_DOS_DIVIDE64_H

#include <stdint.h>

// The quotient, rounded toward zero, and the remainder; divisor not 0.
uint64_t DivideUnsigned64(uint64_t dividend, uint64_t divisor, uint64_t* remainder);
// Signed as C++ divides: the quotient toward zero, the remainder with the
// dividend's sign.
int64_t DivideSigned64(int64_t dividend, int64_t divisor, int64_t* remainder);

#endif
