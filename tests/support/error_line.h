// Test support: the loader's error line.
#ifndef ANSILOADER_TESTS_SUPPORT_ERROR_LINE_H
#define ANSILOADER_TESTS_SUPPORT_ERROR_LINE_H

#include <string>

namespace testing_support {

// "Runtime error NNN at SSSS:OOOO." CR LF with upper-case hexadecimal groups.
inline bool IsErrorLine(const std::string& s, const std::string& number) {
  const std::string head = "Runtime error " + number + " at ";
  if (s.size() != head.size() + 12 || s.compare(0, head.size(), head) != 0) return false;
  for (size_t i = 0; i < 9; ++i) {
    const char c = s[head.size() + i];
    if (i == 4 ? c != ':' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return s.compare(head.size() + 9, 3, ".\r\n") == 0;
}

}  // namespace testing_support

#endif
