// Numeric option values: plain decimal text, finite, inside a documented
// range, with a message that names the option, the value and the range.
#ifndef ANSILOADER_HOST_OPTION_VALUES_H
#define ANSILOADER_HOST_OPTION_VALUES_H

#include <cstdint>
#include <string>

namespace host {

// The ranges the command line accepts (the options table and the README
// list them).
inline constexpr double kMaxSeconds = 3600;       // --key-at, --screenshot times
inline constexpr int64_t kMaxHeapBytes = 655360;  // what DOS can grant: 640 KiB
inline constexpr int64_t kMaxScale = 4;           // 2880 x 2160 at the most
inline constexpr int64_t kMaxGifDelay = 100;      // 1/100 s
inline constexpr int64_t kMaxGifLoop = 65535;     // what a GIF's loop block counts
inline constexpr int64_t kMaxFps = 240;           // video frames a second
inline constexpr int64_t kMaxThumbnail = 4096;    // pixels a side
inline constexpr int64_t kMaxArtLines = 1 << 24;  // --rows, --columns: art's most cells

struct NumberRule {
  const char* option;  // "--key-at"
  double min, max;
  const char* unit;  // "seconds", or "" for a plain count
};

// "0 to 3600 seconds", with whole numbers written as such.
std::string RangeText(const NumberRule& rule);

// A decimal number ("2", "1.5", "1e3") from min to max. False with a message
// for anything else (words, NaN, infinity, values out of range).
bool ParseDecimal(const std::string& text, const NumberRule& rule, double* value,
                  std::string* error);
// A whole decimal number from min to max.
bool ParseWhole(const std::string& text, const NumberRule& rule, int64_t* value,
                std::string* error);

}  // namespace host

#endif
