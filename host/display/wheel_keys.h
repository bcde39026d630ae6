// The mouse wheel in the show's viewer of art larger than the screen: each
// notch types the keys that move the view, as a text viewer scrolls for it.
#ifndef ANSILOADER_HOST_DISPLAY_WHEEL_KEYS_H
#define ANSILOADER_HOST_DISPLAY_WHEEL_KEYS_H

#include <cstdint>
#include <vector>

#include "host/display/bios_keys.h"
#include "machine/emulated/front_panel.h"

namespace display {

// The keys one notch types: three Up or Down (three rows, what desktops
// and terminals scroll text by for a notch), or one Left or Right (the
// view's own step of eight columns, already more than three).
struct WheelKeys {
  uint16_t key = 0;
  int count = 0;
};
WheelKeys WheelKeysOf(WheelTurn turn);

// Types a notch's keys into the BIOS buffer (a full buffer drops them, as
// keys typed too fast on a PC).
void TypeWheelTurn(WheelTurn turn, emu::FrontPanel& panel);

// With Shift a vertical notch turns sideways (up: left, down: right), as
// desktop programs pan with Shift and the wheel.
WheelTurn Sideways(WheelTurn turn);

// Whole notches out of wheels that report fractions of one (touchpads,
// high-resolution wheels): the rest of a notch waits for the next report;
// a turn the other way starts afresh.
class WheelNotches {
 public:
  // x > 0: right, y > 0: up (away from the user), in notches, as SDL
  // reports them. Appends the whole notches to `turns`.
  void Add(float x, float y, bool shift, std::vector<WheelTurn>* turns);

 private:
  float x_ = 0;
  float y_ = 0;
};

}  // namespace display

#endif
