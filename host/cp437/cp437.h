// Code page 437 and Unicode: the characters a terminal shows for the bytes of
// text memory, and the byte a typed character stands for.
#ifndef ANSILOADER_HOST_CP437_CP437_H
#define ANSILOADER_HOST_CP437_CP437_H

#include <cstdint>
#include <string>
#include <string_view>

namespace cp437 {

// The Unicode character a terminal shows for a CP437 byte. The control range
// 0x01-0x1F and 0x7F are the graphics the VGA font draws there; 0x00, 0x20
// and 0xFF (all blank glyphs) are U+0020.
char32_t Cp437ToUnicode(uint8_t byte);

// The CP437 byte of a Unicode character from 0x20 up, or -1 when code page
// 437 has none. Printable ASCII maps to itself.
int UnicodeToCp437(char32_t character);

// The length of the UTF-8 sequence a byte begins: 1 to 4, or 0 for a byte
// no sequence begins with (a continuation byte, 0xF8 and up).
size_t Utf8SequenceLength(uint8_t lead);

// The UTF-8 character at text[at]: its value, with its length in *length;
// or -1 with *length = 1 when the bytes there are none (a stray
// continuation byte, an overlong form, a surrogate, past U+10FFFF, cut off
// by the end).
int32_t DecodeUtf8(std::string_view text, size_t at, size_t* length);

// Appends the UTF-8 form of a character.
void AppendUtf8(std::string* out, char32_t character);

// UTF-8 text (as typed on a command line) in code page 437. False with what
// is wrong in *problem ("not UTF-8 at byte 3", "U+20AC ('€') has no
// character in code page 437") when the text is not UTF-8 or holds a
// character code page 437 cannot show.
bool Utf8ToCp437(const std::string& text, std::string* cp437, std::string* problem);

// The same, each character code page 437 lacks (and each malformed byte)
// becoming '?'; for names that are shown, never refused.
std::string Utf8ToCp437OrQuestionMarks(const std::string& text);

}  // namespace cp437

#endif
