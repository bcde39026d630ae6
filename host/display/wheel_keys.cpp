#include "host/display/wheel_keys.h"

#include <cmath>

#include "machine/emulated/emulated_pc.h"  // FrontPanel::PushKey

namespace display {
namespace {

constexpr int kRowsPerNotch = 3;
// More notches than this in one report are taken as this many (no wheel
// turns so fast; a broken report must not type for ever).
constexpr float kMostNotches = 64;

void Accumulate(float* sum, float amount, WheelTurn positive, WheelTurn negative,
                std::vector<WheelTurn>* turns) {
  if (!std::isfinite(amount) || amount == 0) return;
  amount = std::fmax(-kMostNotches, std::fmin(kMostNotches, amount));
  if ((*sum > 0) != (amount > 0)) *sum = 0;
  *sum += amount;
  for (; *sum >= 1; *sum -= 1) turns->push_back(positive);
  for (; *sum <= -1; *sum += 1) turns->push_back(negative);
}

}  // namespace

WheelKeys WheelKeysOf(WheelTurn turn) {
  switch (turn) {
    case WheelTurn::kUp: return {BiosKeyOfSpecial(SpecialKey::kUp, {}), kRowsPerNotch};
    case WheelTurn::kDown: return {BiosKeyOfSpecial(SpecialKey::kDown, {}), kRowsPerNotch};
    case WheelTurn::kLeft: return {BiosKeyOfSpecial(SpecialKey::kLeft, {}), 1};
    case WheelTurn::kRight: return {BiosKeyOfSpecial(SpecialKey::kRight, {}), 1};
    case WheelTurn::kNone: break;
  }
  return {};
}

void TypeWheelTurn(WheelTurn turn, emu::FrontPanel& panel) {
  const WheelKeys keys = WheelKeysOf(turn);
  for (int i = 0; i < keys.count; ++i) panel.PushKey(keys.key);
}

WheelTurn Sideways(WheelTurn turn) {
  switch (turn) {
    case WheelTurn::kUp: return WheelTurn::kLeft;
    case WheelTurn::kDown: return WheelTurn::kRight;
    default: return turn;
  }
}

void WheelNotches::Add(float x, float y, bool shift, std::vector<WheelTurn>* turns) {
  if (shift) {
    x -= y;  // up: left
    y = 0;
  }
  Accumulate(&x_, x, WheelTurn::kRight, WheelTurn::kLeft, turns);
  Accumulate(&y_, y, WheelTurn::kUp, WheelTurn::kDown, turns);
}

}  // namespace display
