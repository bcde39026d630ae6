// Turns the bytes a terminal sends for key presses (characters, UTF-8,
// escape sequences of xterm-like terminals) into BIOS keystrokes, and its
// mouse reports (SGR, or the older CSI M form) into notches of the wheel;
// other mouse reports (clicks, motion) are dropped.
#ifndef ANSILOADER_HOST_DISPLAY_TERMINAL_KEYS_H
#define ANSILOADER_HOST_DISPLAY_TERMINAL_KEYS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/display/bios_keys.h"

namespace display {

class TerminalKeyDecoder {
 public:
  void Feed(const char* bytes, size_t count);
  // The key presses complete so far. A sequence cut off at the end of the
  // bytes waits for the rest, unless `idle` (nothing came since the last
  // call): then a lone ESC is the Escape key and any other unfinished
  // sequence is dropped.
  std::vector<KeyPress> Take(bool idle);

 private:
  // Decodes one key press at pending_[pos]; returns the bytes it used, 0
  // when the sequence is unfinished.
  size_t DecodeOne(size_t pos, bool idle, std::vector<KeyPress>* out) const;
  size_t DecodeEscape(size_t pos, bool idle, std::vector<KeyPress>* out) const;
  size_t DecodeSgrMouse(size_t pos, bool idle, std::vector<KeyPress>* out) const;
  size_t DecodeUtf8(size_t pos, bool idle, std::vector<KeyPress>* out) const;

  std::string pending_;
};

}  // namespace display

#endif
