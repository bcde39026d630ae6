// Colours as a terminal is told them: 24-bit where the terminal declares it,
// else the nearest of xterm's 256-colour cube and grey ramp.
#ifndef ANSILOADER_HOST_DISPLAY_TERMINAL_COLOUR_H
#define ANSILOADER_HOST_DISPLAY_TERMINAL_COLOUR_H

#include <cstdint>
#include <string>

#include "host/render/vga_renderer.h"

namespace display {

enum class ColourDepth { kTrueColour, k256 };

// From the value of COLORTERM (null when unset).
ColourDepth ColourDepthFor(const char* colorterm);

// A colour in the form the terminal gets it: 0xRRGGBB for 24-bit, the
// palette index for 256 colours. Equal values look the same.
using TerminalColour = uint32_t;

TerminalColour ToTerminalColour(render::Rgb rgb, ColourDepth depth);

// The xterm palette index (16-255) nearest to a colour.
uint8_t NearestXterm256(render::Rgb rgb);
// The colour of an xterm palette index 16-255.
render::Rgb Xterm256Colour(uint8_t index);

// Appends a number in decimal, as escape sequences take it.
void AppendNumber(std::string* out, unsigned value);

// Appends the SGR parameters (without CSI and 'm') that select a colour as
// foreground or background, e.g. "38;2;255;0;0" or "48;5;196".
void AppendColourParameters(std::string* out, TerminalColour colour, ColourDepth depth,
                            bool background);

}  // namespace display

#endif
