// The 16 colours of mode 3 as a VGA shows them after a mode set (attribute
// palette through the DAC's default table), 8 bits a component: the
// expectation the renderer and terminal tests are held to.
#ifndef ANSILOADER_TESTS_SUPPORT_MODE_THREE_COLOURS_H
#define ANSILOADER_TESTS_SUPPORT_MODE_THREE_COLOURS_H

#include <array>

#include "machine/emulated/vga_scan_out.h"

namespace testing_support {

inline constexpr std::array<emu::Rgb, 16> kModeThreeColours = {{{0, 0, 0},
                                                                {0, 0, 170},
                                                                {0, 170, 0},
                                                                {0, 170, 170},
                                                                {170, 0, 0},
                                                                {170, 0, 170},
                                                                {170, 85, 0},
                                                                {170, 170, 170},
                                                                {85, 85, 85},
                                                                {85, 85, 255},
                                                                {85, 255, 85},
                                                                {85, 255, 255},
                                                                {255, 85, 85},
                                                                {255, 85, 255},
                                                                {255, 255, 85},
                                                                {255, 255, 255}}};

}  // namespace testing_support

#endif
