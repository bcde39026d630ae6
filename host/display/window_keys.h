// Key presses in the window (SDL key events) as BIOS keystrokes.
#ifndef ANSILOADER_HOST_DISPLAY_WINDOW_KEYS_H
#define ANSILOADER_HOST_DISPLAY_WINDOW_KEYS_H

#include <SDL.h>

#include <optional>

#include "host/display/bios_keys.h"

namespace display {

// The key press for the machine, a break request (Ctrl-C, Ctrl-Break), or
// nothing for keys the BIOS does not see (modifiers alone, Alt+Enter).
std::optional<KeyPress> KeyPressOf(const SDL_Keysym& key);

// Alt+Enter: the window's full-screen toggle, never a key for the machine.
bool IsFullScreenToggle(const SDL_Keysym& key);

}  // namespace display

#endif
