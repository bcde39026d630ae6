#include "host/art/canvas.h"

namespace art {

const Palette& StandardPalette() {
  static const Palette kPalette = {{{0, 0, 0},
                                    {0, 0, 42},
                                    {0, 42, 0},
                                    {0, 42, 42},
                                    {42, 0, 0},
                                    {42, 0, 42},
                                    {42, 21, 0},
                                    {42, 42, 42},
                                    {21, 21, 21},
                                    {21, 21, 63},
                                    {21, 63, 21},
                                    {21, 63, 63},
                                    {63, 21, 21},
                                    {63, 21, 63},
                                    {63, 63, 21},
                                    {63, 63, 63}}};
  return kPalette;
}

}  // namespace art
