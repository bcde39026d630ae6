#include "host/display/window_placement.h"

#include <algorithm>

#include "host/display/window_layout.h"

namespace display {

WindowPlacement PlaceWindow(const DesktopArea& usable, const WindowFrame& frame, int asked) {
  const int room_width = usable.width - frame.left - frame.right;
  const int room_height = usable.height - frame.top - frame.bottom;
  const int fits = std::max(1, std::min(room_width / kPictureWidth, room_height / kPictureHeight));
  WindowPlacement placement;
  placement.scale = asked > 0 ? std::min(asked, fits) : fits;
  placement.width = kPictureWidth * placement.scale;
  placement.height = kPictureHeight * placement.scale;
  placement.x = usable.x + frame.left + std::max(0, (room_width - placement.width) / 2);
  placement.y = usable.y + frame.top + std::max(0, (room_height - placement.height) / 2);
  return placement;
}

}  // namespace display
