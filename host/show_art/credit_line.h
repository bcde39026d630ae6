// The credit line the show writes at its end: at most 80 characters of code
// page 437, given on the command line in UTF-8 or made from an art file's
// SAUCE fields or name.
#ifndef ANSILOADER_HOST_SHOW_ART_CREDIT_LINE_H
#define ANSILOADER_HOST_SHOW_ART_CREDIT_LINE_H

#include <cstddef>
#include <string>

namespace show_art {

inline constexpr size_t kCreditCells = 80;

// UTF-8 text in code page 437. False with a message when the text is not
// UTF-8, holds a character code page 437 cannot show, or is longer than 80
// cells.
bool CreditFromUtf8(const std::string& text, std::string* cp437, std::string* error);

// "TITLE by AUTHOR of GROUP" from SAUCE fields (code page 437; empty ones
// left out), the file's name standing in for a missing title; cut to 80
// cells. The name is UTF-8; what code page 437 lacks becomes '?'.
std::string CreditForArt(const std::string& title, const std::string& author,
                         const std::string& group, const std::string& file_name);

}  // namespace show_art

#endif
