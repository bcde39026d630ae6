// Colours as a terminal is told them: 24-bit, the nearest of xterm's
// 256-colour cube and grey ramp, or the nearest of the terminal's own 16
// colours (its palette, whatever the user set it to; matched here by the
// VGA's 16 text colours, which those palettes descend from).
#ifndef ANSILOADER_HOST_DISPLAY_TERMINAL_COLOUR_H
#define ANSILOADER_HOST_DISPLAY_TERMINAL_COLOUR_H

#include <cstdint>
#include <string>

#include "host/render/vga_renderer.h"

namespace display {

enum class ColourDepth { kTrueColour, k256, k16 };

// From the value of COLORTERM (null when unset) and the number of colours
// the terminal's terminfo entry gives (tput colors; -1 when it names none):
// 24-bit when COLORTERM says so, 256 when terminfo has that many, else the
// terminal's 16.
ColourDepth ColourDepthFor(const char* colorterm, int terminfo_colours);

// The index 0-15 (ANSI order: black, red, green, yellow, blue, magenta,
// cyan, white, then their bright forms) of the terminal colour nearest to
// a colour.
uint8_t NearestAnsi16(render::Rgb rgb);
// The VGA colour that ANSI index 0-15 stands for.
render::Rgb Ansi16Colour(uint8_t index);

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
// foreground or background, e.g. "38;2;255;0;0", "48;5;196", or for the 16
// colours "31", "47", "91", "107".
void AppendColourParameters(std::string* out, TerminalColour colour, ColourDepth depth,
                            bool background);

}  // namespace display

#endif
