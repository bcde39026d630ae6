#include "host/display/window_layout.h"

namespace display {

PictureRect FitPicture(int window_width, int window_height) {
  if (window_width <= 0 || window_height <= 0) return {};
  PictureRect rect;
  // Compare window_width / window_height with 4 / 3 in whole numbers.
  if (static_cast<long>(window_width) * 3 > static_cast<long>(window_height) * 4) {
    rect.height = window_height;
    rect.width = static_cast<int>((static_cast<long>(window_height) * 4 + 1) / 3);
  } else {
    rect.width = window_width;
    rect.height = static_cast<int>((static_cast<long>(window_width) * 3 + 2) / 4);
  }
  if (rect.width > window_width) rect.width = window_width;
  if (rect.height > window_height) rect.height = window_height;
  rect.x = (window_width - rect.width) / 2;
  rect.y = (window_height - rect.height) / 2;
  return rect;
}

}  // namespace display
