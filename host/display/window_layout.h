// Where the 4:3 picture goes in a window of any size: as large as fits,
// centred, the rest of the window border colour.
#ifndef ANSILOADER_HOST_DISPLAY_WINDOW_LAYOUT_H
#define ANSILOADER_HOST_DISPLAY_WINDOW_LAYOUT_H

namespace display {

inline constexpr int kPictureWidth = 720;   // a VGA text screen's 720 dots...
inline constexpr int kPictureHeight = 540;  // ...on a 4:3 monitor

struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PictureRect&) const = default;
};

PictureRect FitPicture(int window_width, int window_height);

}  // namespace display

#endif
