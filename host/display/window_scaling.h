// The window's 720x540 texture from the renderer's 720x400 frame: each
// texture row a blend of the two frame rows around it (linear
// interpolation), as 32-bit XRGB pixels. At the default window size the
// texture is then shown pixel for pixel.
#ifndef ANSILOADER_HOST_DISPLAY_WINDOW_SCALING_H
#define ANSILOADER_HOST_DISPLAY_WINDOW_SCALING_H

#include <array>
#include <cstdint>

namespace display {

class AspectRows {
 public:
  static constexpr int kWidth = 720;
  static constexpr int kInputRows = 400;
  static constexpr int kOutputRows = 540;

  AspectRows();
  // The output rows that read any of the input rows first..last.
  void OutputRowsOf(int first, int last, int* out_first, int* out_last) const;
  // Output rows first..last of `rgb` (720x400, 3 bytes a pixel) into `out`
  // (kWidth pixels a row, starting with row `first`).
  void Blend(const uint8_t* rgb, int first, int last, uint32_t* out) const;

 private:
  struct Source {
    int upper = 0;
    int lower = 0;
    uint32_t lower_weight = 0;  // of 256
  };
  std::array<Source, kOutputRows> rows_{};
};

}  // namespace display

#endif
