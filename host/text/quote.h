// Text that came from outside the program (SAUCE fields and comments, font
// names, file names, option values, what other programs say) on its way to
// a terminal, a log, the web page or a JSON file: nothing in it may control
// the terminal that shows it. docs/messages.md has the convention.
//
//   std::cerr << "ansiloader: " << text::Printable(path) << ": not found\n";
//   json += "\"file\": " + text::JsonString(path);
#ifndef ANSILOADER_HOST_TEXT_QUOTE_H
#define ANSILOADER_HOST_TEXT_QUOTE_H

#include <string>
#include <string_view>

namespace text {

// Code page 437 bytes (a SAUCE field, a comment line, a font name) in
// UTF-8, each byte the character the VGA font draws for it: 0x1B is '←',
// 0x07 '•', 0x00 and 0xFF a space. The result holds no control character.
std::string FromCp437(std::string_view cp437);

// UTF-8 text with every byte of a control character (C0 U+0000-U+001F, DEL
// U+007F, C1 U+0080-U+009F, and the separators U+2028 and U+2029) and every
// byte that is not part of a valid UTF-8 character written as \xHH
// (lowercase hex); everything else, a backslash too, as it is. Line ends
// and tabs are escaped too, so the result is one line. Applying it twice
// gives the same as once.
std::string Printable(std::string_view text);

// A JSON string literal, quotes included, that parses back to the text:
// '"' and '\' escaped, the control characters as \uXXXX, each byte that is
// not part of a valid UTF-8 character as U+FFFD. The literal itself is
// valid UTF-8 without control characters.
std::string JsonString(std::string_view text);

// Whether the bytes are valid UTF-8 (no overlong form, no surrogate,
// nothing past U+10FFFF, nothing cut off).
bool IsUtf8(std::string_view bytes);

}  // namespace text

#endif
