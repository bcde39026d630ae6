#include "host/option_values.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/text/quote.h"

namespace host {

std::string RangeText(const NumberRule& rule) {
  char text[96];
  std::snprintf(text, sizeof text, "%.15g to %.15g%s%s", rule.min, rule.max,
                *rule.unit != '\0' ? " " : "", rule.unit);
  return text;
}

namespace {

// Quoted and cut short, so a pasted screenful stays one line; cut where a
// UTF-8 character begins, and printable.
std::string Shown(const std::string& text) {
  constexpr size_t kLongest = 40;
  if (text.size() <= kLongest) return "'" + text::Printable(text) + "'";
  size_t cut = kLongest;
  while (cut > kLongest - 3 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return "'" + text::Printable(text.substr(0, cut)) + "...'";
}

bool Refuse(const std::string& text, const NumberRule& rule, const char* why, std::string* error) {
  *error = std::string(rule.option) + ": " + Shown(text) + " " + why + "; give " + RangeText(rule);
  return false;
}

// strtod and strtoll skip leading blanks and take "nan", "inf" and hex;
// an option value is a plain decimal number or nothing.
bool LooksDecimal(const std::string& text, bool whole) {
  if (text.empty()) return false;
  size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  bool digits = false;
  for (; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isdigit(c)) {
      digits = true;
    } else if (whole || (c != '.' && c != 'e' && c != 'E' && c != '-' && c != '+')) {
      return false;
    }
  }
  return digits;
}

}  // namespace

bool ParseDecimal(const std::string& text, const NumberRule& rule, double* value,
                  std::string* error) {
  if (!LooksDecimal(text, false)) return Refuse(text, rule, "is not a number", error);
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return Refuse(text, rule, "is not a number", error);
  // ERANGE with a finite result is an underflow: a value too small for a
  // double ("1e-320") is taken as the tiny value or 0 that strtod gives.
  // An overflow gives infinity.
  if (!std::isfinite(parsed) || parsed < rule.min || parsed > rule.max)
    return Refuse(text, rule, "is out of range", error);
  *value = parsed;
  return true;
}

bool ParseWhole(const std::string& text, const NumberRule& rule, int64_t* value,
                std::string* error) {
  if (!LooksDecimal(text, true)) return Refuse(text, rule, "is not a whole number", error);
  char* end = nullptr;
  errno = 0;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (end != text.c_str() + text.size()) return Refuse(text, rule, "is not a whole number", error);
  if (errno == ERANGE || static_cast<double>(parsed) < rule.min ||
      static_cast<double>(parsed) > rule.max)
    return Refuse(text, rule, "is out of range", error);
  *value = parsed;
  return true;
}

}  // namespace host
