// Test support: whether bytes are text a terminal only shows, judged by the
// C library's UTF-8 decoder and its character classes (not by the code
// under test): valid UTF-8, no control character but the line end.
#ifndef ANSILOADER_TESTS_TEXT_CLEAN_TEXT_H
#define ANSILOADER_TESTS_TEXT_CLEAN_TEXT_H

#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace text_test {

// "" when the bytes are clean, else what is wrong and where.
inline std::string FirstProblem(const std::string& bytes) {
  static const locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t{});
  if (utf8 == locale_t{}) return "the C.UTF-8 locale is missing";
  const locale_t previous = uselocale(utf8);
  std::string problem;
  mbstate_t state{};
  for (size_t at = 0; at < bytes.size() && problem.empty();) {
    wchar_t c = 0;
    const size_t length = mbrtowc(&c, bytes.data() + at, bytes.size() - at, &state);
    char where[96];
    if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2) ||
        static_cast<uint32_t>(c) > 0x10FFFF) {
      std::snprintf(where, sizeof where, "byte %02x at %zu is not UTF-8",
                    static_cast<unsigned char>(bytes[at]), at);
      problem = where;
    } else if (c != L'\n' && iswcntrl(static_cast<wint_t>(c))) {
      std::snprintf(where, sizeof where, "control character U+%04X at %zu",
                    static_cast<unsigned>(c), at);
      problem = where;
    } else {
      at += length == 0 ? 1 : length;  // 0: a NUL, which iswcntrl caught
    }
  }
  uselocale(previous);
  return problem;
}

}  // namespace text_test

#endif
