#include "presentation/data/data.h"

// "Code by Z\x84H\x84B\x84W of fRIZt '96! - ansi loader for plover teapot's
// dRUSk!" in code page 437 (0x84 is the a with diaeresis).
const uint8_t CreditLine[71] = {
    70,  'C', 'o', 'd', 'e', ' ', 'b', 'y', ' ',  'Z', 0x84, 'H', 0x84, 'B', 0x84, 'W', ' ', 'o',
    'f', ' ', 'f', 'R', 'I', 'Z', 't', ' ', '\'', '9', '6',  '!', ' ',  '-', ' ',  'a', 'n', 's',
    'i', ' ', 'l', 'o', 'a', 'd', 'e', 'r', ' ',  'f', 'o',  'r', ' ',  'p', 'l',  'o', 'v', 'e',
    'r', ' ', 't', 'e', 'a', 'p', 'o', 't', '\'', 's', ' ',  'd', 'R',  'U', 'S',  'k', '!',
};
